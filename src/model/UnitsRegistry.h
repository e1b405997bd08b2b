#pragma once

#include "engine/Component.h"
#include "model/UnitCatalogue.h"

namespace sl {

// Holds the unit catalogue. Attachable to a scene object, but only the static members are used.
class UnitsRegistry : public Behaviour {
public:
    static constexpr const char* kTypeName = "UnitsRegistry";

    static UnitCatalogue UnitsInfo;

    // Builds the fifteen trainable kinds afresh, replacing any earlier catalogue.
    static void Init();
};

}  // namespace sl

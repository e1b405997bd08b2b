#pragma once

#include "engine/Component.h"
#include "engine/WorldValue.h"
#include "model/UnitCatalogue.h"

namespace sl {

// Holds the unit catalogue. Attachable to a scene object, but only the static members are used.
class UnitsRegistry : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        UnitCatalogue UnitsInfo;
    };
    static constexpr const char* kTypeName = "UnitsRegistry";

    static constexpr auto UnitsInfo = worldValue<&State::UnitsInfo>;

    // Builds the trainable kinds of the unit catalogue file (UnitCatalogueFile) afresh, replacing
    // any earlier catalogue.
    static void Init();
};

}  // namespace sl

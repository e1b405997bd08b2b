#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Shows the build the player runs ("Siegeline 0.1.0 (1a2b3c4d5e6f)") in the text on its object:
// the settings screen carries one, so a report of a fault can say which build it was.
class VersionText : public Behaviour {
public:
    static constexpr const char* kTypeName = "VersionText";
    static void reflect(TypeBuilder<VersionText>&) {}

    void awake() override;
};

}  // namespace sl

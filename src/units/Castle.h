#pragma once

#include "engine/Component.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One castle piece; it crumbles once its lives run out. Tagged "Enemy Castle" or "Player Castle".
class Castle : public Behaviour {
public:
    static constexpr const char* kTypeName = "Castle";
    static void reflect(TypeBuilder<Castle>& t) {
        t.field("lives", &Castle::lives)
            .field("size", &Castle::size)
            .field("fracture", &Castle::fracture)
            .field("_victoryOnDestroy", &Castle::_victoryOnDestroy);
    }

    float lives = 100;
    float size = 1;  // reach radius, added to an attacker's castle stopping distance
    TemplateRef fracture;
    bool _victoryOnDestroy = false;

    void update() override;
};

}  // namespace sl

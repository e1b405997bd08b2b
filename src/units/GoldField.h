#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Scatters gold piles over a square around its object when it is created.
class GoldField : public Behaviour {
public:
    static constexpr const char* kTypeName = "GoldField";
    static void reflect(TypeBuilder<GoldField>& t) {
        t.field("_isPlayerGold", &GoldField::_isPlayerGold).field("radius", &GoldField::radius);
    }

    static constexpr int kPiles = 8;

    bool _isPlayerGold = true;
    float radius = 20;  // half side of the square

    void CreateGold();

    void awake() override;
};

}  // namespace sl

#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// An obstacle near which no gold pile may lie: it clears the piles already there when created.
class RemoveCloseGold : public Behaviour {
public:
    static constexpr const char* kTypeName = "RemoveCloseGold";
    static void reflect(TypeBuilder<RemoveCloseGold>& t) {
        t.field("_goldDist", &RemoveCloseGold::_goldDist);
    }

    float _goldDist = 5;

    void awake() override;
};

}  // namespace sl

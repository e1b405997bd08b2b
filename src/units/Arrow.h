#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A flying arrow: it sticks into the unit it hits and vanishes on the ground. It deals no damage;
// an archer's damage is its contact damage.
class Arrow : public Behaviour {
public:
    static constexpr const char* kTypeName = "Arrow";
    static void reflect(TypeBuilder<Arrow>& t) { t.field("arrowOwner", &Arrow::arrowOwner); }

    ObjectRef arrowOwner;  // the archer that shot it

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace sl

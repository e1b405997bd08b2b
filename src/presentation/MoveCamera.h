#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"
#include "engine/TypeRegistry.h"
#include "presentation/Inertia.h"

namespace sl {

// Tapping anything solid hands the main camera, and the swipe camera's rig, over to _root.
class MoveCamera : public Behaviour {
public:
    static constexpr const char* kTypeName = "MoveCamera";
    static void reflect(TypeBuilder<MoveCamera>& t) {
        t.field("inertia", &MoveCamera::inertia).field("_root", &MoveCamera::_root);
    }

    Ray ray;
    RaycastHit hit;
    Ref<Inertia> inertia;
    ObjectRef _root;

    void update() override;
};

}  // namespace sl

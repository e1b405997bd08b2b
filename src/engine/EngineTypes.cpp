#include "engine/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/CapsuleCollider.h"
#include "engine/Collider.h"
#include "engine/PlaneCollider.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerEngineTypes(TypeRegistry& types) {
    (void)types;
    types.add<Collider>();
    types.add<BoxCollider>();
    types.add<SphereCollider>();
    types.add<CapsuleCollider>();
    types.add<PlaneCollider>();
    types.add<Rigidbody>();
    types.add<Camera>();
    types.add<Animator>();
}

}  // namespace sl

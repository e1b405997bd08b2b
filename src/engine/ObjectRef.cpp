/*
 * Keeps only an id and asks the current world for the object on every call, so the answer can
 * change between two calls, and a null id or the lack of a current world gives an empty result.
 */
#include "engine/ObjectRef.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

ObjectRef::ObjectRef(const GameObject* object) {
    if (object)
        id_ = object->id();
}

ObjectRef::ObjectRef(const Transform* transform) {
    if (transform)
        id_ = transform->gameObject().id();
}

GameObject* ObjectRef::get() const {
    if (id_.isNull())
        return nullptr;
    World* world = World::current();
    return world ? world->get(id_) : nullptr;
}

ObjectRef::Found ObjectRef::lookup() const {
    if (id_.isNull())
        return {};
    World* world = World::current();
    return world ? world->lookup(id_) : Found{};
}

Transform* ObjectRef::transform() const {
    GameObject* object = get();
    return object ? &object->transform() : nullptr;
}

}  // namespace sl

#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ObjectId.h"

namespace sl {

class GameObject;
class Transform;

// A reference to a scene object that reads as no object once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* object);
    ObjectRef(const Transform* transform);
    ObjectRef(const GameObject& object) : ObjectRef(&object) {}

    // The live object in the current world, or nullptr.
    GameObject* get() const;
    struct Found {
        GameObject* object = nullptr;
        // Changes whenever a component of the object is destroyed; never repeats within a world.
        std::uint64_t componentsVersion = 0;
    };
    // As get(), with the object's components version, read without touching the object.
    Found lookup() const;
    Transform* transform() const;
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    GameObject* operator->() const { return get(); }

    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    // Identity comparison: two refs to the same object compare equal even after it dies.
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

}  // namespace sl

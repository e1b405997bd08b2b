#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectId.h"
#include "engine/ObjectPool.h"
#include "engine/Transform.h"
#include "engine/TypeAncestry.h"
#include "engine/TypeInfo.h"

namespace sl {

class World;

// A scene object: a name, tag, layer, active flag, a transform and its components.
class GameObject final {
public:
    GameObject(World& world, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // Made by the World only, which says where it is stored.
    static void* operator new(std::size_t size, ObjectPool::Lane lane) {
        return ObjectPool::allocate(size, lane);
    }
    // Pairs with the operator new above: C++ calls it when the constructor throws, when there is
    // no object whose lane_ could be read.
    static void operator delete(void* block, ObjectPool::Lane lane) {
        ObjectPool::release(block, sizeof(GameObject), lane);
    }
    // A destroying delete gets the object still alive and must run the destructor itself. The lane
    // is read first, because lane_ ends with the object.
    static void operator delete(GameObject* object, std::destroying_delete_t) {
        const ObjectPool::Lane lane = object->lane_;
        object->~GameObject();
        ObjectPool::release(object, sizeof(GameObject), lane);
    }

    World& world() const { return *world_; }
    ObjectId id() const { return id_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    // The world lists its objects by tag (TagIndex), so a new tag goes through it.
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool value);
    // True between destroy() taking effect and the slot being freed; such objects are never
    // returned.
    bool destroyed() const { return destroyed_; }
    // Rises with every object the world makes: the order of World::objects().
    std::uint64_t creationOrder() const { return creationOrder_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    Component* addComponent(std::unique_ptr<Component> component);
    // Removal takes effect like destruction: at the end of the frame.
    void removeComponent(Component& component);

    // Look-ups by class, base classes included. A registered class answers from its type's
    // ancestry; one the registry does not know (made in code only) falls back to dynamic_cast.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Gives null when the serial is unknown or its component is already marked destroyed.
    Component* componentBySerial(std::uint64_t serial) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void refreshActiveInHierarchy(bool parentActive);
    template <class T>
    static T* as(Component& component, TypeAncestry::Id wanted);

    World* world_;
    ObjectId id_;
    Transform transform_;  // next to the header fields: most frames read little else
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t creationOrder_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    // True when this object and all its ancestors are active themselves; cached, and kept current
    // by refreshActiveInHierarchy().
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool awoken_ = false;
    // Must name the lane given to operator new, since the delete returns the block to it.
    ObjectPool::Lane lane_ = ObjectPool::Lane::Shared;
    // New components go to the end, and getComponent() returns the first match in this order.
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    // The other overload returns the pointer it was given, which is not null here, so the downcast
    // and the dereference hold.
    return *static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::as(Component& component, TypeAncestry::Id wanted) {
    // A class reached from Component by a plain downcast; others (a mixed-in interface) are
    // sideways and always need the dynamic_cast.
    if constexpr (requires(Component * c) { static_cast<T*>(c); }) {
        const TypeInfo* type = component.type_;
        if (!type) [[unlikely]]
            return dynamic_cast<T*>(&component);
        // The static_cast below is valid only if this test is right; the lambda gives the ancestry
        // a dynamic_cast to fall back on. With Graphic wanted, an Image passes because it derives
        // from Graphic.
        const bool is =
            type->ancestry.is(wanted, [&] { return dynamic_cast<T*>(&component) != nullptr; });
        return is ? static_cast<T*>(&component) : nullptr;
    } else {
        (void)wanted;
        // PointerHandler is such a case: EventTrigger derives from it beside Component, not
        // through it.
        return dynamic_cast<T*>(&component);
    }
}

template <class T>
T* GameObject::getComponent() const {
    // Fetched once per search. Const is stripped, so const Image and Image share one id.
    const TypeAncestry::Id wanted = TypeAncestry::idOf<std::remove_cv_t<T>>();
    for (const auto& c : components_) {
        if (c->destroyed_)
            continue;
        if (T* t = as<T>(*c, wanted))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    const TypeAncestry::Id wanted = TypeAncestry::idOf<std::remove_cv_t<T>>();
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed_)
            continue;
        if (T* t = as<T>(*c, wanted))
            out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object hides its whole subtree, since its descendants are inactive in the
    // hierarchy too.
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    // Depth first, the object before its children: a match deep under the first child wins over
    // one directly on the second.
    if (T* own = getComponent<T>())
        return own;
    for (Transform* child : transform_.children()) {
        if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive))
            return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    // Same order as the single search, so what that returns is the first element here.
    for (T* own : getComponents<T>())
        out.push_back(own);
    for (Transform* child : transform_.children()) {
        for (T* found : child->gameObject().getComponentsInChildren<T>(includeInactive)) {
            out.push_back(found);
        }
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    // Starts at the object itself and climbs to the root, without regard to whether the objects
    // are active.
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().getComponent<T>())
            return found;
    }
    return nullptr;
}

}  // namespace sl

/*
 * Changes to an object that reach beyond its own fields: a new tag goes to the world's tag index,
 * an active flag spreads down the transform tree, and a new component is linked to its owner
 * before the world hears of it. Removing a component is left to the world.
 */
#include "engine/GameObject.h"

#include "engine/World.h"

namespace sl {

GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_)
        return;
    // Needs both the old and the new tag, so it runs before tag_ is overwritten and tag is moved
    // from.
    world_->tags_.retag(*this, tag_, tag);
    tag_ = std::move(tag);
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        world_->log().error("setLayer: layer " + std::to_string(layer) + " of \"" + name_ +
                            "\" is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool value) {
    world_->refuseInSharedPass("activating or deactivating an object");
    if (destroyed_ || activeSelf_ == value)
        return;
    activeSelf_ = value;
    Transform* parent = transform_.parent();
    // A root counts as having an active parent. Under an inactive parent, setting the flag to true
    // leaves activeInHierarchy_ false.
    refreshActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        world_->objectActiveChanged(*this);
    }
    for (Transform* child : transform_.children()) {
        child->gameObject().refreshActiveInHierarchy(activeInHierarchy_);
    }
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    world_->refuseInSharedPass("adding a component");
    if (!component)
        return nullptr;
    Component* c = component.get();
    c->owner_ = this;
    c->world_ = world_;
    c->transform_ = &transform_;
    // The move hands over ownership but not a new address, so c stays valid even when the vector
    // grows.
    components_.push_back(std::move(component));
    world_->componentAdded(*c);
    return c;
}

void GameObject::removeComponent(Component& component) {
    if (component.owner_ != this || component.destroyed_)
        return;
    world_->destroy(component);
}

Component* GameObject::componentBySerial(std::uint64_t serial) const {
    for (const auto& c : components_) {
        if (c->serial_ == serial)
            return c->destroyed_ ? nullptr : c.get();
    }
    return nullptr;
}

}  // namespace sl

#include "engine/GameObject.h"

#include "engine/World.h"

namespace sl {

GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        world_->log().error("setLayer: layer " + std::to_string(layer) + " of \"" + name_ +
                            "\" is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool value) {
    if (destroyed_ || activeSelf_ == value)
        return;
    activeSelf_ = value;
    Transform* parent = transform_.parent();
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
    if (!component)
        return nullptr;
    Component* c = component.get();
    c->owner_ = this;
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

Component* GameObject::componentBySerial(std::uint64_t serial, std::uint32_t& hint) const {
    if (hint < components_.size() && components_[hint]->serial_ == serial)
        return components_[hint]->destroyed_ ? nullptr : components_[hint].get();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i]->serial_ == serial) {
            hint = static_cast<std::uint32_t>(i);
            return components_[i]->destroyed_ ? nullptr : components_[i].get();
        }
    }
    return nullptr;
}

}  // namespace sl

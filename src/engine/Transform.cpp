/*
 * Stores position, rotation and scale relative to the parent and computes world values by walking
 * up the parent chain. World setters turn the wanted value into a local one through the parent's
 * inverse. setParent relinks the tree: it refuses cycles, updates the child lists and passes the
 * new active state to the owner. partsVersion_ is raised up the chain when a part leaves.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
}

Vec3 Transform::positionBelowParent() const {
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quat Transform::rotationBelowParent() const {
    return parent_->rotation() * localRotation_;
}

void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const {
    // Multiplies per axis and ignores the rotations in the chain, so it is only approximate where
    // a rotated object has an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::Self)
        delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = math::euler(eulerDegrees);
    if (space == Space::Self) {
        // On the right, q turns about the object's own axes; on the left of the world rotation, as
        // below, about the world's.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    // Normalizing a zero axis would divide by zero.
    if (glm::length(axis) <= 0)
        return;
    const Quat q = math::angleAxis(degrees, glm::normalize(axis));
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-6f)
        return;
    setRotation(math::lookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset; inverseTransformPoint undoes these in reverse order.
    const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 p = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis with scale 0 has lost its coordinate, so 0 is returned for it instead of dividing by
    // zero.
    for (int i = 0; i < 3; ++i)
        p[i] = localScale_[i] != 0 ? p[i] / localScale_[i] : 0;
    return p;
}

glm::mat4 Transform::localToWorldMatrix() const {
    const glm::mat4 local = math::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return true;
    // Starts at parent itself, so making an object its own parent is refused too.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            owner_->world().log().error("setParent: \"" + owner_->name() +
                                        "\" cannot become a child of its own descendant");
            return false;
        }
    }
    // World values must be taken before the parent changes, as they are derived from it.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        for (int i = 0; i < 3; ++i) {
            // A world scale of 2 under a parent scale of 4 becomes 0.5 locally.
            localScale_[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        }
    }
    owner_->refreshActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
    return true;
}

void Transform::partsChanged() {
    for (Transform* t = this; t; t = t->parent_)
        ++t->partsVersion_;
}

void Transform::detachFromParent() {
    if (!parent_)
        return;
    // Must come before parent_ is cleared, since versions are raised from the old parent up to its
    // root.
    parent_->partsChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

Transform* Transform::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    // The rest of the path is empty after the last name, which ends the loop. An empty path
    // returns this transform.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (!c->owner_->destroyed() && c->owner_->name() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == &other)
            return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

}  // namespace sl

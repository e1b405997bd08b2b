#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace sl {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent. World values are derived
// from the parent chain on demand, so nothing goes stale when a parent moves.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(math::euler(degrees)); }

    // Roots answer inline: most objects read every frame are units' roots.
    Vec3 position() const { return parent_ ? positionBelowParent() : localPosition_; }
    void setPosition(Vec3 p);
    Quat rotation() const { return parent_ ? rotationBelowParent() : localRotation_; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(math::euler(degrees)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
    void lookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0)) {
        lookAt(target.position(), worldUp);
    }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    glm::mat4 localToWorldMatrix() const;

    Transform* parent() const { return parent_; }
    // Refuses (with a logged error) a parent that would make a cycle.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    Transform& root();

    // Changes whenever an object or component at or below this transform is destroyed, or an
    // object leaves from below it: while it holds, a component found there earlier is still there,
    // so code that reads its own parts every frame can keep pointers to them.
    std::uint32_t partsVersion() const { return partsVersion_; }

private:
    Vec3 positionBelowParent() const;
    Quat rotationBelowParent() const;
    friend class World;
    void detachFromParent();
    void partsChanged();  // this one and every one above

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t partsVersion_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace sl

/*
 * Each frame, both sides' active units become dots and the camera's visible width becomes a frame,
 * all placed by anchors given as fractions of this object's rectangle. lateUpdate takes dots from
 * a pool in drawing order, so a dot belongs to no particular unit and gets its position and colour
 * afresh each time. Dots left over are hidden for later use, and showFrame runs last. The pool and
 * the frame are held through ObjectRef and made again if their objects are gone.
 */
#include "presentation/MinimapView.h"

#include <algorithm>
#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ray.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "model/TroopList.h"

namespace sl {

namespace {

constexpr float kEdge = 2;  // the frame's line, in canvas units

GameObject& makeImage(World& world, const char* name, GameObject& parent, Color colour) {
    GameObject& o = world.createObject(name, &parent.transform());
    o.addComponent<RectTransform>();
    Image& image = o.addComponent<Image>();
    image.color = colour;
    image.raycastTarget = false;
    return o;
}

// Equal min and max pin a box of the given size on that point; different ones stretch the object
// between them, with size added to the stretched extent.
void anchor(GameObject& o, Vec2 min, Vec2 max, Vec2 size) {
    if (auto* rt = o.getComponent<RectTransform>()) {
        rt->anchorMin = min;
        rt->anchorMax = max;
        rt->pivot = Vec2(0.5f);
        rt->anchoredPosition = Vec2(0);
        rt->sizeDelta = size;
    }
}

// Where the ray meets the ground (y = 0); nothing for a ray that never comes down to it.
bool onGround(const Ray& ray, Vec3& out) {
    // Level, rising and almost level rays are refused, which also keeps the division away from
    // zero. From a height of 10 with direction.y -0.5, t is 20.
    if (ray.direction.y >= -1e-4f)
        return false;
    const float t = -ray.origin.y / ray.direction.y;
    out = ray.origin + ray.direction * t;
    return true;
}

}  // namespace

Vec2 MinimapView::place(Vec3 world) const {
    // The minimum span avoids dividing by zero when the corners coincide. With the default
    // corners, x = 0 gives 85 / 170 = 0.5, and x = 100 is clamped to 1.
    const Vec2 span = glm::max(worldMax - worldMin, Vec2(1e-3f));
    const Vec2 at = (Vec2(world.x, world.z) - worldMin) / span;
    return glm::clamp(at, Vec2(0), Vec2(1));
}

GameObject& MinimapView::dot(std::size_t index) {
    while (dots_.size() <= index)
        dots_.emplace_back(&makeImage(world(), "Dot", gameObject(), playerColour));
    GameObject* o = dots_[index].get();
    if (!o) {
        o = &makeImage(world(), "Dot", gameObject(), playerColour);
        dots_[index] = ObjectRef(o);
    }
    return *o;
}

GameObject* MinimapView::edge(int index) {
    GameObject* frame = frame_.get();
    if (!frame) {
        frame = &world().createObject("View frame", &gameObject().transform());
        frame->addComponent<RectTransform>();
        for (int i = 0; i < 4; ++i)
            makeImage(world(), "Edge", *frame, frameColour);
        frame_ = ObjectRef(frame);
    }
    // Edges are told apart by creation order among the frame's children, so nothing else should be
    // parented there ahead of them.
    const auto& edges = frame->transform().children();
    return index < static_cast<int>(edges.size()) ? &edges[index]->gameObject() : nullptr;
}

void MinimapView::showFrame() {
    const Camera* camera = Camera::main(world());
    Vec3 left;
    Vec3 right;
    if (!camera || !onGround(camera->viewportPointToRay({0, 0.5f}), left) ||
        !onGround(camera->viewportPointToRay({1, 0.5f}), right)) {
        if (GameObject* frame = frame_.get())
            frame->setActive(false);
        return;
    }
    // Called for its side effect: it makes the frame if needed, so the pointer fetched next is not
    // null.
    edge(0);
    GameObject* frame = frame_.get();
    frame->setActive(true);
    const float from = std::min(place(left).x, place(right).x);
    const float to = std::max(place(left).x, place(right).x);
    anchor(*frame, {from, 0}, {to, 1}, Vec2(0));
    // Left, right, bottom and top lines of the frame.
    anchor(*edge(0), {0, 0}, {0, 1}, {kEdge, 0});
    anchor(*edge(1), {1, 0}, {1, 1}, {kEdge, 0});
    anchor(*edge(2), {0, 0}, {1, 0}, {0, kEdge});
    anchor(*edge(3), {0, 1}, {1, 1}, {0, kEdge});
}

void MinimapView::lateUpdate() {
    std::size_t used = 0;
    const auto draw = [&](const std::optional<TroopList>& units, Color colour) {
        if (!units)
            return;
        for (const ObjectRef& ref : *units) {
            const GameObject* unit = ref.get();
            if (!unit || !unit->activeInHierarchy())
                continue;
            GameObject& d = dot(used++);
            d.setActive(true);
            const Vec2 at = place(unit->transform().position());
            anchor(d, at, at, Vec2(dotSize));
            if (Image* image = d.getComponent<Image>())
                image->color = colour;
        }
    };
    draw(GameModel::PlayerAllUnits(), playerColour);
    draw(GameModel::EnemyAllUnits(), enemyColour);
    for (std::size_t i = used; i < dots_.size(); ++i) {
        if (GameObject* d = dots_[i].get())
            d->setActive(false);
    }
    shown_ = used;
    showFrame();
}

}  // namespace sl

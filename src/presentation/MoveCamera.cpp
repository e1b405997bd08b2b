/*
 * Casts a ray from the main camera through the pointer each frame, and acts on it only when a
 * press or touch begins. ray and hit are refreshed even in frames without a press.
 */
#include "presentation/MoveCamera.h"

#include "engine/Camera.h"
#include "engine/InputSystem.h"
#include "engine/PhysicsSystem.h"
#include "engine/World.h"

namespace sl {

void MoveCamera::update() {
    Camera* camera = Camera::main(world());
    if (!camera)
        return;
    const InputSystem& input = world().system<InputSystem>();
    ray = camera->screenPointToRay(input.mousePosition());
    // Starts from an empty hit so that the last frame's result does not linger.
    hit = RaycastHit{};
    if (!world().system<PhysicsSystem>().raycast(ray, hit))
        return;
    const bool pressed = input.getMouseButtonDown(0) ||
                         (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Began);
    if (!pressed)
        return;
    // Both references are checked before anything changes, so the rig and the camera's parent
    // switch together or not at all.
    Inertia* swipe = inertia.get();
    Transform* root = _root.transform();
    if (!swipe || !root) {
        world().log().error("MoveCamera on \"" + gameObject().name() +
                            "\": inertia or _root is not set");
        return;
    }
    swipe->refObject = _root;
    camera->transform().setParent(root, true);
}

}  // namespace sl

/*
 * Moves the camera rig along x from swipes and lets it glide on after release. update() checks the
 * two end markers and the screen, finds whether the pointer is in the swipe area, and hands the
 * frame to touchMode() or mouseMode(). Both keep their state in dragging, speed and avgSpeed
 * between frames, and both move the rig through moveRig(). A positive speed.x means the pointer
 * went right, which moves the view left.
 */
#include "presentation/Inertia.h"

#include <string>

#include "engine/InputSystem.h"
#include "engine/World.h"

namespace sl {

void Inertia::awake() {
    dragging = false;
    Instance = Ref<Inertia>(this);
}

// True from 7 units before the end marker and also beyond it: with the marker at x = 100, from
// just above 93. Without a marker it is false.
bool Inertia::CameraNearEnemyCastle() const {
    Transform* max = _maxXPos.transform();
    return max && transform().position().x > max->position().x - 7;
}

bool Inertia::CameraNearPlayerCastle() const {
    Transform* min = _minXPos.transform();
    return min && transform().position().x < min->position().x + 10;
}

bool Inertia::usesMouseMode() const {
    switch (inputMode) {
        case InertiaInputMode::Touch:
            return false;
        case InertiaInputMode::Mouse:
            return true;
        case InertiaInputMode::Auto:
            break;
    }
    // The system is looked up as a pointer here, so Auto falls back to touch when there is no
    // input system.
    const InputSystem* input = world().findSystem<InputSystem>();
    return input && input->mousePresent();
}

void Inertia::update() {
    Transform* min = _minXPos.transform();
    Transform* max = _maxXPos.transform();
    if (!min || !max) {
        reportMissing("_minXPos or _maxXPos");
        return;
    }
    const InputSystem& input = world().system<InputSystem>();
    const Screen& screen = world().screen();
    // Both sizes are divisors below.
    if (screen.width <= 0 || screen.height <= 0)
        return;
    const Vec2 p = input.mousePosition();
    const float rx = p.x / static_cast<float>(screen.width);
    const float ry = p.y / static_cast<float>(screen.height);
    // The left edge and the top band belong to the HUD.
    const bool inArea = rx > 0.1f && ry < 0.85f;
    if (usesMouseMode())
        mouseMode(input, inArea, min->position().x, max->position().x);
    else
        touchMode(input, inArea, min->position().x, max->position().x);
}

void Inertia::touchMode(const InputSystem& input, bool inArea, float minX, float maxX) {
    const float dt = world().time().deltaTime;
    const int touches = input.touchCount();
    const bool began = input.getMouseButtonDown(0) ||
                       (touches > 0 && input.getTouch(0).phase == TouchPhase::Began);
    if (inArea && began)
        dragging = true;

    if (touches == 1 && dragging && inArea) {
        theTouch = input.getTouch(0);
        speed = Vec3(theTouch.deltaPosition.x, theTouch.deltaPosition.y, 0);
        const float x = transform().position().x;
        // Within 100 units of an end the average restarts from zero in each drag frame, so little
        // is left to glide on. With speed.x 20 and dt 0.02 it is only 0.4.
        if (x < minX + kEndMargin)
            avgSpeed = Vec3(0);
        if (x > maxX - kEndMargin)
            avgSpeed = Vec3(0);
        avgSpeed = math::lerp(avgSpeed, speed, dt);
    } else {
        // Two fingers resting inside the area keep the drag alive.
        if (dragging && (touches == 0 || !inArea)) {
            // The glide starts from the smoothed speed, so one jerky last frame does not decide
            // how far it runs.
            speed = avgSpeed;
            dragging = false;
        }
        speed = math::lerp(speed, Vec3(0), dt);
    }

    Vec3 pos = transform().position();
    // Past the left end and still heading out: stop, forget the average and go back to the end. A
    // swipe back inwards has the other sign and passes.
    if (pos.x < minX && speed.x > 0) {
        speed.x = 0;
        avgSpeed = Vec3(0);
        transform().setPosition(Vec3(minX, pos.y, pos.z));
    }
    pos = transform().position();
    if (pos.x > maxX && speed.x < 0) {
        speed.x = 0;
        avgSpeed = Vec3(0);
        transform().setPosition(Vec3(maxX, pos.y, pos.z));
    }

    const float dx = speed.x * kUnitsPerPixel;
    const float next = transform().position().x + dx;
    // A step that would reach or cross an end is dropped whole, not shortened. A speed.x of 20 is
    // a step of -2, so it is refused 1 unit from minX.
    if (next < maxX && next > minX)
        moveRig(dx);
}

void Inertia::mouseMode(const InputSystem& input, bool inArea, float minX, float maxX) {
    const float dt = world().time().deltaTime;
    // The release is handled before the press, so a frame that reports both starts a new drag.
    if (input.getMouseButtonUp(0) || !inArea)
        dragging = false;
    if (inArea && input.getMouseButtonDown(0))
        dragging = true;

    const bool held = input.getMouseButton(0);
    if (held && dragging) {
        speed = Vec3(input.getAxis("Mouse X"), input.getAxis("Mouse Y"), 0);
        avgSpeed = math::lerp(avgSpeed, speed, dt * 5);
    } else {
        if (!held && dragging) {
            speed = avgSpeed;
            dragging = false;
        }
        speed = math::lerp(speed, Vec3(0), dt * lerpSpeed);
    }

    // Only outward speed is cut here and the position is not set back, so the last step may end a
    // little beyond the marker.
    const float x = transform().position().x;
    if (x < minX && speed.x > 0)
        speed.x = 0;
    if (x > maxX && speed.x < 0)
        speed.x = 0;
    moveRig(-speed.x);
}

void Inertia::moveRig(float dx) {
    Transform* rig = refObject.transform();
    if (!rig) {
        reportMissing("refObject");
        return;
    }
    rig->translate(Vec3(dx, 0, 0));
}

void Inertia::reportMissing(const char* what) {
    // Once per object: the scene is broken the same way every frame.
    if (reported_)
        return;
    // One flag serves all messages: after a missing marker is logged, a missing refObject is not.
    reported_ = true;
    world().log().error("Inertia on \"" + gameObject().name() + "\": " + what + " is not set");
}

}  // namespace sl

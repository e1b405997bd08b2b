#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/Touch.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "presentation/InertiaInputMode.h"

namespace sl {

class InputSystem;

// The battle camera's swipe along x with a glide after release. Bounds are tested against this
// object's x while refObject is what moves, so refObject must be this object or a parent of it.
class Inertia : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<Inertia> Instance;
    };
    static constexpr const char* kTypeName = "Inertia";
    static void reflect(TypeBuilder<Inertia>& t) {
        t.field("speed", &Inertia::speed)
            .field("avgSpeed", &Inertia::avgSpeed)
            .field("dragging", &Inertia::dragging)
            .field("targetSpeedX", &Inertia::targetSpeedX)
            .field("rotationSpeed", &Inertia::rotationSpeed)
            .field("lerpSpeed", &Inertia::lerpSpeed)
            .field("refObject", &Inertia::refObject)
            .field("_minXPos", &Inertia::_minXPos)
            .field("_maxXPos", &Inertia::_maxXPos)
            .field("inputMode", &Inertia::inputMode);
    }

    // Touch mode: finger pixels per frame; mouse mode: mouse-axis units. Only x moves the view.
    Vec3 speed{0, 0, 0};
    Vec3 avgSpeed{0, 0, 0};  // smoothed swipe speed, taken over when the finger lifts
    bool dragging = false;
    Vec3 targetSpeedX{0, 0, 0};
    float rotationSpeed = 0;
    float lerpSpeed = 0;  // glide decay per second in mouse mode
    Touch theTouch;
    ObjectRef refObject;  // the rig that moves
    ObjectRef _minXPos;   // player-castle end
    ObjectRef _maxXPos;   // enemy-castle end
    InertiaInputMode inputMode = InertiaInputMode::Auto;

    // Replaced by each new instance, kept after it is destroyed.
    static constexpr auto Instance = worldValue<&State::Instance>;

    bool CameraNearEnemyCastle() const;
    bool CameraNearPlayerCastle() const;
    // The mode this frame runs in, after resolving Auto.
    bool usesMouseMode() const;

    void awake() override;
    void update() override;

private:
    // Pixels of finger movement to world units; negative so the view follows the finger.
    static constexpr float kUnitsPerPixel = -0.1f;
    static constexpr float kEndMargin = 100;

    void touchMode(const InputSystem& input, bool inArea, float minX, float maxX);
    void mouseMode(const InputSystem& input, bool inArea, float minX, float maxX);
    void moveRig(float dx);
    void reportMissing(const char* what);
    bool reported_ = false;
};

}  // namespace sl

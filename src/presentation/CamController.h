#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// Free camera: keyboard pan, mouse rotation and wheel zoom on a desktop; touch rotation and
// pinch zoom where the touch panels are in the scene.
class CamController : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        float movespeed = 0;         // pan, units per second
        float zoomSpeed = 0;         // units per second per wheel unit
        float mouseSensitivity = 0;  // degrees per second per input unit
        float clampAngle = 0;        // pitch limit, degrees either way
    };
    static constexpr const char* kTypeName = "CamController";
    static void reflect(TypeBuilder<CamController>& t) {
        t.field("multiplayer", &CamController::multiplayer)
            .field("rotationY", &CamController::rotationY)
            .field("rotationX", &CamController::rotationX)
            .field("moveVec", &CamController::moveVec)
            .field("dragStartPos", &CamController::dragStartPos);
    }

    bool multiplayer = false;

    // Loaded from the settings store by the settings menu; 0 until then.
    static constexpr auto movespeed = worldValue<&State::movespeed>;
    static constexpr auto zoomSpeed = worldValue<&State::zoomSpeed>;
    static constexpr auto mouseSensitivity = worldValue<&State::mouseSensitivity>;
    static constexpr auto clampAngle = worldValue<&State::clampAngle>;

    float rotationY = 0;  // yaw, degrees
    float rotationX = 0;  // pitch, degrees
    Vec2 moveVec{0, 0};
    Vec2 dragStartPos{0, 0};

    void PcCamera();
    void MobileCamera();
    void rotateCamera(float mouseX, float mouseY);

    void awake() override;
    void update() override;

private:
    bool hasTouchControls() const;
};

}  // namespace sl

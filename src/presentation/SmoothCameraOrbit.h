#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Orbits a target: left-drag turns, middle-drag with Alt+Ctrl or the wheel zooms, and after a
// while without input it drifts round by itself.
class SmoothCameraOrbit : public Behaviour {
public:
    static constexpr const char* kTypeName = "SmoothCameraOrbit";
    static void reflect(TypeBuilder<SmoothCameraOrbit>& t) {
        t.field("target", &SmoothCameraOrbit::target)
            .field("targetOffset", &SmoothCameraOrbit::targetOffset)
            .field("distance", &SmoothCameraOrbit::distance)
            .field("maxDistance", &SmoothCameraOrbit::maxDistance)
            .field("minDistance", &SmoothCameraOrbit::minDistance)
            .field("xSpeed", &SmoothCameraOrbit::xSpeed)
            .field("ySpeed", &SmoothCameraOrbit::ySpeed)
            .field("yMinLimit", &SmoothCameraOrbit::yMinLimit)
            .field("yMaxLimit", &SmoothCameraOrbit::yMaxLimit)
            .field("zoomRate", &SmoothCameraOrbit::zoomRate)
            .field("panSpeed", &SmoothCameraOrbit::panSpeed)
            .field("zoomDampening", &SmoothCameraOrbit::zoomDampening)
            .field("autoRotate", &SmoothCameraOrbit::autoRotate);
    }

    ObjectRef target;
    Vec3 targetOffset{0, 0, 0};
    float distance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    std::int32_t yMinLimit = -80;
    std::int32_t yMaxLimit = 80;
    std::int32_t zoomRate = 40;
    float panSpeed = 0.3f;
    float zoomDampening = 5;
    // Idle time before it turns by itself, counted 0.02 per frame; 0 or less: never.
    float autoRotate = 1;

    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    Quat currentRotation{1, 0, 0, 0};
    Quat desiredRotation{1, 0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;

    // Restarts the orbit from where the camera is now.
    void Init();
    static float ClampAngle(float angle, float min, float max);

    void onEnable() override;
    void lateUpdate() override;

private:
    // The orbit was tuned per frame, not per second.
    static constexpr float kStep = 0.02f;
    void turnTowardsDesired(float factor);
};

}  // namespace sl

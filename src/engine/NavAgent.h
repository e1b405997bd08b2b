#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

class NavigationSystem;

// Walks its object over the ground towards a destination, as the NavigationSystem steps it after
// the frame's updates: it speeds up at `acceleration` to `speed`, turns about the vertical at
// `angularSpeed` (degrees per second) to face where it goes, routes around NavObstacle boxes,
// keeps `radius` away from other agents and brakes so as to come to rest within
// `stoppingDistance` of the destination. Only x and z change: the object keeps its height.
//
// A stopped agent stands still (velocity 0) whatever its destination; setting a destination never
// clears the flag, only setStopped(false) does. Other agents flow around a stopped one and cannot
// push it.
//
// Bad values (a non-finite point, a negative speed) are logged as errors and ignored.
class NavAgent : public Component {
public:
    static constexpr const char* kTypeName = "NavAgent";
    static void reflect(TypeBuilder<NavAgent>& t) {
        t.field("speed", &NavAgent::speed_)
            .field("acceleration", &NavAgent::acceleration_)
            .field("angularSpeed", &NavAgent::angularSpeed_)
            .field("stoppingDistance", &NavAgent::stoppingDistance_)
            .field("radius", &NavAgent::radius_)
            .field("height", &NavAgent::height_);
    }

    void setDestination(Vec3 point);
    Vec3 destination() const { return destination_; }
    // True once a destination is set, until resetPath().
    bool hasPath() const { return hasDestination_; }
    void resetPath();

    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float value);
    bool isStopped() const { return stopped_; }
    void setStopped(bool value);

    float speed() const { return speed_; }
    void setSpeed(float value);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float value);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float value);
    float radius() const { return radius_; }
    void setRadius(float value);
    float height() const { return height_; }
    void setHeight(float value);

    // On the ground plane (y is always 0).
    Vec3 velocity() const;
    // Along the route still to walk, on the ground plane: the straight line to the destination,
    // or the way round the obstacles in between. 0 without a destination.
    float remainingDistance() const;

    // Moves the object there at once, at rest; the destination stays.
    void warp(Vec3 point);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static constexpr float kDefaultSpeed = 3.5f;
    static constexpr float kDefaultAcceleration = 8.0f;
    static constexpr float kDefaultAngularSpeed = 120.0f;
    static constexpr float kDefaultRadius = 0.5f;
    static constexpr float kDefaultHeight = 2.0f;

private:
    friend class NavigationSystem;
    static constexpr std::uint8_t kWalking = 0xFF;
    bool acceptValue(const char* what, float value) const;
    void checkFields();
    void reportError(const std::string& text) const;
    // Passes the settings (and what else changed) on to the system stepping the agent.
    void sync(unsigned what = 0) const;

    float speed_ = kDefaultSpeed;
    float acceleration_ = kDefaultAcceleration;
    float angularSpeed_ = kDefaultAngularSpeed;
    float stoppingDistance_ = 0;
    float radius_ = kDefaultRadius;
    float height_ = kDefaultHeight;

    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool stopped_ = false;

    // Kept by the NavigationSystem; while it steps the agent, motion lives there and these hold
    // what the agent had when it last left.
    NavigationSystem* system_ = nullptr;
    std::int32_t slot_ = -1;
    Vec3 velocity_{0.0f};
    std::uint8_t arrival_ = kWalking;  // 0 at the destination, n: touching one at n - 1
    std::uint8_t blocked_ = 0;         // steps in a row held up by others
    bool pathDirty_ = true;
    bool pathFailed_ = false;
    std::uint32_t pathVersion_ = 0;
    Vec2 pathDestination_{0.0f};  // destination the corners were found for
    Vec2 goal_{0.0f};             // destination, moved out of obstacles
    bool goalMoved_ = false;      // goal_ differs from the destination
    std::vector<Vec2> corners_;   // still to pass, in order
};

}  // namespace sl

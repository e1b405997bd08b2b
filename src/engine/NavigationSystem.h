#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/NavPlanner.h"
#include "engine/SpatialGrid.h"
#include "engine/System.h"

namespace sl {

class NavAgent;
class NavObstacle;
class Transform;
class World;

// Moves every enabled NavAgent once per frame, after the updates and timed callbacks, on scaled
// time (a time scale of 0 holds them all). Agents are stepped in creation order and every agent
// sees the others where they stood at the start of the step, so a frame's outcome does not depend
// on the order of the work.
//
// Each step: agents route around the NavObstacle boxes (corner to corner), steer towards the next
// point, step aside for neighbours standing in their way, and are pushed apart where they overlap
// (a stopped agent is never pushed: the other one gives way). An agent that touches one already
// at the same destination counts as arrived too, so a crowd sent to one point settles around it
// instead of shoving. Finally no agent is left inside an obstacle.
//
// Neighbours are found through a uniform grid rebuilt each step; buffers are kept, so a steady
// number of agents allocates nothing, and a world without agents costs nothing.
class NavigationSystem : public System {
public:
    void afterUpdate(World& world) override;
    void sceneUnloaded(World& world) override;

    // Called by agents and obstacles as they are enabled and disabled.
    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);
    void addObstacle(NavObstacle& obstacle);
    void removeObstacle(NavObstacle& obstacle);

    std::size_t agentCount() const { return liveAgents_; }
    std::size_t obstacleCount() const { return obstacles_.size(); }
    const NavPlanner& planner() const { return planner_; }

    // Route searches per step; agents beyond it keep their old route until the next step.
    static constexpr int kSearchesPerStep = 64;
    // A destination moved farther than this from where its route was found gets a new route.
    static constexpr float kReplanDistance = 1.0f;

private:
    struct Body {
        // What neighbours read, first.
        float x, z;    // at the start of the step
        float radius;  // 0 for an agent out of the step
        float vx, vz;
        float destX, destZ;
        std::uint32_t index;  // in agents_
        std::uint8_t arrival;
        std::uint8_t flags;
        // The agent's own step.
        float y;
        float dirX, dirZ;  // towards the next point of its route
        float desiredSpeed;
        float remaining;
        float toEnd;  // straight distance to the goal on the last leg, else -1
    };
    static constexpr std::uint8_t kStopped = 1;
    static constexpr std::uint8_t kHasDestination = 2;
    static constexpr std::uint8_t kActive = 4;
    static constexpr std::uint8_t kThere = 8;  // within the stopping distance

    void tidyAgents();
    void refreshObstacles();
    // Fills the agent's body: where it stands and where it heads for.
    void gather(World& world, std::size_t i, int& searches);
    // Keeps the agent's corners and goal current; returns the point to head for.
    Vec2 route(NavAgent& agent, Vec2 position, std::uint64_t frame, int& searches);
    // Where the agent goes this step.
    Vec2 move(NavAgent& agent, const Body& body, float dt, float maxRadius);

    std::vector<NavAgent*> agents_;  // creation order; null where one left since the last step
    std::size_t liveAgents_ = 0;
    bool agentsHoled_ = false;
    bool agentsUnsorted_ = false;
    std::uint64_t lastSerial_ = 0;

    std::vector<NavObstacle*> obstacles_;
    std::vector<NavPlanner::Box> footprints_;
    NavPlanner planner_;
    std::uint32_t obstacleVersion_ = 1;

    std::vector<Body> bodies_;      // creation order
    std::vector<Body> gridBodies_;  // grid order, for neighbours
    std::vector<float> xs_;
    std::vector<float> zs_;
    std::vector<Transform*> transforms_;
    SpatialGrid grid_;
};

}  // namespace sl

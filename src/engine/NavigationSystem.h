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
// instead of shoving; short of its own stopping distance it still slides round the ones it
// touches, and stands only where that gets it no closer. Finally no agent is left inside an
// obstacle.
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
    friend class NavAgent;

    // An agent's settings and motion, kept here so that a step reads one dense array instead of
    // every agent and its object. The NavAgent writes its settings through (syncAgent).
    struct Agent {
        Transform* transform;  // null where the agent left since the last step
        float speed, acceleration, angularSpeed, stoppingDistance, radius;
        float destX, destZ;
        float vx, vz;
        std::uint8_t arrival;  // NavAgent::kWalking, 0 at the destination, n: touching one at n - 1
        std::uint8_t blocked;  // steps in a row held up by others
        std::uint8_t flags;
    };
    // What neighbours read of each other, in grid order (positions apart, for the first test).
    struct Near {
        float radius;  // 0 for an agent out of the step
        float destX, destZ;
        float dirX, dirZ;  // towards the next point of its route
        std::uint32_t index;
        std::uint8_t arrival;
        std::uint8_t flags;
    };
    // The agent's own step: all it reads of itself besides its Near, in creation order (one
    // read an agent, asked for ahead, where copying it to grid order cost more).
    struct Step {
        float vx, vz;
        float acceleration, angularSpeed, stoppingDistance;
        std::uint8_t blocked;
        float y;
        float desiredSpeed;
        float remaining;
        float toEnd;  // straight distance to the goal on the last leg, else -1
    };
    static constexpr std::uint8_t kStopped = 1;
    static constexpr std::uint8_t kHasDestination = 2;
    static constexpr std::uint8_t kActive = 4;
    static constexpr std::uint8_t kThere = 8;            // within the stopping distance
    static constexpr std::uint8_t kMoving = 16;          // wants to walk this step
    static constexpr std::uint8_t kRouteClean = 32;      // no corners, goal on the destination
    static constexpr std::uint8_t kBadPosition = 64;     // logged once
    static constexpr std::uint8_t kBadUnreported = 128;  // to be logged after the gather

    // What a NavAgent tells of a change besides its settings.
    static constexpr unsigned kSyncRest = 1;   // velocity to 0, no longer arrived
    static constexpr unsigned kSyncRoute = 2;  // its corners or goal changed
    void syncAgent(const NavAgent& agent, unsigned what);
    void syncDestination(const NavAgent& agent);
    const Agent* agentState(const NavAgent& agent) const;

    void tidyAgents();
    void refreshObstacles();
    // What a range of the gather found besides each agent's step.
    struct RangeNote {
        float maxRadius = 0;
        bool nested = false;       // an agent's object has a parent
        bool badPosition = false;  // one to be logged
    };
    // Fills the agent's step: where it stands and where it heads for.
    void gather(World& world, std::size_t i, int& searches, RangeNote& note);
    void reportBadPositions(World& world);
    // Keeps the agent's corners and goal current; returns the point to head for.
    Vec2 route(NavAgent& agent, Vec2 position, std::uint64_t frame, int& searches);
    // Where the agent at grid slot k goes this step.
    Vec2 move(std::size_t k, float dt, float maxRadius);

    std::vector<NavAgent*> agents_;  // creation order; null where one left since the last step
    std::vector<Agent> state_;       // by agents_
    std::vector<Agent> stateScratch_;
    std::size_t liveAgents_ = 0;
    bool agentsHoled_ = false;
    bool agentsUnsorted_ = false;
    std::uint64_t lastSerial_ = 0;

    std::vector<NavObstacle*> obstacles_;
    std::vector<NavPlanner::Box> footprints_;
    NavPlanner planner_;
    std::uint32_t obstacleVersion_ = 1;

    // Per step.
    std::vector<Near> near_;   // creation order
    std::vector<Step> steps_;  // creation order
    std::vector<float> xs_;
    std::vector<float> zs_;
    std::vector<Vec2> gridAt_;  // grid order
    std::vector<Near> gridNear_;
    // What the step did to each agent's object, in creation order: objects are written back in
    // the order they were read, which walks their memory far more kindly than grid order.
    struct Placed {
        float x, z;
        float angularSpeed;    // to turn towards the velocity
        std::uint8_t changed;  // kPlacedMoved, kPlacedTurned
    };
    static constexpr std::uint8_t kPlacedMoved = 1;
    static constexpr std::uint8_t kPlacedTurned = 2;
    std::vector<Placed> placed_;
    std::vector<RangeNote> rangeNotes_;
    SpatialGrid grid_;
};

}  // namespace sl

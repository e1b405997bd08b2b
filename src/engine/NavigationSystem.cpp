#include "engine/NavigationSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/World.h"

namespace sl {
namespace {

// Share of an overlap undone per step: less than all of it keeps crowds from jittering.
constexpr float kPushRelax = 0.5f;
// Neighbours this far ahead (in reaches, centre to centre) make an agent step aside.
constexpr float kLookAhead = 1.5f;
// Touching, for the spread of arrival, allows this much of a gap (in reaches).
constexpr float kTouchSlack = 1.1f;
// Arrival spreads this many agents deep; a ring with no agent at the destination dies out.
constexpr std::uint8_t kMaxArrivalChain = 32;
// Steps held up by others before an agent near its destination settles for where it is, and how
// near (in agent widths beyond the stopping distance) it must be.
constexpr std::uint8_t kStallSteps = 8;
constexpr float kCrowdReach = 3.0f;
// A corner this close counts as passed even if the next point is not in view yet.
constexpr float kCornerReach = 0.1f;
constexpr std::size_t kCornerRoom = 8;
// A failed route is tried again this often (in steps), in case the way opened.
constexpr std::uint64_t kRetryFailedEvery = 30;

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A fixed direction for two agents standing on the same spot, opposite for the other one.
Vec2 splitDirection(std::size_t i, std::size_t j) {
    const std::size_t lo = std::min(i, j);
    const std::size_t hi = std::max(i, j);
    const std::uint32_t h = static_cast<std::uint32_t>(lo * 0x9E3779B1u + hi * 0x85EBCA77u);
    const float angle = static_cast<float>(h % 3600u) * (6.2831853f / 3600.0f);
    const float sign = i < j ? 1.0f : -1.0f;
    return Vec2(std::cos(angle), std::sin(angle)) * sign;
}

// Turns about the vertical towards the direction of travel.
void turn(Transform& t, float angularSpeed, Vec2 velocity, float dt) {
    const Quat q = t.rotation();
    const Vec3 f = q * Vec3(0, 0, 1);
    // Signed angle from the facing on the ground to the velocity; positive turns +z towards +x.
    const float cross = f.z * velocity.x - f.x * velocity.y;
    const float dot = f.x * velocity.x + f.z * velocity.y;
    const float scale =
        std::sqrt((f.x * f.x + f.z * f.z) * (velocity.x * velocity.x + velocity.y * velocity.y));
    if (dot > 0 && std::abs(cross) < 1e-4f * scale)
        return;  // already facing it
    const float delta = std::atan2(cross, dot) * math::kRad2Deg;
    const float maxTurn = angularSpeed * dt;
    t.setRotation(math::angleAxis(std::clamp(delta, -maxTurn, maxTurn), Vec3(0, 1, 0)) * q);
}

}  // namespace

void NavigationSystem::addAgent(NavAgent& agent) {
    if (agent.slot_ >= 0)
        return;
    if (agent.serial() < lastSerial_)
        agentsUnsorted_ = true;  // re-enabled: goes back to its place at the next step
    lastSerial_ = std::max(lastSerial_, agent.serial());
    agent.slot_ = static_cast<std::int32_t>(agents_.size());
    agents_.push_back(&agent);
    ++liveAgents_;
}

void NavigationSystem::removeAgent(NavAgent& agent) {
    if (agent.slot_ < 0 || static_cast<std::size_t>(agent.slot_) >= agents_.size() ||
        agents_[agent.slot_] != &agent) {
        return;
    }
    agents_[agent.slot_] = nullptr;
    agent.slot_ = -1;
    --liveAgents_;
    agentsHoled_ = true;
}

void NavigationSystem::addObstacle(NavObstacle& obstacle) {
    if (std::find(obstacles_.begin(), obstacles_.end(), &obstacle) != obstacles_.end())
        return;
    auto at = std::upper_bound(
        obstacles_.begin(), obstacles_.end(), &obstacle,
        [](const NavObstacle* a, const NavObstacle* b) { return a->serial() < b->serial(); });
    obstacles_.insert(at, &obstacle);
}

void NavigationSystem::removeObstacle(NavObstacle& obstacle) {
    auto it = std::find(obstacles_.begin(), obstacles_.end(), &obstacle);
    if (it != obstacles_.end())
        obstacles_.erase(it);
}

void NavigationSystem::sceneUnloaded(World&) {
    for (NavAgent* a : agents_) {
        if (a)
            a->slot_ = -1;
    }
    agents_.clear();
    liveAgents_ = 0;
    agentsHoled_ = false;
    agentsUnsorted_ = false;
    lastSerial_ = 0;
    obstacles_.clear();
}

void NavigationSystem::tidyAgents() {
    if (agentsHoled_) {
        agents_.erase(std::remove(agents_.begin(), agents_.end(), nullptr), agents_.end());
        agentsHoled_ = false;
    }
    if (agentsUnsorted_) {
        std::sort(agents_.begin(), agents_.end(),
                  [](const NavAgent* a, const NavAgent* b) { return a->serial() < b->serial(); });
        agentsUnsorted_ = false;
    }
    for (std::size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->slot_ = static_cast<std::int32_t>(i);
}

void NavigationSystem::refreshObstacles() {
    footprints_.resize(obstacles_.size());
    for (std::size_t i = 0; i < obstacles_.size(); ++i)
        footprints_[i] = obstacles_[i]->footprint();
    if (footprints_ != planner_.boxes()) {
        planner_.setBoxes(footprints_);
        ++obstacleVersion_;
    }
}

void NavigationSystem::afterUpdate(World& world) {
    if (liveAgents_ == 0) {
        if (!agents_.empty()) {
            agents_.clear();
            agentsHoled_ = false;
            agentsUnsorted_ = false;
            lastSerial_ = 0;
        }
        return;
    }
    const float dt = world.time().deltaTime;
    if (!(dt > 0))
        return;
    if (agentsHoled_ || agentsUnsorted_)
        tidyAgents();
    refreshObstacles();

    // In creation order: where everyone stands and where each one heads for. Route searches are
    // shared out in this order.
    const std::size_t n = agents_.size();
    bodies_.resize(n);
    xs_.resize(n);
    zs_.resize(n);
    transforms_.resize(n);
    float maxRadius = 0;
    int searches = kSearchesPerStep;
    for (std::size_t i = 0; i < n; ++i) {
        gather(world, i, searches);
        maxRadius = std::max(maxRadius, bodies_[i].radius);
    }

    // Then in grid order, so that neighbours are near in memory too. Everyone's start is in the
    // bodies, so each agent can be moved as soon as it is stepped.
    const Body* order = bodies_.data();
    if (maxRadius > 0) {
        grid_.build(xs_.data(), zs_.data(), n, 3.0f * maxRadius);
        gridBodies_.resize(n);
        const std::vector<std::uint32_t>& slots = grid_.order();
        for (std::size_t k = 0; k < n; ++k)
            gridBodies_[k] = bodies_[slots[k]];
        order = gridBodies_.data();
    }
    for (std::size_t k = 0; k < n; ++k) {
        const Body& b = order[k];
        if (!(b.flags & kActive))
            continue;
        NavAgent& a = *agents_[b.index];
        Vec2 m(b.x, b.z);
        if (b.flags & kStopped) {
            a.velocity_ = Vec3(0.0f);
            a.arrival_ = NavAgent::kWalking;
            a.blocked_ = 0;
        } else {
            m = move(a, b, dt, maxRadius);
        }
        if (!planner_.empty())
            planner_.pushOut(m, b.radius);
        if (m.x != b.x || m.y != b.z)
            transforms_[b.index]->setPosition(Vec3(m.x, b.y, m.y));
    }
}

void NavigationSystem::gather(World& world, std::size_t i, int& searches) {
    NavAgent& a = *agents_[i];
    Transform& t = a.transform();
    transforms_[i] = &t;
    const Vec3 p = t.position();
    Body& b = bodies_[i];
    b.index = static_cast<std::uint32_t>(i);
    b.flags = 0;
    b.arrival = a.arrival_;
    b.vx = a.velocity_.x;
    b.vz = a.velocity_.z;
    b.destX = a.destination_.x;
    b.destZ = a.destination_.z;
    b.dirX = b.dirZ = 0;
    b.desiredSpeed = 0;
    b.remaining = 0;
    b.toEnd = -1;
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
        b.flags |= kActive;
        b.x = p.x;
        b.z = p.z;
        b.y = p.y;
        b.radius = a.radius_;
        a.badPositionLogged_ = false;
    } else {
        // Far away from everything, so that it touches no one.
        b.x = b.z = 1e30f;
        b.y = 0;
        b.radius = 0;
        if (!a.badPositionLogged_) {
            a.badPositionLogged_ = true;
            world.log().error("NavAgent on \"" + a.gameObject().name() +
                              "\": the object's position is not finite; not moved");
        }
    }
    xs_[i] = b.x;
    zs_[i] = b.z;
    if (a.stopped_)
        b.flags |= kStopped;
    if (!a.hasDestination_)
        return;
    b.flags |= kHasDestination;
    if (!(b.flags & kActive) || (b.flags & kStopped))
        return;

    const Vec2 at(b.x, b.z);
    const Vec2 target = route(a, at, world.time().frameCount, searches);
    Vec2 from = at;
    float remaining = 0;
    for (const Vec2& corner : a.corners_) {
        remaining += length(corner - from);
        from = corner;
    }
    remaining += length(a.goal_ - from);
    b.remaining = remaining;
    if (a.corners_.empty())
        b.toEnd = remaining;
    if (remaining <= a.stoppingDistance_) {
        b.flags |= kThere;
        return;
    }
    const Vec2 to = target - at;
    const float len = length(to);
    if (len > 1e-6f) {
        b.dirX = to.x / len;
        b.dirZ = to.y / len;
    }
    // Brakes so as to come to rest on the stopping distance.
    const float gap = remaining - a.stoppingDistance_;
    b.desiredSpeed = std::min(a.speed_, std::sqrt(2.0f * a.acceleration_ * gap));
}

Vec2 NavigationSystem::route(NavAgent& a, Vec2 p, std::uint64_t frame, int& searches) {
    const Vec2 dest(a.destination_.x, a.destination_.z);
    if (planner_.empty()) {
        a.corners_.clear();
        a.goal_ = dest;
        a.goalMoved_ = false;
        a.pathDirty_ = false;
        a.pathFailed_ = false;
        return dest;
    }
    const float r = a.radius_;
    a.goalMoved_ = planner_.inside(dest, r);
    a.goal_ = a.goalMoved_ ? planner_.reachable(dest, r) : dest;
    const Vec2 goal = a.goal_;

    bool replan = a.pathDirty_ || a.pathVersion_ != obstacleVersion_;
    if (!replan && (!a.corners_.empty() || a.pathFailed_)) {
        const Vec2 moved = dest - a.pathDestination_;
        replan = moved.x * moved.x + moved.y * moved.y > kReplanDistance * kReplanDistance;
    }
    if (!replan && a.pathFailed_)
        replan = (frame + static_cast<std::uint64_t>(a.slot_)) % kRetryFailedEvery == 0;
    if (!replan && !a.pathFailed_) {
        // Cut to the next point as soon as it is in view.
        while (!a.corners_.empty()) {
            const Vec2 after = a.corners_.size() > 1 ? a.corners_[1] : goal;
            if (length(a.corners_.front() - p) < kCornerReach || !planner_.blocked(p, after, r))
                a.corners_.erase(a.corners_.begin());
            else
                break;
        }
        const Vec2 next = a.corners_.empty() ? goal : a.corners_.front();
        replan = planner_.blocked(p, next, r);  // pushed off the route, or the goal moved behind
    }
    if (replan && searches > 0) {
        --searches;
        const Vec2 start = planner_.inside(p, r) ? planner_.reachable(p, r) : p;
        // Room for the usual route at once, so that later routes fit without allocating.
        if (a.corners_.capacity() < kCornerRoom)
            a.corners_.reserve(kCornerRoom);
        a.pathFailed_ = !planner_.findPath(start, goal, r, a.corners_);
        a.pathDestination_ = dest;
        a.pathVersion_ = obstacleVersion_;
        a.pathDirty_ = false;
    }
    return a.corners_.empty() ? goal : a.corners_.front();
}

Vec2 NavigationSystem::move(NavAgent& a, const Body& b, float dt, float maxRadius) {
    const std::size_t i = b.index;
    const Vec2 p(b.x, b.z);
    const bool hasDestination = (b.flags & kHasDestination) != 0;
    const Vec2 dir(b.dirX, b.dirZ);
    const Vec2 right(dir.y, -dir.x);
    float desiredSpeed = b.desiredSpeed;

    Vec2 push(0.0f);
    float side = 0;
    std::uint8_t arrival = (b.flags & kThere) ? 0 : NavAgent::kWalking;
    bool crowded = false;  // touching one bound for the same destination
    if (maxRadius > 0) {
        const float query = (b.radius + maxRadius) * kLookAhead;
        const float query2 = query * query;
        grid_.forEachNear(p.x, p.y, query, [&](std::uint32_t slot) {
            const Body& o = gridBodies_[slot];
            const float dx = p.x - o.x;
            const float dz = p.y - o.z;
            const float d2 = dx * dx + dz * dz;
            if (d2 >= query2)
                return;
            const std::size_t j = o.index;
            const float reach = b.radius + o.radius;
            if (j == i || !(reach > 0))
                return;
            if (d2 < reach * reach) {
                const float d = std::sqrt(d2);
                const Vec2 away = d > 1e-5f ? Vec2(dx, dz) / d : splitDirection(i, j);
                const float share = (o.flags & kStopped) ? 1.0f : 0.5f;
                push += away * ((reach - d) * share);
            }
            if (arrival != 0 && hasDestination && (o.flags & kHasDestination) &&
                d2 < reach * reach * kTouchSlack * kTouchSlack) {
                const float ddx = b.destX - o.destX;
                const float ddz = b.destZ - o.destZ;
                if (ddx * ddx + ddz * ddz < reach * reach) {
                    crowded = true;
                    if (o.arrival < kMaxArrivalChain)
                        arrival = std::min<std::uint8_t>(arrival, o.arrival + 1);
                }
            }
            if (desiredSpeed > 0) {
                const float ahead = -(dx * dir.x + dz * dir.y);
                if (ahead > 0 && ahead < reach * kLookAhead) {
                    const float lateral = -(dx * right.x + dz * right.y);
                    // Standing, or heading across or against: in the way. One going the same
                    // way is followed, not dodged.
                    const bool inTheWay = (o.flags & kStopped) || !(o.desiredSpeed > 0) ||
                                          o.dirX * dir.x + o.dirZ * dir.y < 0.5f;
                    if (inTheWay && std::abs(lateral) < reach) {
                        // Passes on the side away from it; dead ahead, on the right.
                        const float weight = 1.0f - ahead / (reach * kLookAhead);
                        side += lateral > 1e-4f ? -weight : weight;
                    }
                }
            }
        });
    }
    // Held up for a while by others bound for the same place, near it: as good as there. Without
    // this a ring of agents closing on one point would shove for ever.
    if (arrival != 0 && crowded && (a.blocked_ >= kStallSteps || b.arrival == 0) &&
        b.remaining <= a.stoppingDistance_ + kCrowdReach * 2.0f * b.radius) {
        arrival = 0;
    }
    if (arrival != NavAgent::kWalking)
        desiredSpeed = 0;

    Vec2 desired = dir * desiredSpeed;
    if (desiredSpeed > 0 && side != 0) {
        const Vec2 steer = dir + right * std::clamp(side, -1.0f, 1.0f);
        desired = steer * (desiredSpeed / length(steer));
    }
    Vec2 v(b.vx, b.vz);
    const Vec2 dv = desired - v;
    const float dvLen = length(dv);
    const float maxDv = a.acceleration_ * dt;
    v = dvLen > maxDv ? v + dv * (maxDv / dvLen) : desired;
    Vec2 stepMove = v * dt;
    if (b.toEnd >= 0) {
        // Never walks past the destination.
        const float stepLen = length(stepMove);
        if (stepLen > b.toEnd && stepLen > 0) {
            stepMove *= b.toEnd / stepLen;
            v = stepMove / dt;
        }
    }
    push *= kPushRelax;
    const float pushLen = length(push);
    const float maxPush = std::max(b.radius * 0.5f, 0.01f);
    if (pushLen > maxPush)
        push *= maxPush / pushLen;
    // Pushed back by others, it goes only as fast as it gets on.
    bool blocked = false;
    const float vLen = length(v);
    if (vLen > 0) {
        const Vec2 made = (stepMove + push) / dt;
        const float along = (made.x * v.x + made.y * v.y) / vLen;
        if (along < vLen) {
            v *= std::max(along, 0.0f) / vLen;
            blocked = desiredSpeed > 0 && along < 0.5f * vLen;
        }
    }
    a.blocked_ = blocked ? static_cast<std::uint8_t>(std::min(a.blocked_ + 1, 255)) : 0;
    a.velocity_ = Vec3(v.x, 0.0f, v.y);
    a.arrival_ = arrival;

    const float speed2 = v.x * v.x + v.y * v.y;
    if (desiredSpeed > 0 && a.angularSpeed_ > 0 && speed2 > 1e-6f)
        turn(*transforms_[i], a.angularSpeed_, v, dt);
    return p + stepMove + push;
}

}  // namespace sl

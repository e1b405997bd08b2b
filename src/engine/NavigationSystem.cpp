#include "engine/NavigationSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {
namespace {

// Share of an overlap undone per step: less than all of it keeps crowds from jittering.
constexpr float kPushRelax = 0.5f;
// Neighbours this far ahead (in reaches, centre to centre) make an agent step aside.
constexpr float kLookAhead = 1.5f;
// Touching, for the spread of arrival, allows this much of a gap (in reaches).
constexpr float kTouchSlack = 1.1f;
// Squared, in reaches: beyond this a neighbour does nothing to an agent (1.5 ahead and 1 across,
// with room for rounding).
constexpr float kMeetReach2 = (kLookAhead * kLookAhead + 1.0f) * 1.02f;
// Arrival spreads this many agents deep; a ring with no agent at the destination dies out.
constexpr std::uint8_t kMaxArrivalChain = 32;
// Steps held up by others before an agent near its destination settles for where it is, and how
// near (in agent widths beyond the stopping distance) it must be.
constexpr std::uint8_t kStallSteps = 8;
constexpr float kCrowdReach = 3.0f;
// A crowd-held agent going round one in front: below this share of its way kept it is dead
// ahead; the target must lie this far (in distances to that one) beyond it to go round; it
// keeps at least this share of its speed.
constexpr float kDeadAhead = 0.05f;
constexpr float kBeyond = 0.25f;
constexpr float kMinSlide = 0.3f;
// Touching neighbours a crowd-held agent weighs; held by more, it stands.
constexpr std::size_t kMaxContacts = 8;
// A corner this close counts as passed even if the next point is not in view yet.
constexpr float kCornerReach = 0.1f;
constexpr std::size_t kCornerRoom = 8;
// A failed route is tried again this often (in steps), in case the way opened.
constexpr std::uint64_t kRetryFailedEvery = 30;
// Grid cells, in largest radii: small enough that a query reads few agents out of its reach.
constexpr float kCellReaches = 1.5f;
// Agents ahead whose transform is fetched before it is needed.
constexpr std::size_t kPrefetchAhead = 24;
// A transform's position and parent lie within this many bytes of its start.
constexpr std::size_t kTransformReach = 56;

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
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

// Turns about the vertical towards the direction of travel; false if already facing it.
bool turn(Quat& rotation, float angularSpeed, Vec2 velocity, float dt) {
    const Quat q = rotation;
    // The facing (+z turned by q) on the ground, written out: most agents already face their way.
    const float fx = 2.0f * (q.x * q.z + q.w * q.y);
    const float fz = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // Signed angle from the facing on the ground to the velocity; positive turns +z towards +x.
    const float cross = fz * velocity.x - fx * velocity.y;
    const float dot = fx * velocity.x + fz * velocity.y;
    const float scale2 = (fx * fx + fz * fz) * (velocity.x * velocity.x + velocity.y * velocity.y);
    if (dot > 0 && cross * cross < 1e-8f * scale2)
        return false;
    const float maxTurn = angularSpeed * dt;
    const float maxTurnRad = maxTurn * math::kDeg2Rad;
    if (dot > 0 && maxTurnRad < 1.5f) {
        // Within reach this step (sin x >= x - x^3/6 below 90 degrees), as most turns are: the
        // turn that faces the velocity, from half-angle terms, with no trigonometry.
        const float inverse = 1.0f / std::sqrt(scale2);
        const float sine = cross * inverse;
        if (std::abs(sine) <= maxTurnRad - maxTurnRad * maxTurnRad * maxTurnRad * (1.0f / 6.0f)) {
            // (1 + cos, sin) normalised is (cos/2, sin/2) of the turn about +y.
            const float w = 1.0f + dot * inverse;
            const float y = sine;
            const float norm = 1.0f / std::sqrt(w * w + y * y);
            rotation = Quat(w * norm, 0.0f, y * norm, 0.0f) * q;
            return true;
        }
    }
    const float delta = std::atan2(cross, dot) * math::kRad2Deg;
    rotation = math::angleAxis(std::clamp(delta, -maxTurn, maxTurn), Vec3(0, 1, 0)) * q;
    return true;
}

// One an agent touches, seen from the agent.
struct Contact {
    Vec2 normal;  // from the other one towards the agent
    float distance;
};

// The same as first seen, made into a contact only if the crowd holds the agent up.
struct Touch {
    Vec2 offset;  // from the other one to the agent
    float distance2;
    std::uint32_t other;  // its index, for two on one spot
};

// Where an agent held up by touching `contacts` (normals pointing from each one to it, and the
// distances) can go so as to get closer: straight on if none is in front, else along the tangent
// of one in front that leads into none of the others. Its length is the share of `dir` kept, at
// least kMinSlide. Dead ahead it goes round on the right, but only if the target lies well beyond
// the one in front: a target on that one's spot is as near as it gets.
bool slideRound(Vec2 dir, float toTarget, const Contact* contacts, std::size_t count, Vec2& slide) {
    bool blocked = false;
    for (std::size_t c = 0; c < count; ++c)
        blocked |= dot(contacts[c].normal, dir) < 0;
    if (!blocked) {
        slide = dir;
        return true;
    }
    for (std::size_t c = 0; c < count; ++c) {
        const Vec2 n = contacts[c].normal;
        const float into = dot(n, dir);
        if (!(into < 0))
            continue;
        Vec2 t = dir - n * into;
        float len = length(t);
        if (len < kDeadAhead) {
            if (-into * toTarget - contacts[c].distance < kBeyond * contacts[c].distance)
                continue;
            t = Vec2(dir.y, -dir.x);
            len = 1;
        }
        bool free = true;
        for (std::size_t e = 0; e < count && free; ++e)
            free = e == c || dot(contacts[e].normal, t) >= -1e-3f * len;
        if (free) {
            slide = t * (std::max(len, kMinSlide) / len);
            return true;
        }
    }
    return false;
}

}  // namespace

void NavigationSystem::addAgent(NavAgent& agent) {
    if (agent.slot_ >= 0)
        return;
    if (agent.serial() < lastSerial_)
        agentsUnsorted_ = true;  // re-enabled: goes back to its place at the next step
    lastSerial_ = std::max(lastSerial_, agent.serial());
    agent.slot_ = static_cast<std::int32_t>(agents_.size());
    agent.system_ = this;
    agents_.push_back(&agent);
    Agent s{};
    s.transform = &agent.transform();
    s.vx = agent.velocity_.x;
    s.vz = agent.velocity_.z;
    s.arrival = agent.arrival_;
    s.blocked = agent.blocked_;
    state_.push_back(s);
    syncAgent(agent, kSyncRoute);
    ++liveAgents_;
}

void NavigationSystem::removeAgent(NavAgent& agent) {
    if (agent.slot_ < 0 || static_cast<std::size_t>(agent.slot_) >= agents_.size() ||
        agents_[agent.slot_] != &agent) {
        return;
    }
    // Its motion goes back to the agent, for whoever reads it while it is away.
    Agent& s = state_[agent.slot_];
    agent.velocity_ = Vec3(s.vx, 0.0f, s.vz);
    agent.arrival_ = s.arrival;
    agent.blocked_ = s.blocked;
    s.transform = nullptr;
    agents_[agent.slot_] = nullptr;
    agent.slot_ = -1;
    agent.system_ = nullptr;
    --liveAgents_;
    agentsHoled_ = true;
}

void NavigationSystem::syncAgent(const NavAgent& a, unsigned what) {
    if (a.slot_ < 0 || static_cast<std::size_t>(a.slot_) >= agents_.size() ||
        agents_[a.slot_] != &a) {
        return;
    }
    Agent& s = state_[a.slot_];
    s.speed = a.speed_;
    s.acceleration = a.acceleration_;
    s.angularSpeed = a.angularSpeed_;
    s.stoppingDistance = a.stoppingDistance_;
    s.radius = a.radius_;
    s.destX = a.destination_.x;
    s.destZ = a.destination_.z;
    std::uint8_t flags = s.flags & ~(kStopped | kHasDestination);
    if (a.stopped_)
        flags |= kStopped;
    if (a.hasDestination_)
        flags |= kHasDestination;
    if (what & kSyncRoute)
        flags &= ~kRouteClean;
    s.flags = flags;
    if (what & kSyncRest) {
        s.vx = s.vz = 0;
        s.arrival = NavAgent::kWalking;
    }
}

void NavigationSystem::syncDestination(const NavAgent& a) {
    if (a.slot_ < 0 || static_cast<std::size_t>(a.slot_) >= agents_.size() ||
        agents_[a.slot_] != &a) {
        return;
    }
    Agent& s = state_[a.slot_];
    s.destX = a.destination_.x;
    s.destZ = a.destination_.z;
}

const NavigationSystem::Agent* NavigationSystem::agentState(const NavAgent& a) const {
    if (a.slot_ < 0 || static_cast<std::size_t>(a.slot_) >= agents_.size() ||
        agents_[a.slot_] != &a) {
        return nullptr;
    }
    return &state_[a.slot_];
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
        if (a) {
            a->slot_ = -1;
            a->system_ = nullptr;
        }
    }
    agents_.clear();
    state_.clear();
    liveAgents_ = 0;
    agentsHoled_ = false;
    agentsUnsorted_ = false;
    lastSerial_ = 0;
    obstacles_.clear();
}

void NavigationSystem::tidyAgents() {
    if (agentsHoled_) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            if (agents_[i]) {
                agents_[kept] = agents_[i];
                state_[kept] = state_[i];
                ++kept;
            }
        }
        agents_.resize(kept);
        state_.resize(kept);
        agentsHoled_ = false;
    }
    for (std::size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->slot_ = static_cast<std::int32_t>(i);
    if (agentsUnsorted_) {
        // Re-enabled agents go back to their place; the state follows by a copy.
        std::vector<Agent>& old = stateScratch_;
        old = state_;
        std::sort(agents_.begin(), agents_.end(),
                  [](const NavAgent* a, const NavAgent* b) { return a->serial() < b->serial(); });
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            state_[i] = old[agents_[i]->slot_];
            agents_[i]->slot_ = static_cast<std::int32_t>(i);
        }
        agentsUnsorted_ = false;
    }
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
            state_.clear();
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
    near_.resize(n);
    steps_.resize(n);
    xs_.resize(n);
    zs_.resize(n);
    float maxRadius = 0;
    WorkerPool& pool = world.system<WorkerPool>();
    // Only route searches are shared out in order (and made on the agents themselves): with
    // obstacles the gather runs in order on this thread; without, every agent's gather is its own.
    const bool shared = planner_.empty() && pool.rangesFor(n) > 1;
    std::vector<RangeNote>& notes = rangeNotes_;
    notes.assign(shared ? pool.rangesFor(n) : 1, RangeNote{});
    const auto gatherRange = [&](std::size_t begin, std::size_t end, std::size_t range) {
        // Kept here and written once: the notes of neighbouring ranges share a cache line.
        RangeNote note;
        int searches = kSearchesPerStep;
        for (std::size_t i = begin; i < end; ++i) {
            // Transforms lie all over the heap; asking early hides the wait.
            if (i + kPrefetchAhead < end) {
                const char* t = reinterpret_cast<const char*>(state_[i + kPrefetchAhead].transform);
                __builtin_prefetch(t);
                __builtin_prefetch(t + kTransformReach);
            }
            gather(world, i, searches, note);
            note.maxRadius = std::max(note.maxRadius, near_[i].radius);
        }
        notes[range] = note;
    };
    if (shared)
        pool.forRanges(n, gatherRange);
    else
        gatherRange(0, n, 0);
    bool nested = false;
    bool badPosition = false;
    for (const RangeNote& note : notes) {
        maxRadius = std::max(maxRadius, note.maxRadius);
        nested |= note.nested;
        badPosition |= note.badPosition;
    }
    if (badPosition)
        reportBadPositions(world);

    // Then in grid order, so that neighbours are near in memory too. Everyone's start is kept
    // apart, so each agent can be moved as soon as it is stepped.
    gridAt_.resize(n);
    gridNear_.resize(n);
    if (maxRadius > 0) {
        grid_.build(xs_.data(), zs_.data(), n, kCellReaches * maxRadius);
        const std::uint32_t* slots = grid_.order().data();
        pool.forRanges(n, [&](std::size_t begin, std::size_t end, std::size_t) {
            for (std::size_t k = begin; k < end; ++k) {
                if (k + kPrefetchAhead < end) {
                    const std::uint32_t ahead = slots[k + kPrefetchAhead];
                    __builtin_prefetch(&near_[ahead]);
                }
                const std::uint32_t i = slots[k];
                gridAt_[k] = Vec2(xs_[i], zs_[i]);
                gridNear_[k] = near_[i];
            }
        });
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            gridAt_[i] = Vec2(xs_[i], zs_[i]);
            gridNear_[i] = near_[i];
        }
    }
    placed_.resize(n);
    // Each agent writes only its own state and outcome, from what all stood at the start.
    pool.forRanges(n, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t k = begin; k < end; ++k) {
            if (k + kPrefetchAhead < end) {
                // Its own step, state and outcome are read by creation index: ask early.
                const std::uint32_t ahead = gridNear_[k + kPrefetchAhead].index;
                __builtin_prefetch(&state_[ahead], 1);
                __builtin_prefetch(&steps_[ahead]);
                __builtin_prefetch(&placed_[ahead], 1);
            }
            const Near& b = gridNear_[k];
            Placed& out = placed_[b.index];
            out.changed = 0;
            if (!(b.flags & kActive))
                continue;
            const Vec2 from = gridAt_[k];
            Vec2 m = from;
            if (b.flags & kStopped) {
                Agent& s = state_[b.index];
                s.vx = s.vz = 0;
                s.arrival = NavAgent::kWalking;
                s.blocked = 0;
            } else {
                m = move(k, dt, maxRadius);
            }
            if (!planner_.empty())
                planner_.pushOut(m, b.radius);
            if (m.x != from.x || m.y != from.y) {
                out.x = m.x;
                out.z = m.y;
                out.changed |= kPlacedMoved;
            }
        }
    });
    // An object below another agent's object reads its parent while placed: then in order.
    const auto placeRange = [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kPrefetchAhead < end && placed_[i + kPrefetchAhead].changed) {
                const char* t = reinterpret_cast<const char*>(state_[i + kPrefetchAhead].transform);
                __builtin_prefetch(t, 1);
                __builtin_prefetch(t + kTransformReach, 1);
            }
            const Placed& out = placed_[i];
            if (!out.changed)
                continue;
            const Agent& s = state_[i];
            Transform& t = *s.transform;
            if (out.changed & kPlacedTurned) {
                Quat q = t.rotation();
                if (turn(q, out.angularSpeed, Vec2(s.vx, s.vz), dt))
                    t.setRotation(q);
            }
            if (out.changed & kPlacedMoved)
                t.setPosition(Vec3(out.x, steps_[i].y, out.z));
        }
    };
    if (shared && !nested)
        pool.forRanges(n, placeRange);
    else
        placeRange(0, n, 0);
}

void NavigationSystem::reportBadPositions(World& world) {
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        Agent& s = state_[i];
        if (s.flags & kBadUnreported) {
            s.flags &= ~kBadUnreported;
            world.log().error("NavAgent on \"" + agents_[i]->gameObject().name() +
                              "\": the object's position is not finite; not moved");
        }
    }
}

void NavigationSystem::gather(World& world, std::size_t i, int& searches, RangeNote& note) {
    Agent& s = state_[i];
    Transform& transform = *s.transform;
    note.nested |= transform.parent() != nullptr;
    const Vec3 p = transform.position();
    Near& b = near_[i];
    Step& st = steps_[i];
    st.vx = s.vx;
    st.vz = s.vz;
    st.acceleration = s.acceleration;
    st.angularSpeed = s.angularSpeed;
    st.stoppingDistance = s.stoppingDistance;
    st.blocked = s.blocked;
    b.index = static_cast<std::uint32_t>(i);
    b.flags = s.flags & (kStopped | kHasDestination);
    b.arrival = s.arrival;
    b.destX = s.destX;
    b.destZ = s.destZ;
    b.dirX = b.dirZ = 0;
    st.desiredSpeed = 0;
    st.remaining = 0;
    st.toEnd = -1;
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
        b.flags |= kActive;
        xs_[i] = p.x;
        zs_[i] = p.z;
        st.y = p.y;
        b.radius = s.radius;
        s.flags &= ~kBadPosition;
    } else {
        // Far away from everything, so that it touches no one.
        xs_[i] = zs_[i] = 1e30f;
        st.y = 0;
        b.radius = 0;
        if (!(s.flags & kBadPosition)) {
            // Logged after the pass, in creation order.
            s.flags |= kBadPosition | kBadUnreported;
            note.badPosition = true;
        }
    }
    if (!(b.flags & kHasDestination) || !(b.flags & kActive) || (b.flags & kStopped))
        return;

    const Vec2 at(p.x, p.z);
    Vec2 target(s.destX, s.destZ);
    float remaining;
    float toTarget = -1;  // known when the target is the goal
    if (planner_.empty() && (s.flags & kRouteClean)) {
        // No obstacles and nothing left of an old route: straight there, and the agent itself
        // need not be read.
        remaining = length(target - at);
        toTarget = remaining;
        st.toEnd = remaining;
    } else {
        NavAgent& a = *agents_[i];
        target = route(a, at, world.time().frameCount, searches);
        if (planner_.empty())
            s.flags |= kRouteClean;
        else
            s.flags &= ~kRouteClean;
        Vec2 from = at;
        remaining = 0;
        for (const Vec2& corner : a.corners_) {
            remaining += length(corner - from);
            from = corner;
        }
        remaining += length(a.goal_ - from);
        if (a.corners_.empty())
            st.toEnd = remaining;
    }
    st.remaining = remaining;
    if (remaining <= s.stoppingDistance) {
        b.flags |= kThere;
        return;
    }
    const Vec2 to = target - at;
    const float len = toTarget >= 0 ? toTarget : length(to);
    if (len > 1e-6f) {
        b.dirX = to.x / len;
        b.dirZ = to.y / len;
    }
    // Brakes so as to come to rest on the stopping distance.
    const float gap = remaining - s.stoppingDistance;
    const float brake2 = 2.0f * s.acceleration * gap;
    st.desiredSpeed = brake2 >= s.speed * s.speed ? s.speed : std::sqrt(brake2);
    if (st.desiredSpeed > 0)
        b.flags |= kMoving;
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

Vec2 NavigationSystem::move(std::size_t k, float dt, float maxRadius) {
    const Near& b = gridNear_[k];
    const std::size_t i = b.index;
    Agent& s = state_[i];
    const Step& st = steps_[i];
    const Vec2 p = gridAt_[k];
    const bool hasDestination = (b.flags & kHasDestination) != 0;
    const Vec2 dir(b.dirX, b.dirZ);
    const Vec2 right(dir.y, -dir.x);
    float desiredSpeed = st.desiredSpeed;

    Vec2 push(0.0f);
    float side = 0;
    std::uint8_t arrival = (b.flags & kThere) ? 0 : NavAgent::kWalking;
    bool crowded = false;  // touching one bound for the same destination
    // Who it touches, kept while it wants to walk, in case the crowd holds it up.
    Touch touches[kMaxContacts];
    std::size_t touchCount = 0;
    if (maxRadius > 0) {
        const float query = (b.radius + maxRadius) * kLookAhead;
        const float query2 = query * query;
        const Vec2* at = gridAt_.data();
        const Near* nearBy = gridNear_.data();
        const auto meet = [&](std::uint32_t slot, float dx, float dz, float d2)
            __attribute__((always_inline)) {
            const Near& o = nearBy[slot];
            const float reach = b.radius + o.radius;
            if (!(reach > 0))
                return;
            const float reach2 = reach * reach;
            // Everything below needs it closer: pushing and touching within a reach (and the
            // slack), stepping aside within kLookAhead reaches ahead and one across.
            if (d2 >= kMeetReach2 * reach2)
                return;
            const bool touching = d2 < reach2 * (kTouchSlack * kTouchSlack);
            if (d2 < reach2) {
                const float d = std::sqrt(d2);
                const Vec2 away = d > 1e-5f ? Vec2(dx, dz) / d : splitDirection(i, o.index);
                const float share = (o.flags & kStopped) ? 1.0f : 0.5f;
                push += away * ((reach - d) * share);
            }
            if (touching && desiredSpeed > 0) {
                if (touchCount < kMaxContacts)
                    touches[touchCount] = Touch{Vec2(dx, dz), d2, o.index};
                ++touchCount;
            }
            if (arrival != 0 && hasDestination && (o.flags & kHasDestination) && touching) {
                const float ddx = b.destX - o.destX;
                const float ddz = b.destZ - o.destZ;
                if (ddx * ddx + ddz * ddz < reach2) {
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
                    const bool inTheWay = (o.flags & kStopped) || !(o.flags & kMoving) ||
                                          o.dirX * dir.x + o.dirZ * dir.y < 0.5f;
                    if (inTheWay && std::abs(lateral) < reach) {
                        // Passes on the side away from it; dead ahead, on the right.
                        const float weight = 1.0f - ahead / (reach * kLookAhead);
                        side += lateral > 1e-4f ? -weight : weight;
                    }
                }
            }
        };
        // Most of those in the cells are out of reach: that test alone runs over each run.
        const float px = p.x;
        const float pz = p.y;
        const std::uint32_t self = static_cast<std::uint32_t>(k);
        grid_.forEachRunNear(
            px, pz,
            query, [&](std::uint32_t begin, std::uint32_t end) __attribute__((always_inline)) {
                for (std::uint32_t slot = begin; slot < end; ++slot) {
                    const float dx = px - at[slot].x;
                    const float dz = pz - at[slot].y;
                    const float d2 = dx * dx + dz * dz;
                    if (d2 < query2 && slot != self)
                        meet(slot, dx, dz, d2);
                }
            });
    }
    // Held up for a while by others bound for the same place, near it: as good as there. Without
    // this a ring of agents closing on one point would shove for ever.
    if (arrival != 0 && crowded && (st.blocked >= kStallSteps || b.arrival == 0) &&
        st.remaining <= st.stoppingDistance + kCrowdReach * 2.0f * b.radius) {
        arrival = 0;
    }
    Vec2 desired = dir * desiredSpeed;
    if (arrival != NavAgent::kWalking && desiredSpeed > 0) {
        // Counted as arrived by the crowd, but not within its own stopping distance: it still
        // works its way round the ones in front, and stands only where it cannot get closer.
        const float toTarget = st.toEnd >= 0 ? st.toEnd : st.remaining;
        Vec2 slide(0.0f);
        Contact contacts[kMaxContacts];
        const std::size_t count = std::min(touchCount, kMaxContacts);
        for (std::size_t c = 0; c < count; ++c) {
            const Touch& t = touches[c];
            const float d = std::sqrt(t.distance2);
            contacts[c].normal = d > 1e-5f ? t.offset / d : splitDirection(i, t.other);
            contacts[c].distance = d;
        }
        if (touchCount <= kMaxContacts && slideRound(dir, toTarget, contacts, count, slide))
            desired = slide * desiredSpeed;
        else
            desiredSpeed = 0;
        side = 0;
    } else if (arrival != NavAgent::kWalking) {
        desiredSpeed = 0;
    }
    if (desiredSpeed == 0)
        desired = Vec2(0.0f);
    if (desiredSpeed > 0 && side != 0) {
        const Vec2 steer = dir + right * std::clamp(side, -1.0f, 1.0f);
        desired = steer * (desiredSpeed / length(steer));
    }
    // Lengths are compared squared and taken only where needed: most agents walk on steadily.
    Vec2 v(st.vx, st.vz);
    const Vec2 dv = desired - v;
    const float dv2 = dot(dv, dv);
    const float maxDv = st.acceleration * dt;
    v = dv2 > maxDv * maxDv ? v + dv * (maxDv / std::sqrt(dv2)) : desired;
    Vec2 stepMove = v * dt;
    if (st.toEnd >= 0) {
        // Never walks past the destination.
        const float step2 = dot(stepMove, stepMove);
        if (step2 > st.toEnd * st.toEnd && step2 > 0) {
            stepMove *= st.toEnd / std::sqrt(step2);
            v = stepMove / dt;
        }
    }
    push *= kPushRelax;
    const float push2 = dot(push, push);
    const float maxPush = std::max(b.radius * 0.5f, 0.01f);
    if (push2 > maxPush * maxPush)
        push *= maxPush / std::sqrt(push2);
    // Pushed back by others, it goes only as fast as it gets on.
    bool blocked = false;
    const float v2 = dot(v, v);
    if (v2 > 0) {
        // How far it got along its velocity, in lengths of that velocity squared.
        const float made = dot((stepMove + push) / dt, v);
        if (made < v2) {
            v *= std::max(made, 0.0f) / v2;
            blocked = desiredSpeed > 0 && made < 0.5f * v2;
        }
    }
    s.blocked = blocked ? static_cast<std::uint8_t>(std::min(st.blocked + 1, 255)) : 0;
    s.vx = v.x;
    s.vz = v.y;
    s.arrival = arrival;

    const float speed2 = v.x * v.x + v.y * v.y;
    if (desiredSpeed > 0 && st.angularSpeed > 0 && speed2 > 1e-6f) {
        // Turned as the object is written back, where its rotation is at hand.
        Placed& out = placed_[i];
        out.angularSpeed = st.angularSpeed;
        out.changed |= kPlacedTurned;
    }
    return p + stepMove + push;
}

}  // namespace sl

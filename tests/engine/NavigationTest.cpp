/*
 * Walks NavAgents through a stepped World and checks where they end up, how fast they move and
 * which way they face. The fixture's agent() and box() place agents and obstacles, seconds() runs
 * the simulation, and distances are measured on the ground plane because agents keep their own
 * height. Tests that run several cases in one world destroy their objects and step one more frame
 * after each case, since destruction waits for the end of a frame and leftovers would get in the
 * way of the next case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/NavigationSystem.h"

namespace sl::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Distance in the xz plane; the difference in height is left out on purpose.
float ground(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Heading in degrees from +z towards +x: facing +z gives 0, +x gives 90 and -x gives -90.
float yawOf(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

class Navigation : public ::testing::Test, public TestWorld {
public:
    // Names count up from "agent1", and the test of logged errors relies on that first name.
    NavAgent& agent(Vec3 at, float stoppingDistance = 0) {
        GameObject& o = world.createObject("agent" + std::to_string(++made_));
        o.transform().setPosition(at);
        NavAgent& a = o.addComponent<NavAgent>();
        a.setStoppingDistance(stoppingDistance);
        return a;
    }
    // The size is set after the component has been added, so the obstacle must take up a change
    // made after its creation.
    NavObstacle& box(Vec3 at, Vec3 size, float yaw = 0) {
        GameObject& o = world.createObject("box");
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, yaw, 0});
        NavObstacle& b = o.addComponent<NavObstacle>();
        b.size = size;
        return b;
    }
    // Rounds to the nearest whole frame: 0.25 s is 15 frames, where cutting off the fraction could
    // lose one to float error.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    static Vec3 at(const NavAgent& a) { return a.transform().position(); }

private:
    int made_ = 0;
};

TEST_F(Navigation, ArrivesAndComesToRestWithinTheStoppingDistance) {
    struct Case {
        Vec3 start;
        Vec3 destination;
        float stoppingDistance;
    };
    // Destinations at another height than the start show that the height is neither walked nor
    // counted.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 0.0f},
        {{0, 1.5f, 0}, {0, 0, 12}, 2.5f},  // keeps its own height
        {{3, 0, -2}, {-8, 4, 6}, 4.5f},
    };
    for (const Case& c : cases) {
        NavAgent& a = agent(c.start, c.stoppingDistance);
        a.setDestination(c.destination);
        seconds(8);
        SCOPED_TRACE(c.stoppingDistance);
        EXPECT_LE(a.remainingDistance(), c.stoppingDistance + 1e-3f);
        // The agent has to stop at the edge of its stopping distance, not walk on to the
        // destination. For a stopping distance of 0 this bound is negative and the check above
        // does the work.
        EXPECT_GT(a.remainingDistance(), c.stoppingDistance - 0.3f);  // braked, not overshot
        EXPECT_NEAR(a.remainingDistance(), ground(at(a), c.destination), 1e-4f);
        EXPECT_LT(glm::length(a.velocity()), 1e-4f);
        EXPECT_FLOAT_EQ(at(a).y, c.start.y);
        world.destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(Navigation, StoppedAgentStaysPutUntilResumed) {
    NavAgent& a = agent({0, 0, 0});
    a.setDestination({10, 0, 0});
    seconds(1);
    // Makes sure the agent is really walking, otherwise the zero velocity below would prove
    // nothing.
    ASSERT_GT(glm::length(a.velocity()), 1.0f);
    a.setStopped(true);
    // Stopping takes effect within the call: no frame has run, and there is no braking distance.
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    const Vec3 held = at(a);
    a.setDestination({-10, 0, 5});  // does not clear the flag
    seconds(2);
    EXPECT_TRUE(a.isStopped());
    EXPECT_EQ(at(a), held);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));

    a.setStopped(false);
    seconds(8);
    // The destination given while the agent was stopped was kept, and it replaces the first one.
    EXPECT_LT(ground(at(a), {-10, 0, 5}), 1e-3f);
}

TEST_F(Navigation, VelocityAndRemainingDistanceFollowTheWalk) {
    NavAgent& a = agent({0, 0, 0});
    a.setSpeed(4);
    a.setAcceleration(8);
    a.setDestination({20, 5, 0});
    EXPECT_TRUE(a.hasPath());
    EXPECT_FLOAT_EQ(a.remainingDistance(), 20.0f);  // on the ground: the height does not count
    frames(1);
    // Starting from rest, one frame at an acceleration of 8 gives 8/60, about 0.13.
    EXPECT_NEAR(glm::length(a.velocity()), 8 * kFrame, 1e-4f);  // speeding up
    seconds(1);
    // Reaching speed 4 at 8 per second takes half a second, so after a full second the agent is
    // cruising.
    EXPECT_NEAR(a.velocity().x, 4, 1e-4f);
    EXPECT_NEAR(a.velocity().z, 0, 1e-4f);
    const float before = a.remainingDistance();
    EXPECT_NEAR(before, 20 - at(a).x, 1e-4f);
    frames(1);
    // At full speed one frame brings the agent nearer by 4/60, about 0.067.
    EXPECT_NEAR(before - a.remainingDistance(), 4 * kFrame, 1e-4f);
}

TEST_F(Navigation, TurnsAtItsAngularSpeedToFaceWhereItGoes) {
    struct Case {
        Vec3 destination;
        float angularSpeed;
        float yawAfterQuarterSecond;  // starting from facing +z
        float finalYaw;
    };
    // At 120 degrees per second a quarter second turns the agent by 30. At 360 it could turn by 90
    // but needs just 45, so it must already have stopped turning on the exact heading.
    const Case cases[] = {
        {{30, 0, 0}, 120, 30, 90},
        {{-30, 0, 0}, 120, -30, -90},
        {{30, 0, 30}, 360, 45, 45},
    };
    for (const Case& c : cases) {
        NavAgent& a = agent({0, 0, 0});
        a.setAngularSpeed(c.angularSpeed);
        a.setDestination(c.destination);
        seconds(0.25f);
        SCOPED_TRACE(c.finalYaw);
        EXPECT_NEAR(yawOf(a.transform()), c.yawAfterQuarterSecond, 0.5f);
        // The 60 degrees left in the slower cases take another half second, so this leaves time to
        // spare.
        seconds(1.5f);
        EXPECT_NEAR(yawOf(a.transform()), c.finalYaw, 0.5f);
        world.destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(Navigation, AgentsSentToOnePointSettleApart) {
    for (int count : {2, 12, 40}) {
        std::vector<NavAgent*> crowd;
        for (int i = 0; i < count; ++i) {
            // Spreads the starting points evenly over a circle of radius 8 around the common
            // destination, so the agents close in from all sides.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            crowd.push_back(&agent({8 * std::cos(angle), 0, 8 * std::sin(angle)}));
            crowd.back()->setDestination({0, 0, 0});
        }
        seconds(10);
        SCOPED_TRACE(count);
        float nearest = std::numeric_limits<float>::infinity();
        for (int i = 0; i < count; ++i) {
            // The allowed distance grows with the crowd, 1 unit for 2 agents and 20 for 40,
            // because they cannot all stand on the one point.
            EXPECT_LT(ground(at(*crowd[i]), {0, 0, 0}), 0.5f * static_cast<float>(count));
            EXPECT_LT(glm::length(crowd[i]->velocity()), 0.05f);
            for (int j = i + 1; j < count; ++j)
                nearest = std::min(nearest, ground(at(*crowd[i]), at(*crowd[j])));
        }
        // Touching agents are 1 apart, so the limit accepts a slight overlap of 0.2.
        EXPECT_GT(nearest, 0.8f);  // two radii of 0.5 each
        for (NavAgent* a : crowd)
            world.destroy(a->gameObject());
        frames(1);
    }
}

TEST_F(Navigation, OneHeldUpByAnArrivedFriendGoesRoundItToItsStoppingDistance) {
    // A unit closing on a target finds a friend already there, between them: touching it must
    // not count as arrived while the target is still beyond its own stopping distance.
    struct Case {
        float offset;  // across the line from the friend to the target
    };
    // An offset of 0 puts friend, newcomer and target on one line, where neither way round is
    // shorter.
    const Case cases[] = {{0}, {0.3f}, {-0.6f}};
    const Vec3 target(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Stands 1 from the target with a stopping distance of 1.5, so it has arrived without
        // moving.
        NavAgent& friendThere = agent({1, 0, 0}, 1.5f);
        friendThere.setDestination(target);
        // Coming to rest against the friend would leave this agent about 2 from the target (1 plus
        // two radii of 0.5), beyond its own 1.2. It therefore has to go round.
        NavAgent& late = agent({6, 0, c.offset}, 1.2f);
        late.setDestination(target);
        seconds(10);
        EXPECT_LE(late.remainingDistance(), late.stoppingDistance() + 0.05f);
        EXPECT_LT(glm::length(late.velocity()), 0.05f);
        EXPECT_GT(ground(at(late), at(friendThere)), 0.9f);
        // The friend may be nudged a little but must not be pushed out of the way.
        EXPECT_LT(ground(at(friendThere), {1, 0, 0}), 0.5f);
        world.destroy(friendThere.gameObject());
        world.destroy(late.gameObject());
        frames(1);
    }
}

TEST_F(Navigation, WalksAroundAnObstacleToTheFarSide) {
    struct Case {
        float yaw;
        Vec3 destination;
        float reachable;  // how near it can come
    };
    // For the destination at the box centre, the nearest the agent can come is half the width of 4
    // plus its radius of 0.5, which is 2.5.
    const Case cases[] = {
        {0, {20, 0, 0}, 0},
        {30, {20, 0, 1}, 0},
        {0, {10, 0, 0}, 2.5f},  // inside the box: it waits at the wall
    };
    for (const Case& c : cases) {
        NavObstacle& wall = box({10, 0, 0}, {4, 3, 10}, c.yaw);
        NavAgent& a = agent({0, 0, 0});
        a.setDestination(c.destination);
        SCOPED_TRACE(c.yaw);
        frames(1);
        // Where reachable is 0, this says that the remaining distance follows the way round the
        // wall and is longer than the straight line through it.
        EXPECT_GT(a.remainingDistance(), ground(at(a), c.destination) + c.reachable);
        bool entered = false;
        for (int f = 0; f < 20 * 60; ++f) {
            frames(1);
            // In the box's own axes the turned wall can be tested like the straight one: half
            // sizes 2 and 5, plus the radius of 0.5 less 0.05 of tolerance. Checking after every
            // frame catches an agent that cuts a corner and comes out again.
            const Vec3 local = wall.transform().inverseTransformPoint(at(a));
            entered |= std::abs(local.x) < 2 + 0.45f && std::abs(local.z) < 5 + 0.45f;
        }
        EXPECT_FALSE(entered);
        EXPECT_LT(ground(at(a), c.destination), c.reachable + 0.6f);
        EXPECT_LT(glm::length(a.velocity()), 1e-3f);
        world.destroy(a.gameObject());
        world.destroy(wall.gameObject());
        frames(1);
    }
}

TEST_F(Navigation, OthersWalkRoundAStoppedAgentThatHoldsItsGround) {
    // Stands in the middle of the walker's straight line, so the walker cannot arrive without
    // going round.
    NavAgent& post = agent({5, 0, 0});
    post.setStopped(true);
    NavAgent& walker = agent({0, 0, 0});
    walker.setDestination({10, 0, 0});
    seconds(8);
    // Exact equality: a stopped agent may not be shifted at all, not even by the one squeezing
    // past.
    EXPECT_EQ(at(post), Vec3(5, 0, 0));
    EXPECT_LT(ground(at(walker), {10, 0, 0}), 1e-3f);
}

TEST_F(Navigation, ADisabledAgentHoldsItsPlaceAndWalksOnWhenEnabledAgain) {
    NavAgent& first = agent({0, 0, 0});
    NavAgent& second = agent({0, 0, 4});
    first.setDestination({10, 0, 0});
    second.setDestination({10, 0, 4});
    seconds(1);
    const Vec3 left = at(first);
    const Vec3 velocity = first.velocity();
    first.setEnabled(false);
    seconds(1);
    EXPECT_EQ(at(first), left);
    EXPECT_EQ(first.velocity(), velocity);  // as it was when it left
    // The disabled agent has left the system, and the other one walks on alone.
    EXPECT_EQ(world.system<NavigationSystem>().agentCount(), 1u);
    first.setSpeed(2);  // changed while away
    first.setEnabled(true);
    seconds(1);
    // The speed set while the agent was disabled has to be in force once it is back, together with
    // its old destination.
    EXPECT_NEAR(glm::length(first.velocity()), 2.0f, 1e-3f);
    seconds(8);
    EXPECT_LT(ground(at(first), {10, 0, 0}), 1e-3f);
    EXPECT_LT(ground(at(second), {10, 0, 4}), 1e-3f);
}

TEST_F(Navigation, TimeScaleZeroFreezesAgents) {
    NavAgent& a = agent({0, 0, 0});
    a.setDestination({0, 0, -20});
    seconds(1);
    const Vec3 position = at(a);
    const Quat rotation = a.transform().rotation();
    const Vec3 velocity = a.velocity();
    world.time().timeScale = 0;
    seconds(1);
    // Exact comparisons, since a frame of zero length must not add even rounding error.
    EXPECT_EQ(at(a), position);
    EXPECT_EQ(a.transform().rotation(), rotation);
    EXPECT_EQ(a.velocity(), velocity);
    world.time().timeScale = 1;
    frames(1);
    // The velocity survived the pause, so the first frame afterwards already moves the agent
    // towards -z.
    EXPECT_LT(at(a).z, position.z);
}

TEST_F(Navigation, BadValuesAreLoggedAndIgnored) {
    std::vector<std::string> errors;
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    NavAgent& a = agent({1, 0, 1}, 2);
    a.setDestination({5, 0, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One misuse: the function hands value to one setter, and what is also the word that the error
    // message must contain. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Case {
        const char* what;
        void (*misuse)(NavAgent&, float);
        float value;
    };
    const Case cases[] = {
        {"destination",
         [](NavAgent& x, float v) {
             x.setDestination({v, 0, 0});
         },
         nan},
        {"warp",
         [](NavAgent& x, float v) {
             x.warp({0, 0, v});
         },
         inf},
        {"speed", [](NavAgent& x, float v) { x.setSpeed(v); }, -1},
        {"acceleration", [](NavAgent& x, float v) { x.setAcceleration(v); }, nan},
        {"angularSpeed", [](NavAgent& x, float v) { x.setAngularSpeed(v); }, -90},
        {"stoppingDistance", [](NavAgent& x, float v) { x.setStoppingDistance(v); }, -2},
        {"radius", [](NavAgent& x, float v) { x.setRadius(v); }, inf},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.misuse(a, c.value);
        // One error per bad call, neither silence nor a repeated report.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("NavAgent on \"agent1\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.what), std::string::npos) << errors[0];
    }
    // Every rejected value leaves the one before it in place, including the destination and
    // stopping distance set at the start.
    EXPECT_EQ(a.destination(), Vec3(5, 0, 5));
    EXPECT_EQ(at(a), Vec3(1, 0, 1));
    EXPECT_EQ(a.speed(), NavAgent::kDefaultSpeed);
    EXPECT_EQ(a.acceleration(), NavAgent::kDefaultAcceleration);
    EXPECT_EQ(a.angularSpeed(), NavAgent::kDefaultAngularSpeed);
    EXPECT_EQ(a.stoppingDistance(), 2);
    EXPECT_EQ(a.radius(), NavAgent::kDefaultRadius);
    // The agent must still be able to walk after all the misuse. It starts about 5.66 from its
    // destination and stops at 2, so some 3.66 are left to cover.
    seconds(4);
    EXPECT_LE(a.remainingDistance(), 2 + 1e-3f);
}

TEST_F(Navigation, FieldsComeFromDataAndNegativeOnesFallBackToDefaults) {
    // The type has to be registered before the template is instantiated, because the data refers
    // to it by name.
    world.types().add<NavAgent>();
    std::vector<std::string> errors;
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    const Template unit("Units/Test", {nlohmann::json::parse(R"({
        "name": "unit",
        "components": [{"type": "NavAgent", "speed": 6, "acceleration": -3, "angularSpeed": 200,
                        "stoppingDistance": 1.5, "radius": 0.8, "height": 3}]})")});
    GameObject* o = world.instantiate(unit, Vec3(0.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    const NavAgent* a = o->getComponent<NavAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->speed(), 6);
    // A negative field is replaced by its default and reported once, while the good fields beside
    // it keep their values from the data.
    EXPECT_EQ(a->acceleration(), NavAgent::kDefaultAcceleration);
    EXPECT_EQ(a->angularSpeed(), 200);
    EXPECT_EQ(a->stoppingDistance(), 1.5f);
    EXPECT_EQ(a->radius(), 0.8f);
    EXPECT_EQ(a->height(), 3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("acceleration"), std::string::npos) << errors[0];
}

TEST_F(Navigation, SameInputsGiveTheSameWalk) {
    // Each run builds a world of its own, so nothing carries over from the first walk to the
    // second.
    auto run = [](std::vector<Vec3>& out) {
        World w(WorldOptions{testAssets(), 1});
        World::Scope scope(w);
        w.log().setStderrEnabled(false);
        // The step length comes from here, which is why step() can be called with 0 below, and
        // real time has no influence.
        w.time().fixedStep = kFrame;
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 40; ++i) {
            GameObject& o = w.createObject("a");
            // Rows of five, 1 apart, so the agents start out just touching.
            o.transform().setPosition({static_cast<float>(i % 5), 0, static_cast<float>(i / 5)});
            agents.push_back(&o.addComponent<NavAgent>());
            // Odd and even agents head for opposite sides, so they have to push past each other
            // and the rock. That makes the result sensitive to the order in which agents are
            // handled.
            agents.back()->setDestination({i % 2 ? 12.0f : -12.0f, 0, 3});
        }
        w.createObject("rock").addComponent<NavObstacle>().size = {2, 2, 2};
        for (int f = 0; f < 240; ++f)
            w.step(0);
        for (NavAgent* a : agents)
            out.push_back(a->transform().position());
    };
    std::vector<Vec3> first;
    std::vector<Vec3> second;
    run(first);
    run(second);
    // Compared without tolerance: after 240 frames even a tiny difference in order or rounding
    // would show.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace sl::test

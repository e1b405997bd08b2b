#include <cmath>

#include "PresentationFixture.h"
#include "engine/InputSystem.h"
#include "engine/ScriptedInput.h"
#include "presentation/Inertia.h"

namespace sl::test {
namespace {

// A 1000 x 1000 pixel screen; the markers sit at x 0 and 300, so x 100..200 is clear of both
// end zones. The rig carries Inertia itself.
class InertiaTest : public PresentationTest {
protected:
    ScriptedInput script;
    GameObject& rig = world.createObject("Rig");
    Inertia* inertia = nullptr;

    InertiaTest() {
        world.screen().width = 1000;
        world.screen().height = 1000;
        world.system<InputSystem>().setSource(&script);
        GameObject& min = world.createObject("Min");
        GameObject& max = world.createObject("Max");
        max.transform().setPosition({300, 0, 0});
        rig.transform().setPosition({150, 2, 3});
        inertia = &make<Inertia>(rig, [&](Inertia& i) {
            i.refObject = ObjectRef(&rig);
            i._minXPos = ObjectRef(&min);
            i._maxXPos = ObjectRef(&max);
            i.inputMode = InertiaInputMode::Touch;
            i.lerpSpeed = 2;
        });
    }

    float x() const { return rig.transform().position().x; }
    // Runs the frame and tells how far the rig moved in it.
    float step() {
        const float before = x();
        frames(1);
        return x() - before;
    }
    void runScript() {
        while (!script.done())
            frames(1);
    }
    // Finger down at from, one move per entry of moves, then up where it last was.
    void swipe(Vec2 from, std::vector<Vec2> moves) {
        script.then([=](InputSource& s) { s.touch(0, from); });
        Vec2 at = from;
        for (Vec2 m : moves) {
            at += m;
            script.then([=](InputSource& s) { s.touch(0, at); });
        }
        script.then([](InputSource& s) { s.releaseTouch(0); });
    }
};

TEST_F(InertiaTest, PublishesTheNewestInstance) {
    EXPECT_EQ(Inertia::Instance.get(), inertia);
    EXPECT_FALSE(inertia->dragging);
}

struct AreaCase {
    Vec2 start;
    bool moves;
};

TEST_F(InertiaTest, OnlySwipesStartingInTheActiveAreaMoveTheView) {
    const std::vector<AreaCase> cases = {
        {{500, 500}, true},  {{101, 849}, true},  {{50, 500}, false},
        {{100, 500}, false}, {{500, 850}, false}, {{500, 950}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << ", " << c.start.y);
        rig.transform().setPosition({150, 2, 3});
        inertia->speed = inertia->avgSpeed = Vec3(0);
        swipe(c.start, {{20, 0}, {20, 0}});
        runScript();
        EXPECT_EQ(x() != 150, c.moves);
        frames(120);
    }
}

TEST_F(InertiaTest, ViewMovesOppositeToTheFingerAtATenthOfAUnitPerPixel) {
    const std::vector<Vec2> deltas = {{20, 0}, {-30, 5}, {7, -40}, {0, 60}};
    for (Vec2 d : deltas) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y);
        rig.transform().setPosition({150, 2, 3});
        script.then([](InputSource& s) { s.touch(0, {500, 400}); });
        script.then([=](InputSource& s) { s.touch(0, Vec2(500, 400) + d); });
        step();
        EXPECT_NEAR(step(), -0.1f * d.x, 1e-4f);
        // Only x moves the view.
        EXPECT_EQ(rig.transform().position().y, 2);
        EXPECT_EQ(rig.transform().position().z, 3);
        script.then([](InputSource& s) { s.releaseTouch(0); });
        frames(300);
    }
}

TEST_F(InertiaTest, ReleasedSwipeGlidesOnAndSlowsDown) {
    swipe({500, 400}, {{-20, 0}, {-20, 0}, {-20, 0}, {-20, 0}});
    runScript();  // the lift frame itself still carries the finger
    ASSERT_TRUE(inertia->dragging);
    const float released = inertia->avgSpeed.x;
    ASSERT_LT(released, 0);
    const float dt = kFrame;
    float move = step();
    EXPECT_FALSE(inertia->dragging);
    EXPECT_NEAR(move, -0.1f * released * (1 - dt), 1e-4f);
    for (int i = 0; i < 30; ++i) {
        const float next = step();
        EXPECT_GT(next, 0);
        EXPECT_NEAR(next, move * (1 - dt), 1e-4f);
        move = next;
    }
}

TEST_F(InertiaTest, NearEitherEndAReleasedSwipeBarelyGlides) {
    struct Glide {
        float releasedAt;  // avgSpeed.x when the finger lifts
        float distance;
    };
    auto glide = [&](float startX) {
        rig.transform().setPosition({startX, 0, 0});
        inertia->speed = inertia->avgSpeed = Vec3(0);
        script.then([](InputSource& s) { s.touch(0, {500, 400}); });
        for (int i = 1; i <= 4; ++i)
            script.then([=](InputSource& s) { s.touch(0, {500.0f - 20 * i, 400}); });
        // The finger still moves in the frame it lifts.
        script.then([](InputSource& s) {
            s.touch(0, {400, 400});
            s.releaseTouch(0);
        });
        runScript();
        const Glide g{inertia->avgSpeed.x, x()};
        frames(600);
        return Glide{g.releasedAt, std::abs(x() - g.distance)};
    };
    const Glide middle = glide(150);
    // Each swipe frame there starts the average again, so only the last delta times the frame
    // time is left to glide with.
    const float lastOnly = -20 * kFrame;
    const float lastOnlyDistance = 0.1f * 20 * kFrame * (1 - kFrame) / kFrame;
    for (float start : {50.0f, 250.0f}) {
        SCOPED_TRACE(start);
        const Glide nearEnd = glide(start);
        EXPECT_NEAR(nearEnd.releasedAt, lastOnly, 1e-5f);
        EXPECT_NEAR(nearEnd.distance, lastOnlyDistance, 1e-2f);
        EXPECT_GT(middle.distance, 3 * nearEnd.distance);
    }
    EXPECT_LT(middle.releasedAt, 3 * lastOnly);
}

struct SnapCase {
    float startX;
    float speedX;
    float expectedX;  // after one frame without touches
};

TEST_F(InertiaTest, ObjectPastAMarkerSnapsBackOnlyWhenTheSpeedPointsFurtherOut) {
    const std::vector<SnapCase> cases = {
        {-5, 10, 0},      // past the player end, heading out: onto the marker
        {305, -10, 300},  // past the enemy end, heading out
        {-5, -10, -5},    // heading back in, but the look-ahead is still outside: no move
        {305, 10, 305},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startX << " at " << c.speedX);
        rig.transform().setPosition({c.startX, 2, 3});
        inertia->speed = Vec3(c.speedX, 0, 0);
        inertia->avgSpeed = Vec3(c.speedX, 0, 0);
        frames(1);
        expectNear(rig.transform().position(), {c.expectedX, 2, 3});
        const bool snapped = c.expectedX != c.startX;
        EXPECT_EQ(inertia->speed.x == 0, snapped);
        EXPECT_EQ(inertia->avgSpeed == Vec3(0), snapped);
    }
}

TEST_F(InertiaTest, GlideTowardsAMarkerStopsInFrontOfIt) {
    rig.transform().setPosition({1, 0, 0});
    inertia->speed = Vec3(50, 0, 0);  // 5 units a frame towards the player end
    for (int i = 0; i < 600; ++i) {
        frames(1);
        ASSERT_GT(x(), 0);
    }
    // It held still while the step was too long, then crept on as the glide slowed.
    EXPECT_LT(x(), 1);
}

TEST_F(InertiaTest, FingerMovingIntoTheTopBandReleasesAndTheViewGlidesOn) {
    script.then([](InputSource& s) { s.touch(0, {500, 500}); });
    for (float y : {560.0f, 620.0f, 680.0f, 900.0f})
        script.then([=](InputSource& s) { s.touch(0, {470, y}); });
    frames(4);
    ASSERT_TRUE(inertia->dragging);
    const float glideFrom = inertia->avgSpeed.x;
    frames(1);
    EXPECT_FALSE(inertia->dragging);
    EXPECT_NEAR(inertia->speed.x, glideFrom * (1 - kFrame), 1e-4f);
    // The finger is still down up there, yet the view keeps gliding.
    EXPECT_GT(step(), 0);
}

TEST_F(InertiaTest, SecondFingerHaltsTheSwipeWithoutReleasingIt) {
    script.then([](InputSource& s) { s.touch(0, {500, 400}); });
    script.then([](InputSource& s) { s.touch(0, {480, 400}); });
    script.then([](InputSource& s) {
        s.touch(0, {460, 400});
        s.touch(1, {700, 400});
    });
    for (int i = 0; i < 3; ++i)
        script.then([=](InputSource& s) { s.touch(0, {440.0f - 20 * i, 400}); });
    frames(2);
    const Vec3 heldSpeed = inertia->speed;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        EXPECT_TRUE(inertia->dragging);
    }
    // The finger deltas no longer drive it: it only decays.
    EXPECT_NEAR(inertia->speed.x, heldSpeed.x * std::pow(1 - kFrame, 4.0f), 1e-3f);
}

struct MarginCase {
    float x;
    bool nearPlayer;
    bool nearEnemy;
};

TEST_F(InertiaTest, CastleMarginsDifferAtTheTwoEnds) {
    const std::vector<MarginCase> cases = {
        {9.9f, true, false}, {10, false, false},    {150, false, false},
        {293, false, false}, {293.1f, false, true}, {-50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        rig.transform().setPosition({c.x, 0, 0});
        EXPECT_EQ(inertia->CameraNearPlayerCastle(), c.nearPlayer);
        EXPECT_EQ(inertia->CameraNearEnemyCastle(), c.nearEnemy);
    }
}

TEST_F(InertiaTest, BoundsAreTestedOnItsOwnObjectWhileTheRigMoves) {
    // Inertia sits on a child of the rig: the rig moves, the child's x decides.
    GameObject& parentRig = world.createObject("Parent rig");
    GameObject& child = world.createObject("Child", &parentRig.transform());
    child.transform().setLocalPosition({295, 0, 0});
    auto& inner = make<Inertia>(child, [&](Inertia& i) {
        i.refObject = ObjectRef(&parentRig);
        i._minXPos = inertia->_minXPos;
        i._maxXPos = inertia->_maxXPos;
        i.inputMode = InertiaInputMode::Touch;
    });
    EXPECT_TRUE(inner.CameraNearEnemyCastle());
    inner.speed = Vec3(-20, 0, 0);  // 2 units a frame towards the enemy end
    frames(1);
    EXPECT_GT(parentRig.transform().position().x, 1.9f);
    frames(10);
    // Never carried past the marker by its own look-ahead.
    EXPECT_LT(child.transform().position().x, 300);
}

class InertiaMouse : public InertiaTest {
protected:
    InertiaMouse() { inertia->inputMode = InertiaInputMode::Mouse; }
};

TEST_F(InertiaMouse, DragMovesTheViewATenthOfAUnitPerPixelAndGlidesAfter) {
    script.then([](InputSource& s) { s.movePointer({500, 400}); });
    script.then([](InputSource& s) { s.setMouseButton(0, true); });
    script.then([](InputSource& s) { s.movePointer({530, 400}); });
    script.then([](InputSource& s) { s.movePointer({560, 400}); });
    script.then([](InputSource& s) { s.setMouseButton(0, false); });
    step();
    EXPECT_NEAR(step(), 0, 1e-6f);
    EXPECT_TRUE(inertia->dragging);
    EXPECT_NEAR(step(), -3, 1e-4f);
    EXPECT_NEAR(step(), -3, 1e-4f);
    // Lifting the button stops the drag; the last speed decays at lerpSpeed per second.
    const float last = inertia->speed.x;
    const float glide = step();
    EXPECT_FALSE(inertia->dragging);
    EXPECT_NEAR(glide, -last * (1 - 2 * kFrame), 1e-4f);
    EXPECT_LT(step(), 0);
}

TEST_F(InertiaMouse, StopsAtTheMarkersWithoutSnapping) {
    rig.transform().setPosition({-5, 0, 0});
    inertia->speed = Vec3(10, 0, 0);
    frames(1);
    EXPECT_EQ(x(), -5);
    EXPECT_EQ(inertia->speed.x, 0);
    inertia->speed = Vec3(-10, 0, 0);
    frames(1);
    EXPECT_GT(x(), -5);
}

TEST_F(InertiaTest, AutomaticModeTakesTheMouseOnlyWhereThereIsOne) {
    inertia->inputMode = InertiaInputMode::Auto;
    script.then([](InputSource& s) { s.touch(0, {500, 400}); });
    frames(1);
    EXPECT_FALSE(inertia->usesMouseMode());
    script.then([](InputSource& s) { s.movePointer({500, 400}); });
    frames(1);
    EXPECT_TRUE(inertia->usesMouseMode());
}

TEST_F(InertiaTest, MissingMarkersAreReportedOnceAndNothingMoves) {
    inertia->_minXPos.reset();
    inertia->speed = Vec3(-20, 0, 0);
    frames(5);
    EXPECT_EQ(x(), 150);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(inertia->CameraNearPlayerCastle());
}

}  // namespace
}  // namespace sl::test

/*
 * Sets up energy balls, castle pieces and arrows in the fixture's world, steps it a counted number
 * of frames, then compares lives, parents and surviving objects. Fields such as lives, owner or
 * velocity are written straight onto the components before the frames that use them. Objects that
 * may remove themselves are watched through an ObjectRef taken beforehand, because a raw pointer
 * cannot tell whether its object still exists. The expected numbers rest on the fixture's 1/60 s
 * frame and on units that stand still.
 */
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/CapsuleCollider.h"
#include "engine/PlaneCollider.h"
#include "engine/Rigidbody.h"
#include "units/Arrow.h"
#include "units/Castle.h"
#include "units/EnergyBall.h"
#include "units/ShootEnergyBall.h"
#include "units/archer.h"

namespace sl::test {
namespace {

// One unit kind and the lives a single ball may take from it, both ends included; 0 to 0 means the
// ball is used up without hurting the unit.
struct BallCase {
    const char* target;
    int least;
    int most;
    // GoogleTest finds this by argument-dependent lookup and names the unit when a case fails,
    // instead of dumping the struct's bytes.
    friend void PrintTo(const BallCase& c, std::ostream* os) { *os << c.target; }
};

class EnergyBalls : public UnitsTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(EnergyBalls, StrikeTheNearestEnemyForSevenToFourteenEachDraw) {
    const BallCase& c = GetParam();
    Character& target = spawn(c.target, Vec3(0, 0, 3), true);
    spawn("Goblin", Vec3(0, 0, 30), true);  // farther: never chosen
    // Thirty balls at no more than 28 each take at most 840, so the target outlives the loop and
    // stays the nearest enemy.
    target.lives = 10000;
    frames(1);
    for (int shot = 0; shot < 30; ++shot) {
        const float before = target.lives;
        GameObject* ball = world.instantiate("Game/EnergyBall", Vec3(0));
        ASSERT_NE(ball, nullptr);
        const ObjectRef handle(ball);
        // The ball must be gone before the next one starts, or its hit could be counted in the
        // following round.
        seconds(1);
        ASSERT_FALSE(handle.alive());
        const float lost = before - target.lives;
        EXPECT_GE(lost, c.least);
        EXPECT_LE(lost, c.most);
        EXPECT_EQ(lost, std::floor(lost));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnergyBalls,
                         ::testing::Values(BallCase{"Skeleton", 0, 0},
                                           BallCase{"UnarmedKnight", 7, 14},
                                           BallCase{"Giant", 7, 14}, BallCase{"Bot", 14, 28},
                                           BallCase{"BotAlien", 14, 28}));

// A TEST_F on the parameterised fixture runs once, outside the list of kinds, so its body must not
// call GetParam().
TEST_F(EnergyBalls, ABallWithoutTargetVanishesAndAShooterFiresEveryTwoSeconds) {
    GameObject& tower = world.createObject("Tower");
    tower.addComponent<ShootEnergyBall>();
    auto balls = [&] { return world.findObjectsOfType<EnergyBall>().size(); };
    seconds(1.9f);
    EXPECT_EQ(balls(), 0u);
    seconds(0.2f);
    // Nothing to strike: the ball removes itself on its first frame.
    EXPECT_EQ(balls(), 0u);
    // The live count cannot show a ball that is already gone, so shots are counted by their exact
    // log line. The lines accumulate: one after 2.1 s, two after 4.1 s.
    EXPECT_EQ(count("path = Game/EnergyBall"), 1u);
    seconds(2.0f);
    EXPECT_EQ(count("path = Game/EnergyBall"), 2u);
}

TEST_F(EnergyBalls, ABallKeepsItsFirstTargetAndGivesUpAfterTenSeconds) {
    Character& target = spawn("UnarmedKnight", Vec3(0, 0, 200), true);
    frames(1);
    GameObject* ball = world.instantiate("Game/EnergyBall", Vec3(0));
    const ObjectRef handle(ball);
    frames(1);
    // Added after the ball has run a frame and picked its target; a ball that chose again would
    // turn to this knight, 5 units away instead of 200.
    Character& nearer = spawn("UnarmedKnight", Vec3(0, 0, 5), true);
    seconds(5);
    ASSERT_TRUE(handle.alive());
    EXPECT_EQ(ball->getComponent<EnergyBall>()->currentTarget.get(), &target.gameObject());
    EXPECT_EQ(nearer.lives, nearer.startLives);
    // 1 + 300 + 306 frames make 607, about 10.1 s. The target's lives are still full afterwards,
    // so the ball timed out rather than struck.
    seconds(5.1f);
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(target.lives, target.startLives);
}

struct PieceCase {
    const char* name;
    const char* tag;
    float lives;
    bool victoryOnDestroy;
    bool destroyed;
    bool victory;
    // True when the rubble takes over the piece's 90 degree turn, false when it stays at 0. It is
    // read only if destroyed is set, so it has no effect in the 0.01 case.
    bool fractureTurned;
    friend void PrintTo(const PieceCase& c, std::ostream* os) {
        *os << c.name << " " << c.tag << " " << c.lives;
    }
};

class CastlePieces : public UnitsTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(CastlePieces, CrumbleAtZeroLives) {
    const PieceCase& c = GetParam();
    GameObject* piece =
        world.instantiate("Game/CastlePiece", Vec3(10, 0, 0), math::euler({0, 90, 0}));
    ASSERT_NE(piece, nullptr);
    piece->setName(c.name);
    piece->setTag(c.tag);
    Castle& castle = *piece->getComponent<Castle>();
    castle._victoryOnDestroy = c.victoryOnDestroy;
    // Zero itself is the edge: 0 and -40 crumble, while 0.01 leaves the piece standing.
    castle.lives = c.lives;
    const ObjectRef handle(piece);
    frames(1);
    EXPECT_EQ(handle.alive(), !c.destroyed);
    // In these cases victory takes a destroyed piece, the enemy tag and the flag together. The
    // 0.01 piece has tag and flag but stands, and the Player Castle pieces crumble with the flag
    // set, so none of them wins.
    EXPECT_EQ(Manager::victory, c.victory);
    GameObject* rubble = nullptr;
    GameObject* explosion = nullptr;
    for (GameObject* o : world.objects()) {
        if (o->name() == "Castle piece rubble")
            rubble = o;
        if (o->name() == "Explosion")
            explosion = o;
    }
    // Both effects must exist exactly when the piece crumbled. A mismatch ends the test here, so
    // neither pointer is null in the branch below.
    ASSERT_EQ(rubble != nullptr, c.destroyed);
    ASSERT_EQ(explosion != nullptr, c.destroyed);
    if (c.destroyed) {
        EXPECT_EQ(explosion->transform().position(), Vec3(10, 3, 0));
        const float turn = rubble->transform().eulerAngles().y;
        EXPECT_NEAR(turn, c.fractureTurned ? 90 : 0, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, CastlePieces,
    ::testing::Values(PieceCase{"Tower", "Enemy Castle", 0, false, true, false, true},
                      PieceCase{"Tower", "Enemy Castle", 0.01f, true, false, false, true},
                      PieceCase{"Tower", "Enemy Castle", -40, true, true, true, true},
                      PieceCase{"Castle gate", "Enemy Castle", 0, false, true, false, false},
                      PieceCase{"1", "Player Castle", 0, true, true, false, false},
                      PieceCase{"Keep", "Player Castle", 0, true, true, false, true}));

// An arrow in flight next to a target; the physics world reports the contact.
class Arrows : public UnitsTest {
protected:
    Arrow& shoot(Vec3 at, GameObject* owner) {
        GameObject* shot = world.instantiate("Game/Arrow", at);
        // A fatal ASSERT returns without a value and would not compile in a function that returns
        // a reference, hence EXPECT.
        EXPECT_NE(shot, nullptr);
        Arrow& arrow = *shot->getComponent<Arrow>();
        arrow.arrowOwner = ObjectRef(owner);
        shot->getComponent<Rigidbody>()->velocity = Vec3(0, 0, 10);
        return arrow;
    }
};

TEST_F(Arrows, StickInUnitsPassTheirOwnerAndChangeNoLives) {
    Character& owner = spawn("Archer", Vec3(0));
    Character& knight = spawn("UnarmedKnight", Vec3(0, 0, 6));
    Character& enemy = spawn("Goblin", Vec3(4, 0, 6), true);
    frames(1);
    // Three frames at 10 units per second carry an arrow 0.5 units. This one starts at its own
    // archer and stays far from the knight at z 6; the other two start 0.4 and 0.3 short of their
    // units and run into them.
    Arrow& passing = shoot(Vec3(0, 1, 0), &owner.gameObject());
    Arrow& friendly = shoot(Vec3(0, 1, 5.6f), &owner.gameObject());
    Arrow& hostile = shoot(Vec3(4, 0.8f, 5.7f), &owner.gameObject());
    frames(3);
    EXPECT_EQ(passing.transform().parent(), nullptr);
    EXPECT_FALSE(passing.gameObject().getComponent<Rigidbody>()->isKinematic);
    for (auto [arrow, unit] : {std::pair{&friendly, &knight}, std::pair{&hostile, &enemy}}) {
        EXPECT_EQ(arrow->transform().parent(), &unit->transform());
        const Rigidbody& body = *arrow->gameObject().getComponent<Rigidbody>();
        EXPECT_TRUE(body.isKinematic);
        EXPECT_EQ(body.velocity, Vec3(0.0f));
    }
    // Stuck arrows move with their unit.
    const Vec3 offset = hostile.transform().position() - enemy.transform().position();
    enemy.transform().setPosition(Vec3(20, 0, 20));
    EXPECT_NEAR(glm::length(hostile.transform().position() - enemy.transform().position() - offset),
                0, 1e-4f);
    for (Character* unit : {&owner, &knight, &enemy})
        EXPECT_EQ(unit->lives, unit->startLives);
}

TEST_F(Arrows, VanishOnTheGroundAndAfterFiveSeconds) {
    GameObject& ground = world.createObject("Battle ground");
    ground.setTag("Battle ground");
    ground.addComponent<PlaneCollider>();
    Arrow& falling = shoot(Vec3(0, 0.5f, 0), nullptr);
    // Replaces the forward velocity that shoot set. Falling 0.5 units at 10 per second takes about
    // 0.05 s, or three frames.
    falling.gameObject().getComponent<Rigidbody>()->velocity = Vec3(0, -10, 0);
    const ObjectRef fallen(&falling.gameObject());
    Arrow& flying = shoot(Vec3(0, 50, 0), nullptr);
    // Without gravity the arrow stays at height 50 and never meets the ground, so only its age can
    // remove it, somewhere between 0.5 and 5.5 s.
    flying.gameObject().getComponent<Rigidbody>()->useGravity = false;
    const ObjectRef high(&flying.gameObject());
    seconds(0.5f);
    EXPECT_FALSE(fallen.alive());
    EXPECT_TRUE(high.alive());
    seconds(5);
    EXPECT_FALSE(high.alive());
}

TEST_F(Arrows, AnArcherShootsEachAttackLoopAtItsTarget) {
    Character& shooter = spawn("Archer", Vec3(0));
    Character& target = spawn("Bot", Vec3(0, 0, 12), true);
    target.lives = 5000;
    frames(1);
    shooter.OnAttackStart();
    seconds(3);
    std::vector<Arrow*> arrows = world.findObjectsOfType<Arrow>();
    ASSERT_FALSE(arrows.empty());
    for (Arrow* a : arrows)
        EXPECT_EQ(a->arrowOwner.get(), &shooter.gameObject());
    const archer& bow = *shooter.gameObject().getComponent<archer>();
    // The force matches the distance to the target: from z 0 to z 12 gives 12.
    EXPECT_NEAR(bow.shootingForce, 12, 0.01f);
    EXPECT_FALSE(bow.addArrowForce);
}

}  // namespace
}  // namespace sl::test

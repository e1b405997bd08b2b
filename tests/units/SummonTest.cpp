/*
 * Puts a wizard into the fixture's world, sets the frame rate it reads from HUDFPS::fps, and
 * counts the skeletons that turn up in the troop lists as time passes. The rate has to be set
 * before the first step, because a wizard that may summon starts in that very frame. The tests
 * cover the pace of a summoning, the side the skeletons join, the conditions that prevent it and
 * how it mixes with an attack order.
 */
#include <gtest/gtest.h>

#include "UnitsFixture.h"

namespace sl::test {
namespace {

class Summoning : public UnitsTest {
protected:
    Character& wizard(int amount, bool enemy = false) {
        Character& w = spawn("Wizard", Vec3(0), enemy);
        w.skeletonAmount = amount;
        w.newSkeletonsWaitTime = 30;  // one summoning per test
        return w;
    }
    // Dereferencing the list needs a battle model already initialised, which the fixture's
    // constructor does. Dead references and entries without a Character are skipped.
    std::size_t skeletons(bool enemy) const {
        const auto& list = enemy ? GameModel::EnemyAllUnits : GameModel::PlayerAllUnits;
        std::size_t n = 0;
        for (const ObjectRef& o : *list) {
            if (Character* c = o ? o->getComponent<Character>() : nullptr)
                n += c->UnitType == UnitTypes::Skeleton;
        }
        return n;
    }
};

TEST_F(Summoning, FourSkeletonsComeOnePerSecond) {
    HUDFPS::fps = 30;
    Character& w = wizard(4);
    frames(1);
    EXPECT_TRUE(w.wizardSpawns);
    EXPECT_TRUE(w.animators.front()->getBool("Spawning"));
    EXPECT_TRUE(w.gameObject().getComponent<NavAgent>()->isStopped());
    // One frame plus 24 puts the checks at about 0.42 s past each full second, between two
    // arrivals: none at 0.42 s, one at 1.42 s, four at 4.42 s.
    seconds(0.4f);
    EXPECT_EQ(skeletons(false), 0u);
    for (std::size_t expected = 1; expected <= 4; ++expected) {
        seconds(1.0f);
        EXPECT_EQ(skeletons(false), expected);
    }
    // The last pause of the summoning, then the effect winds down for half a second.
    seconds(1.5f);
    EXPECT_FALSE(w.wizardSpawns);
    EXPECT_FALSE(w.animators.front()->getBool("Spawning"));
    seconds(5);
    EXPECT_EQ(skeletons(false), 4u);
}

TEST_F(Summoning, SkeletonsJoinTheWizardsSideAndAttack) {
    HUDFPS::fps = 60;
    Character& w = wizard(1, true);
    frames(1);
    seconds(1.0f);
    ASSERT_EQ(skeletons(true), 1u);
    // The wizard was registered first, so the newest entry at the back is the skeleton.
    Character* skeleton = (*GameModel::EnemyAllUnits).back()->getComponent<Character>();
    EXPECT_TRUE(skeleton->_isEnemy);
    EXPECT_EQ(skeleton->gameObject().tag(), Character::ENEMY);
    EXPECT_EQ(skeleton->transform().localScale(), Vec3(1.7f));
    EXPECT_EQ(skeleton->transform().position(), w._skeletonSpawnPos.transform()->position());
    seconds(0.2f);
    EXPECT_EQ(skeleton->currentStep(), &Character::ActionAttack);
    EXPECT_EQ(skeletons(false), 0u);
}

struct QuietCase {
    const char* name;
    float fps;
    float targetDistance;  // < 0: no target
};

class NoSummoning : public Summoning, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(NoSummoning, WhileTheDeviceStrugglesOrAnEnemyIsClose) {
    const QuietCase& c = GetParam();
    HUDFPS::fps = c.fps;
    Character& w = wizard(4);
    // Replaces the 30 s pause, so that ten seconds without a skeleton cannot be put down to a long
    // wait.
    w.newSkeletonsWaitTime = 0.5f;
    if (c.targetDistance >= 0) {
        Character& enemy = spawn("Goblin", Vec3(c.targetDistance, 0, 0), true);
        w.currentTarget = ObjectRef(&enemy.gameObject());
    }
    seconds(10);
    EXPECT_EQ(skeletons(false), 0u);
    EXPECT_FALSE(w.wizardSpawns);
}

// GoogleTest needs unique test names made of letters and digits, which is why the case names run
// their words together.
INSTANTIATE_TEST_SUITE_P(Cases, NoSummoning,
                         ::testing::Values(QuietCase{"NoMeter", 0, -1},
                                           QuietCase{"FourteenFps", 14, -1},
                                           QuietCase{"EnemyClose", 30, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Summoning, ASummoningWizardNeitherWalksNorStopsAttacking) {
    HUDFPS::fps = 30;
    Character& w = wizard(4);
    Character& enemy = spawn("Goblin", Vec3(0, 0, 15), true);
    enemy.lives = 1000;
    frames(1);
    ASSERT_TRUE(w.wizardSpawns);
    w.OnAttackStart();
    w.SetIsAttacking(true);
    // Four skeletons take more than four seconds, so the wizard is still summoning here. Its speed
    // is 0 anyway, so the test looks at the agent's stopped flag and not at the distance walked.
    seconds(1);
    EXPECT_EQ(w.currentTarget.get(), &enemy.gameObject());
    EXPECT_TRUE(w.gameObject().getComponent<NavAgent>()->isStopped());
    EXPECT_TRUE(w.animators.front()->getBool(Character::ATTACKING));
}

}  // namespace
}  // namespace sl::test

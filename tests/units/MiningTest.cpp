/*
 * Exercises the gold economy in a simulated battle: piles, the field that scatters them, obstacles
 * that clear them, the bucket's look, and miners that dig, carry and deliver. Each test places
 * objects by hand, advances the world in 1/60 s frames and then reads component fields, the
 * current step and the pile and collector lists in GameModel. Deliveries arrive through two
 * GameModel callbacks, which the fixture turns into one list of loads per side. Loops that wait
 * for an event have a frame limit, so a miner that never arrives fails an expectation instead of
 * hanging the run.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/NavAgent.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "units/Character.h"
#include "units/GoldField.h"
#include "units/GoldResource.h"
#include "units/RemoveCloseGold.h"
#include "units/ResourceBucketVisuals.h"
#include "units/UnitsFixture.h"

namespace sl::test {
namespace {

class Mining : public UnitsTest {
protected:
    // One entry per delivery, in order of arrival, so the size tells how often a side was paid and
    // an empty list that nothing has been handed over yet.
    std::vector<std::int32_t> playerLoads;
    std::vector<std::int32_t> enemyLoads;

    Mining() {
        // The base constructor has already run GameModel::InitGame(), so these handlers are set on
        // an initialised model. They are shared statics that capture this fixture; each test
        // assigns them anew, so loads land in the running test's own lists.
        GameModel::PlayerGoldDelivery = [this](std::int32_t a) { playerLoads.push_back(a); };
        GameModel::EnemyGoldDelivery = [this](std::int32_t a) { enemyLoads.push_back(a); };
        castles(Vec3(-60, 0, 0), Vec3(60, 0, 0));
    }

    GoldResource& pile(Vec3 at, float amount) {
        GameObject* o = world.instantiate(GoldResource::kTemplatePath, at);
        EXPECT_NE(o, nullptr) << world.templates().lastError();
        GoldResource* p = o->getComponent<GoldResource>();
        // Overwrites the random size the pile got on creation, so that digging times can be worked
        // out exactly.
        p->_resourceRemaining = amount;
        return *p;
    }

    GameObject& gate(Vec3 at) {
        GameObject& g = world.createObject("gate");
        g.transform().setPosition(at);
        return g;
    }

    // A walking miner (the template's speed) that delivers at `gateObject`.
    Character& miner(Vec3 at, GameObject* gateObject, bool enemy = false) {
        Character& m = spawn("GoldMiner", at, enemy, false);
        // With no gate object the setter is not called at all, which is how a test gets a miner
        // that has nowhere to deliver.
        if (gateObject)
            m.SetResourceGatePosition(&gateObject->transform());
        // This steps the whole world, so miners and piles made earlier advance by a frame too.
        frames(1);  // its creation step
        m.StartActionRunToResources();
        return m;
    }
};

TEST_F(Mining, APileListsItselfWithARandomSizeAndShowsIt) {
    GameObject* o = world.instantiate(GoldResource::kTemplatePath, Vec3(0));
    ASSERT_NE(o, nullptr);
    GoldResource& p = *o->getComponent<GoldResource>();
    EXPECT_GE(p._resourceRemaining, 0.3f);
    EXPECT_LE(p._resourceRemaining, 1.3f);
    ASSERT_EQ(GameModel::GoldResources->size(), 1u);
    EXPECT_EQ((*GameModel::GoldResources)[0].get(), &p);
    // Half a pile shows halfway between the smallest and the full size.
    p._resourceRemaining = 0.5f;
    // Writing the field alone is not relied on to resize the pile; the scale is refreshed here
    // without running a frame. For 0.5 the expected scale is 0.3 + 0.35 = 0.65.
    p.UpdateScale();
    EXPECT_NEAR(p._container.transform()->localScale().x, 0.3f + 0.7f * 0.5f, 1e-5f);
    p.DestroyGold();
    EXPECT_TRUE(GameModel::GoldResources->empty());
}

TEST_F(Mining, AFieldScattersEightPilesWithinItsSquare) {
    GameObject& f = world.createObject("field");
    f.transform().setPosition(Vec3(10, 0, -5));
    GoldField& field = f.addComponent<GoldField>();
    (void)field;
    // No frame has run: adding the component is enough to lay the piles. Around (10, -5) the
    // limits below allow x from -10 to 30 and z from -25 to 15.
    ASSERT_EQ(GameModel::GoldResources->size(), 8u);
    for (const Ref<GoldResource>& p : *GameModel::GoldResources) {
        const Vec3 at = p->transform().position();
        EXPECT_LE(std::abs(at.x - 10), 20.0f);
        EXPECT_LE(std::abs(at.z + 5), 20.0f);
    }
}

// Piles at 4.9 and 5.1 bracket the clearing distance from both sides, and the one at 4.9 lies
// along z so that more than one axis is covered.
TEST_F(Mining, AnObstacleClearsEveryPileWithinItsDistanceOnly) {
    pile(Vec3(1, 0, 0), 1);
    pile(Vec3(0, 0, 4.9f), 1);
    GoldResource& far = pile(Vec3(5.1f, 0, 0), 1);
    GameObject& rock = world.createObject("rock");
    rock.addComponent<RemoveCloseGold>();
    frames(1);
    ASSERT_EQ(GameModel::GoldResources->size(), 1u);
    EXPECT_EQ((*GameModel::GoldResources)[0].get(), &far);
    // A pile laid later is not cleared.
    pile(Vec3(0.5f, 0, 0), 1);
    frames(1);
    EXPECT_EQ(GameModel::GoldResources->size(), 2u);
}

TEST_F(Mining, TheBucketMovesAndGrowsWithItsFill) {
    GameObject& b = world.createObject("bucket");
    GameObject& fill = world.createObject("fill", &b.transform());
    ResourceBucketVisuals& bucket = b.addComponent<ResourceBucketVisuals>();
    bucket._fill = ObjectRef(&fill);
    bucket._posEmpty = Vec3(0, -1, 0);
    bucket._posFull = Vec3(0, 1, 0);
    bucket._scaleEmpty = Vec3(0.2f);
    bucket._scaleFull = Vec3(1);
    struct Case {
        float percent;
        float y;
        float scale;
    };
    // Fills outside 0 to 1 are clamped: 2 looks like 1 and -1 like 0. In between both values are
    // linear, so 0.5 gives y = -1 + 0.5 * 2 = 0 and scale = 0.2 + 0.5 * 0.8 = 0.6.
    for (const Case c : {Case{0, -1, 0.2f}, Case{0.5f, 0, 0.6f}, Case{1, 1, 1}, Case{2, 1, 1},
                         Case{-1, -1, 0.2f}}) {
        bucket.SetFillPercent(c.percent);
        EXPECT_NEAR(fill.transform().localPosition().y, c.y, 1e-5f) << c.percent;
        EXPECT_NEAR(fill.transform().localScale().x, c.scale, 1e-5f) << c.percent;
    }
}

TEST_F(Mining, AMinerDigsCarriesAndDeliversAtItsGate) {
    GoldResource& p = pile(Vec3(20, 0, 0), 1.3f);
    GameObject& g = gate(Vec3(0, 0, 0));
    Character& m = miner(Vec3(0, 0, 0), &g);
    // Only the opponent's miners are listed as collectors (its producer counts them).
    EXPECT_TRUE(GameModel::PlayerGoldCollectors->empty());
    EXPECT_EQ(m.currentStep(), &Character::ActionRunToResources);
    // It digs from within 4 of the pile, not before.
    for (int i = 0; i < 60 * 30 && m.currentStep() == &Character::ActionRunToResources; ++i) {
        // Measured before the frame in which the step may change, so the miner can still be
        // slightly outside the pick-up distance here; the 0.2 allows for that last stride.
        const float d = math::distance(m.transform().position(), p.transform().position());
        frames(1);
        if (m.currentStep() == &Character::ActionCollectResource) {
            EXPECT_LT(d, Character::kPickUpDistance + 0.2f);
        }
    }
    ASSERT_EQ(m.currentStep(), &Character::ActionCollectResource);
    const float before = p._resourceRemaining;
    seconds(5);
    // 0.1 of a bucket and 0.01 of a pile per second.
    EXPECT_NEAR(m._collectedGold, 0.5f, 0.02f);
    EXPECT_NEAR(before - p._resourceRemaining, 0.05f, 0.002f);
    seconds(5);  // full at 0.99, after 9.9 s
    EXPECT_EQ(m.currentStep(), &Character::ActionBringResourceToCastle);
    EXPECT_TRUE(playerLoads.empty());
    // Stops on the very frame that records the load, so the distance, bucket and step checked
    // below are those at the moment of delivery.
    for (int i = 0; i < 60 * 30 && playerLoads.empty(); ++i)
        frames(1);
    ASSERT_EQ(playerLoads.size(), 1u);
    EXPECT_GE(playerLoads[0], 20);
    EXPECT_LE(playerLoads[0], 34);
    EXPECT_LT(math::distance(m.transform().position(), g.transform().position()),
              Character::kDeliveryDistance);
    EXPECT_EQ(m._collectedGold, 0);
    EXPECT_EQ(m.currentStep(), &Character::ActionRunToResources) << "back to the pile";
}

TEST_F(Mining, TwoMinersDrainAPileTwiceAsFast) {
    // Small enough to run out before the buckets are full.
    GoldResource& p = pile(Vec3(2, 0, 0), 0.15f);
    // The pile lies about 2.2 from both miners, inside the pick-up distance, so no walking time
    // enters the sum. By 7.5 s a bucket holds only about 0.75, below the 0.99 at which a miner
    // would leave.
    GameObject& g = gate(Vec3(-40, 0, 0));
    miner(Vec3(0, 0, 1), &g);
    miner(Vec3(0, 0, -1), &g);
    frames(2);
    // Two collectors at 0.01 each: 0.15 lasts 7.5 s.
    seconds(7);
    ASSERT_TRUE(p.gameObject().activeSelf());
    // 0.15 - 0.14 leaves about 0.01. The tolerance covers the few frames of digging before the
    // seven seconds start.
    EXPECT_NEAR(p._resourceRemaining, 0.15f - 0.02f * 7, 0.002f);
    seconds(1);
    // Checks the list rather than the pile, which is used up by now.
    EXPECT_TRUE(GameModel::GoldResources->empty());
}

// The three cases share one world and their order matters: the first needs the pile list still
// empty, and the last has to remove what the second left behind.
TEST_F(Mining, WithoutGoldOrGateAMinerBecomesASoldier) {
    // No pile and an empty bucket: a soldier on its next frame, obeying its side's tactic.
    Character& idle = miner(Vec3(0, 0, 0), nullptr);
    frames(1);
    EXPECT_FALSE(idle._goldCollector);
    EXPECT_EQ(idle.currentStep(), &Character::ActionRunToDefense);
    EXPECT_TRUE(GameModel::PlayerGoldCollectors->empty());

    // A full bucket and no gate: a soldier without delivering.
    pile(Vec3(1, 0, 0), 1.3f);
    Character& gateless = miner(Vec3(0, 0, 0), nullptr);
    // The pile is within reach from the start, so the bucket is full after about 9.9 s and the
    // rest is margin.
    seconds(11);
    EXPECT_FALSE(gateless._goldCollector);
    EXPECT_TRUE(playerLoads.empty());

    // An opponent miner with gold in its bucket delivers it first when the piles are gone.
    GameObject& g = gate(Vec3(3, 0, 0));
    Character& carrier = miner(Vec3(0, 0, 0), &g, true);
    // Set by hand to skip the digging. A part-filled bucket is paid from the same 20 to 34 range
    // as a full one.
    carrier._collectedGold = 0.4f;
    // Walks a copy, because DestroyGold() takes the pile out of the very list being read.
    for (const Ref<GoldResource>& left : std::vector<Ref<GoldResource>>(*GameModel::GoldResources))
        left->DestroyGold();
    frames(1);
    for (int i = 0; i < 60 * 10 && enemyLoads.empty(); ++i)
        frames(1);
    ASSERT_EQ(enemyLoads.size(), 1u);
    EXPECT_GE(enemyLoads[0], 20);
    EXPECT_LE(enemyLoads[0], 34);
    // With no pile left the miner does not return to work after delivering, unlike in the full
    // cycle above.
    EXPECT_FALSE(carrier._goldCollector);
}

TEST_F(Mining, AnAttackOrderEndsTheCycleAndTheListing) {
    pile(Vec3(10, 0, 0), 1.3f);
    GameObject& g = gate(Vec3(0, 0, 0));
    // The pile is 10 away, beyond digging range, so both miners are still walking when the order
    // comes.
    Character& m = miner(Vec3(0, 0, 0), &g, true);
    Character& ours = miner(Vec3(0, 0, 2), &g);
    ASSERT_EQ(GameModel::EnemyGoldCollectors->size(), 1u) << "an opponent's miner at work";
    EXPECT_TRUE(GameModel::PlayerGoldCollectors->empty()) << "never the player's";
    GameModel::OnOpponentSelectAttackInvoke();
    // No frame runs between the order and these checks: the step and the collector list change
    // within the call itself.
    EXPECT_EQ(m.currentStep(), &Character::ActionAttack);
    EXPECT_EQ(ours.currentStep(), &Character::ActionRunToResources) << "the other side's order";
    EXPECT_TRUE(GameModel::EnemyGoldCollectors->empty());
    // A defence order does not reach a collector.
    GameModel::OnOpponentSelectDefenseInvoke();
    EXPECT_EQ(m.currentStep(), &Character::ActionAttack);
}

}  // namespace
}  // namespace sl::test

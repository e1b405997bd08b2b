/*
 * Plays the battle tutorial frame by frame against hand-built scene objects and checks which step
 * is current and what is visible. start() stores the chosen mission, builds the objects and the
 * camera rig, then makes the controller. After that a test advances time with run(), moves the rig
 * with cameraAt(), and acts as the player by writing the static training counters or invoking
 * GameModel events. The counters and Inertia::Instance are static and outlive a test, so the
 * fixture sets them anew each time. The later tests skip start() and check mission recognition and
 * the map arrow directly.
 */
#include <string>

#include <gtest/gtest.h>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "campaign/TutorialArrowFirstMission.h"
#include "campaign/TutorialController.h"
#include "engine/Text.h"
#include "model/ModelFixture.h"
#include "presentation/Inertia.h"
#include "support/MakeConfigured.h"

namespace sl::test {
namespace {

using Tutorial = TutorialController;

// The tutorial with every object it switches, a camera rig between the two castle ends, and a
// fixed 1/60 s frame.
class TutorialTest : public ModelTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameObject* panel = nullptr;
    GameObject* gameUI = nullptr;
    GameObject* unitActions = nullptr;
    GameObject* icons = nullptr;
    GameObject* arrowR = nullptr;
    GameObject* arrowL = nullptr;
    GameObject* arrowMiner = nullptr;
    GameObject* arrowSoldier = nullptr;
    GameObject* arrowAttack = nullptr;
    Text* text = nullptr;
    GameObject* rig = nullptr;
    Tutorial* tutorial = nullptr;

    // The counters begin at 5, not 0, so that a zero after start() proves the tutorial reset them.
    TutorialTest() {
        world.time().fixedStep = kFrame;
        Inertia::Instance.reset();
        Tutorial::TrainedGoldMiners = 5;
        Tutorial::TrainedSoldiers = 5;
    }
    // This body runs before the base class is torn down, so the static instance lets go of the rig
    // while the world still exists.
    ~TutorialTest() override { Inertia::Instance.reset(); }

    GameObject* object(const std::string& name, bool shown = true) {
        GameObject& o = world.createObject(name);
        o.setActive(shown);
        return &o;
    }

    // Starts the battle's tutorial in mission `key`.
    void start(std::int32_t zone, std::int32_t location) {
        // The mission must be stored before the tutorial is made: the tests check subscribed()
        // right after start(), with no frame in between.
        CampaignSelection::Store(zone, location);
        GameObject& min = world.createObject("Camera min");
        GameObject& max = world.createObject("Camera max");
        max.transform().setPosition(Vec3(100, 0, 0));
        rig = object("Camera rig");
        make<Inertia>(*rig, [&](Inertia& i) {
            i._minXPos = ObjectRef(&min);
            i._maxXPos = ObjectRef(&max);
            i.setEnabled(false);  // the test moves the rig itself
        });
        // Points the shared instance at this rig before the tutorial is made, so cameraAt() moves
        // the same object that the instance belongs to.
        Inertia::Instance = rig->getComponent<Inertia>();
        // These two are never handed to the tutorial below. It looks them up by name, so the
        // strings must match its own, and both must exist before it is made.
        gameUI = object("Game panel");
        unitActions = object("Tactic buttons");
        panel = object("Tutorial text panel", false);
        GameObject* label = object("Tutorial text");
        text = &label->addComponent<Text>();
        // The icons and arrows start visible, so nothingShown() right after start() proves that
        // the tutorial hid them, even in missions where it does nothing else.
        icons = object("Castle icons");
        arrowR = object("Swipe right arrow");
        arrowL = object("Swipe left arrow");
        arrowMiner = object("Gold miner arrow");
        arrowSoldier = object("Soldier arrow");
        arrowAttack = object("Attack arrow");
        GameObject* host = object("Tutorial");
        tutorial = &make<Tutorial>(*host, [&](Tutorial& t) {
            t._tutorialText = text;
            t._tutorialTextPanel = ObjectRef(panel);
            t._castleIcons = ObjectRef(icons);
            t._arrowSwipeR = ObjectRef(arrowR);
            t._arrowSwipeL = ObjectRef(arrowL);
            t._arrowGoldMiner = ObjectRef(arrowMiner);
            t._arrowSoldier = ObjectRef(arrowSoldier);
            t._arrowAttack = ObjectRef(arrowAttack);
            // The battle's panels come by name, as in the castle battle.
        });
    }

    // Callers have to name T, because it cannot be deduced from a lambda passed as a
    // std::function.
    template <class T>
    T& make(GameObject& o, const std::function<void(T&)>& configure = {}) {
        return makeConfigured<T>(o, configure);
    }

    // Rounds to the nearest whole frame, since plain truncation could lose one to float error:
    // 1.35 s gives 81 frames, and run(kFrame) gives exactly one.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            world.step(kFrame);
    }
    // Needs start() first, as the rig is null until then. The castle ends lie 100 units apart
    // along x.
    void cameraAt(float x) { rig->transform().setPosition(Vec3(x, 0, 0)); }
    // The current step is held as an Action value, so comparing it tells which step is running;
    // NoAction is the pause between steps.
    bool step(Tutorial::Action action) const { return tutorial->currentAction() == action; }
    // Covers only the tutorial's own objects. The game panel and tactic buttons belong to the
    // battle and are checked separately.
    bool nothingShown() const {
        for (const GameObject* o :
             {panel, icons, arrowR, arrowL, arrowMiner, arrowSoldier, arrowAttack})
            if (o->activeSelf())
                return false;
        return true;
    }
};

TEST_F(TutorialTest, RunsItsFourStepsInOrder) {
    start(0, 0);
    EXPECT_EQ(Tutorial::TrainedGoldMiners, 0) << "counters start afresh";
    EXPECT_EQ(Tutorial::TrainedSoldiers, 0);
    EXPECT_TRUE(tutorial->subscribed());
    EXPECT_FALSE(unitActions->activeSelf()) << "the tactic buttons go at once";
    EXPECT_TRUE(nothingShown());
    run(0.2f);
    EXPECT_FALSE(gameUI->activeSelf()) << "the production panel goes after 0.1 s";

    // Swipe: to the enemy castle, then back.
    run(1.35f);
    // 0.2 s and 1.35 s make 1.55 s since the start: the swipe step is open, but the second hiding
    // of the panel at 1.6 s is still to come.
    ASSERT_TRUE(step(&Tutorial::ActionTutorialSwipeLR));
    EXPECT_EQ(text->text, "Swipe!");
    EXPECT_TRUE(panel->activeSelf() && icons->activeSelf() && arrowR->activeSelf());
    EXPECT_FALSE(arrowL->activeSelf());
    // Shown again by hand, so that the hiding at 1.6 s can be seen; the next run ends at 1.65 s.
    gameUI->setActive(true);
    run(0.1f);
    EXPECT_FALSE(gameUI->activeSelf()) << "hidden again at 1.6 s, during the swipe";
    run(1);
    EXPECT_TRUE(step(&Tutorial::ActionTutorialSwipeLR)) << "near the player castle from the start";
    // 95 of 100 is close enough to count as the enemy castle. That only turns the arrow round; the
    // step ends on the way back, at 5, and the midpoint at 50 does nothing.
    cameraAt(95);
    run(kFrame);
    EXPECT_TRUE(arrowL->activeSelf() && !arrowR->activeSelf());
    cameraAt(50);
    run(0.5f);
    EXPECT_TRUE(step(&Tutorial::ActionTutorialSwipeLR));
    cameraAt(5);
    run(kFrame);
    EXPECT_TRUE(step(&Tutorial::NoAction));
    EXPECT_TRUE(nothingShown());

    // Gold miners, 1 s later; requests that fail for gold count too.
    run(1);
    ASSERT_TRUE(step(&Tutorial::ActionBuildGoldMiner));
    EXPECT_EQ(text->text, "Train 2 Gold Miners");
    EXPECT_TRUE(arrowMiner->activeSelf() && gameUI->activeSelf());
    Tutorial::TrainedSoldiers = 2;  // early soldier requests count for the next step
    Tutorial::TrainedGoldMiners = 1;
    // One miner of two leaves the step open however many frames pass. The second ends it within a
    // single frame.
    run(0.5f);
    EXPECT_TRUE(step(&Tutorial::ActionBuildGoldMiner));
    Tutorial::TrainedGoldMiners = 2;
    run(kFrame);
    EXPECT_TRUE(step(&Tutorial::NoAction));
    EXPECT_FALSE(arrowMiner->activeSelf());

    // Soldiers.
    run(1);
    // Two soldiers are already counted from the miner step, one short of the three asked for, so
    // this step still opens and waits.
    ASSERT_TRUE(step(&Tutorial::ActionBuildSoldiers));
    EXPECT_EQ(text->text, "Train 3 Soldiers");
    EXPECT_TRUE(arrowSoldier->activeSelf());
    Tutorial::TrainedSoldiers = 3;
    run(kFrame);
    EXPECT_TRUE(step(&Tutorial::NoAction));

    // The tactic buttons after 26 s; an attack before the attack step changes nothing.
    run(25.9f);
    // The wait runs from the end of the soldier step: 25.9 s falls just short of 26 s, and the
    // next 0.2 s passes it.
    EXPECT_FALSE(unitActions->activeSelf());
    run(0.2f);
    EXPECT_TRUE(unitActions->activeSelf());
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_TRUE(step(&Tutorial::NoAction));
    run(1);
    ASSERT_TRUE(step(&Tutorial::ActionAttack));
    EXPECT_TRUE(arrowAttack->activeSelf());
    EXPECT_FALSE(panel->activeSelf()) << "no text in the attack step";

    // The attack command ends it.
    GameModel::OnPlayerSelectDefenseInvoke();
    EXPECT_TRUE(step(&Tutorial::ActionAttack)) << "defend is not the attack command";
    // No frame runs between this call and the check, so the event itself must end the step and
    // hide the arrow.
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_TRUE(step(&Tutorial::NoAction));
    EXPECT_TRUE(nothingShown());
    // 40 s is longer than the longest wait in the sequence, 26 s, so a step that started over
    // would show up here.
    run(40);
    EXPECT_TRUE(step(&Tutorial::NoAction)) << "done for good";
}

// Each key differs from 0_0 in one number only, so neither the zone nor the location is enough by
// itself.
TEST_F(TutorialTest, OtherMissionsShowNothingAndTouchNoPanel) {
    for (auto [zone, location] : {std::pair{0, 1}, std::pair{1, 0}}) {
        start(zone, location);
        EXPECT_FALSE(tutorial->subscribed()) << zone << "_" << location;
        EXPECT_TRUE(nothingShown());
        // 3 s runs past every early moment of the real tutorial: the panel hidden at 0.1 s and 1.6
        // s, and the swipe step open by 1.55 s.
        run(3);
        EXPECT_TRUE(step(&Tutorial::NoAction));
        EXPECT_TRUE(gameUI->activeSelf() && unitActions->activeSelf());
        EXPECT_TRUE(nothingShown());
        // The fixture's pointers still refer to the old scene after this, until start() fills them
        // again.
        world.loadSceneNow("Map");  // a fresh scene for the next case
    }
}

TEST_F(TutorialTest, OnlyAMissionRecordAtTheFirstLocationIsTheTutorialBattle) {
    EXPECT_FALSE(Tutorial::IsTutorialBattle()) << "no record: a castle battle without a mission";
    // The castle battle's own fallback record sits at location 1, as its key 0_1 says.
    GameModel::LocationInfo =
        std::make_shared<LocationInfo>("0_1", 0, 0, 0, 0, "Default", 6, 600, false);
    GameModel::CurrentLocationIndex = 1;
    EXPECT_FALSE(Tutorial::IsTutorialBattle());
    CampaignSelection::Store(1, 0);
    EXPECT_FALSE(Tutorial::IsTutorialBattle()) << "the first location of another zone";
    CampaignSelection::Store(0, 0);
    EXPECT_TRUE(Tutorial::IsTutorialBattle());
    GameModel::SetLevel(1);
    EXPECT_TRUE(Tutorial::IsTutorialBattle()) << "the formation level plays no part";
}

TEST_F(TutorialTest, TheMapArrowGoesWithTheFirstMissionPress) {
    GameObject& arrow = world.createObject("First mission arrow");
    arrow.addComponent<TutorialArrowFirstMission>();
    // The first frame lets the component start, and the arrow must survive it while neither flag
    // is stored.
    world.step(kFrame);
    EXPECT_EQ(world.find("First mission arrow"), &arrow);
    GameModel::OnPressMissionInvoke();
    world.step(kFrame);
    EXPECT_EQ(world.find("First mission arrow"), nullptr);
    EXPECT_TRUE(GameModel::FirstMissionPressed());
    // A subscription left behind would let the next press call into a component that is gone.
    EXPECT_FALSE(GameModel::OnPressMission.hasSubscribers());
}

TEST_F(TutorialTest, TheMapArrowIsGoneAtStartOnceEitherFlagIsStored) {
    for (const char* key : {GameModel::FIRST_MISSION_PRESSED, GameModel::TUTORIAL_FINISHED}) {
        // Clears the flag from the round before, so that each key is shown to be enough alone.
        // With only TUTORIAL_FINISHED stored, FirstMissionPressed() must still be true.
        world.prefs().deleteAll();
        world.prefs().setInt(key, 1);
        GameObject& arrow = world.createObject("First mission arrow");
        arrow.addComponent<TutorialArrowFirstMission>();
        world.step(kFrame);
        EXPECT_EQ(world.find("First mission arrow"), nullptr) << key;
        EXPECT_TRUE(GameModel::FirstMissionPressed()) << key;
    }
}

}  // namespace
}  // namespace sl::test

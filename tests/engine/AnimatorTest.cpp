/*
 * Checks the animator's state machine, its clip clock, its events and its error reports by
 * building small machines and stepping a world at 60 frames a second. A test sets parameters or
 * calls play(), runs frames, then reads the state, the normalised time and the counters that clip
 * events raise on a Striker. Parameter changes take effect on the next frame, while play() acts at
 * once, so the order of calls and frames matters throughout. The last part runs one scene with one
 * worker and with four and requires identical results.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Probe.h"
#include "engine/Animator.h"
#include "engine/AnimatorSystem.h"
#include "engine/WorkerPool.h"

namespace sl::test {
namespace {

// Receives clip events as a unit does.
class Striker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Striker";
    // Clip events carry an operation's name as text, so these strings must match the names used in
    // the clips below.
    static void reflect(TypeBuilder<Striker>& t) {
        t.op("OnSwordAttackSound", &Striker::OnSwordAttackSound);
        t.op("OnGoldMinerAttack", &Striker::OnGoldMinerAttack);
        t.op("Retreat", &Striker::Retreat);
    }
    void OnSwordAttackSound() { ++swords; }
    void OnGoldMinerAttack() { ++mines; }
    // Changes the state from inside an event, while the animator is still handling that state's
    // events. It needs an Animator on the same object.
    void Retreat() {
        ++retreats;
        getAnimator()->play("Idle");
    }
    Animator* getAnimator() const { return gameObject().getComponent<Animator>(); }
    int swords = 0;
    int mines = 0;
    int retreats = 0;
};

constexpr int kFps = 60;  // TestWorld's fixed frame

// The TestWorld base supplies the world and frames(). Striker is registered here, before any test
// adds one or instantiates a template that holds one.
class AnimatorTest : public ::testing::Test, public TestWorld {
protected:
    AnimatorTest() { world.types().add<Striker>(); }

    // The unit vocabulary: Idle, Running, Attacking with a sword event mid-swing, Spawning.
    Animator& makeUnit(const char* name = "unit") {
        GameObject& o = world.createObject(name);
        // The member follows the latest unit made, so a second makeUnit() call replaces it. The
        // Striker is added first, which makes it the first receiver on its object.
        striker = &o.addComponent<Striker>();
        Animator& a = o.addComponent<Animator>();
        a.addState({"Idle", 2, true, 1, {}});
        a.addState({"Running", 0.5f, true, 1, {}});
        a.addState({"Attacking", 1, true, 1, {{0.5f, "OnSwordAttackSound"}}});
        a.addState({"Spawning", 2, false, 1, {}});
        a.addParameter("Attacking");
        a.addParameter("Spawning");
        // The ways into Attacking and Spawning apply in any state, but each way out applies only
        // from its own state. With a parameter false, its state therefore lasts no longer than the
        // next frame.
        a.addTransition({"", "Attacking", "Attacking", true});
        a.addTransition({"Attacking", "Running", "Attacking", false});
        a.addTransition({"", "Spawning", "Spawning", true});
        a.addTransition({"Spawning", "Idle", "Spawning", false});
        return a;
    }
    // Rounds to whole frames, so 0.4 s is 24 frames and 1.25 s is 75.
    void seconds(float s) { frames(static_cast<int>(s * kFps + 0.5f)); }

    Striker* striker = nullptr;
};

// The first state added is current at once, before any frame has run, and parameters begin as
// false.
TEST_F(AnimatorTest, StartsInTheFirstStateWithoutADefault) {
    Animator& a = makeUnit();
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FALSE(a.getBool("Attacking"));
}

// The expected value is the time run divided by the length. A looping 0.5 s clip after 1.25 s
// reads 2.5, with the whole part counting finished loops; a 2 s one-shot after 5 s would also read
// 2.5 but is held at 1.
struct ClockCase {
    float length;
    bool loop;
    float seconds;
    float expected;
};

class AnimatorClock : public AnimatorTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(AnimatorClock, NormalisedTimeCountsLoopsAndClampsOneShots) {
    Animator& a = world.createObject("clip").addComponent<Animator>();
    a.addState({"Clip", GetParam().length, GetParam().loop, 1, {}});
    seconds(GetParam().seconds);
    EXPECT_NEAR(a.normalizedTime(), GetParam().expected, 1e-3);
}

// Cases are named by index, because a test name cannot contain the points and signs of float
// values.
INSTANTIATE_TEST_SUITE_P(Clips, AnimatorClock,
                         ::testing::Values(ClockCase{2, true, 1, 0.5f},
                                           ClockCase{0.5f, true, 1.25f, 2.5f},
                                           ClockCase{1, true, 3, 3},      // whole loops
                                           ClockCase{2, false, 1, 0.5f},  // one-shot, midway
                                           ClockCase{2, false, 5, 1}      // a one-shot holds
                                           ),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(AnimatorTest, AttackingParameterSwitchesStatesOnTheNextFrame) {
    Animator& a = makeUnit();
    a.play("Running");
    a.setBool("Attacking", true);
    EXPECT_TRUE(a.isInState("Running"));  // transitions wait for the frame
    frames(1);
    EXPECT_TRUE(a.isInState("Attacking"));
    // The frame that switched state also moved the new clip on by one frame. Another half second
    // makes 1 + 30 frames of a 1 s clip.
    seconds(0.5f);
    // "any state -> Attacking" keeps holding, yet never restarts the current state.
    EXPECT_NEAR(a.normalizedTime(), (1 + 30) / 60.0f, 1e-3);
    a.setBool("Attacking", false);
    frames(1);
    EXPECT_TRUE(a.isInState("Running"));
    // The same rule on the way back: one frame of 1/60 s in a 0.5 s clip is 1/30.
    EXPECT_NEAR(a.normalizedTime(), (1 / 60.0f) / 0.5f, 1e-3);
    frames(30);
    EXPECT_TRUE(a.isInState("Running"));  // "Attacking -> Running" applies only from Attacking
}

TEST_F(AnimatorTest, PlayRestartsEvenTheCurrentState) {
    Animator& a = makeUnit();
    a.play("Running");
    // 24 frames are 0.4 s, or 0.8 of the 0.5 s clip, well clear of zero before the restart.
    seconds(0.4f);
    ASSERT_GT(a.normalizedTime(), 0.5f);
    a.play("Running");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    // The second argument is the layer and the third a normalised start time. Layers 0 and -1 are
    // both accepted in this test; layer 2 is refused in the misuse test below.
    a.play("Attacking", 0, 0.25f);
    EXPECT_TRUE(a.isInState("Attacking"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    a.play("Spawning", -1, 7);  // a one-shot cannot start past its end
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1);
}

struct EventCase {
    float time;
    bool loop;
    float seconds;
    int expected;
};

class AnimatorEvents : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEvents, FireOncePerLoopCrossing) {
    GameObject& o = world.createObject("miner");
    auto& receiver = o.addComponent<Striker>();
    Animator& a = o.addComponent<Animator>();
    a.addState({"Mine", 1, GetParam().loop, 1, {{GetParam().time, "OnGoldMinerAttack"}}});
    seconds(GetParam().seconds);
    EXPECT_EQ(receiver.mines, GetParam().expected);
}

// Positions 0 and 1 are the same instant in a loop, but 0 also fires on entry. Over 3.25 s a
// marker at 0 fires at 0, 1, 2 and 3, and a marker at 1 fires at 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Points, AnimatorEvents,
    ::testing::Values(EventCase{0.5f, true, 3.25f, 3},   // 0.5, 1.5, 2.5
                      EventCase{0.0f, true, 3.25f, 4},   // on entry, then each loop start
                      EventCase{1.0f, true, 3.25f, 3},   // each loop end, not on entry
                      EventCase{0.5f, true, 0.4f, 0},    // not reached yet
                      EventCase{0.5f, false, 3.25f, 1},  // a one-shot plays once
                      EventCase{1.0f, false, 3.25f, 1}   // its very end counts
                      ),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(AnimatorTest, EventRunsOnTheFirstComponentWithTheOperation) {
    Animator& a = makeUnit();
    Striker& second = a.gameObject().addComponent<Striker>();
    // The parameter must be true before the state is played by hand. Otherwise the transition back
    // to Running would leave Attacking on the next frame.
    a.setBool("Attacking", true);
    a.play("Attacking");
    // The 1 s swing passes its marker at 0.5 s and 1.5 s, hence two calls, all of them on the
    // Striker that was added first.
    seconds(2.25f);
    EXPECT_EQ(striker->swords, 2);
    EXPECT_EQ(second.swords, 0);
}

TEST_F(AnimatorTest, EventThatChangesStateEndsTheOldStatesEvents) {
    GameObject& o = world.createObject("unit");
    auto& receiver = o.addComponent<Striker>();
    Animator& a = o.addComponent<Animator>();
    a.addState({"Idle", 1, true, 1, {}});
    // Both events sit at the same point and run in list order. Retreat goes first and plays Idle,
    // so the sword event behind it must be dropped even though its time has come.
    a.addState({"Attacking", 1, true, 1, {{0.5f, "Retreat"}, {0.5f, "OnSwordAttackSound"}}});
    a.play("Attacking");
    seconds(0.75f);
    EXPECT_EQ(receiver.retreats, 1);
    EXPECT_EQ(receiver.swords, 0);
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, SpeedZeroFreezesClipAndEvents) {
    Animator& a = makeUnit();
    a.setBool("Attacking", true);
    // 0.4 is just before the sword event at 0.5, so any movement of the clock in the next two
    // seconds would show as a call.
    a.play("Attacking", 0, 0.4f);
    a.setSpeed(0);
    seconds(2);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.4f);
    EXPECT_EQ(striker->swords, 0);
    a.setBool("Attacking", false);
    frames(1);
    EXPECT_TRUE(a.isInState("Running"));  // transitions still apply while frozen
    a.setSpeed(2);
    seconds(0.5f);
    // Running was entered at speed zero and so still stood at 0. At double speed, 0.5 s covers 1 s
    // of a 0.5 s clip, which is two loops.
    EXPECT_NEAR(a.normalizedTime(), 2 * 0.5f / 0.5f, 1e-3);
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsTheClock) {
    Animator& a = makeUnit();
    a.play("Running");
    seconds(0.1f);
    const float before = a.normalizedTime();
    world.time().timeScale = 0;
    // Sixty frames still run here; only the scaled time they add is zero.
    seconds(1);
    EXPECT_FLOAT_EQ(a.normalizedTime(), before);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    Animator& a = makeUnit();
    a.play("Running");
    a.gameObject().setActive(false);
    seconds(1);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    a.gameObject().setActive(true);
    // The state survives being switched off. A quarter second gives 0.5 of the 0.5 s Running clip,
    // whereas the 2 s Idle clip would read 0.125.
    seconds(0.25f);
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-3);
}

TEST_F(AnimatorTest, MisuseIsLoggedOnceAndChangesNothing) {
    Animator& a = makeUnit();
    a.play("Running");
    seconds(0.1f);
    const float before = a.normalizedTime();
    LogCapture log(world.log());
    // Twelve bad calls in three rounds make only three reports, since setting and reading the
    // unknown parameter share one. The negative speed adds the fourth.
    for (int i = 0; i < 3; ++i) {
        a.play("Dance");
        a.play("Idle", 2);
        a.setBool("Jumping", true);
        EXPECT_FALSE(a.getBool("Jumping"));
    }
    a.setSpeed(-1);
    EXPECT_EQ(log.count(LogLevel::Error), 4);  // state, layer, parameter, speed
    EXPECT_TRUE(log.contains("\"Dance\""));
    EXPECT_TRUE(a.isInState("Running"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), before);
    EXPECT_FLOAT_EQ(a.speed(), 1);
}

// These keys are constants shared between animators, so a position found in one animator's
// parameter list must not be reused for another.
constexpr Animator::ParameterKey kAttackingKey{"Attacking"};
constexpr Animator::ParameterKey kSpawningKey{"Spawning"};
constexpr Animator::ParameterKey kJumpingKey{"Jumping"};

// Each animator learns a key's parameter on its own: the same keys on animators whose lists
// are in another order, or that gain the parameter later, still reach the parameter by name.
TEST_F(AnimatorTest, KeysReachTheSameParametersAsNames) {
    Animator& a = makeUnit("a");
    Animator& b = world.createObject("b").addComponent<Animator>();
    b.addState({"Idle", 1, true, 1, {}});
    // The order is reversed from makeUnit(): Attacking is first there and second here. A position
    // learned on the first animator would reach Spawning on this one.
    b.addParameter("Spawning");
    b.addParameter("Attacking");
    for (Animator* animator : {&a, &b}) {
        animator->setBool(kAttackingKey, true);
        EXPECT_TRUE(animator->getBool("Attacking"));
        EXPECT_FALSE(animator->getBool(kSpawningKey));
        // Writes by name are read back by key and the other way round, so both routes must lead to
        // the same stored value.
        animator->setBool("Spawning", true);
        animator->setBool(kAttackingKey, false);
        EXPECT_TRUE(animator->getBool(kSpawningKey));
        EXPECT_FALSE(animator->getBool("Attacking"));
    }

    LogCapture log(world.log());
    Animator& c = world.createObject("c").addComponent<Animator>();
    c.addState({"Idle", 1, true, 1, {}});
    for (int i = 0; i < 3; ++i) {
        c.setBool(kJumpingKey, true);
        EXPECT_FALSE(c.getBool(kJumpingKey));
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("\"Jumping\""));
    // The key has already failed on this animator. Adding the parameter must make it work, so a
    // remembered miss may not be final.
    c.addParameter("Jumping");
    c.setBool(kJumpingKey, true);
    EXPECT_TRUE(c.getBool("Jumping"));
}

TEST_F(AnimatorTest, MissingEventReceiverIsSkippedWithOneWarning) {
    LogCapture log(world.log());
    for (const char* name : {"a", "b"}) {
        GameObject& o = world.createObject(name);
        Animator& a = o.addComponent<Animator>();
        a.addState({"Swing", 0.5f, true, 1, {{0.5f, "OnSwordAttackSound"}}});
    }
    // Both clips loop several times and neither object has a receiver, yet the log gets one
    // warning for the two together, not one for each object or loop.
    seconds(2);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, BrokenDataIsReportedAndLeftOut) {
    GameObject& o = world.createObject("broken");
    // Capturing starts before the states are added, because the reports come from the add calls
    // themselves: one for the zero length, one for the unknown source and one for the unknown
    // target.
    LogCapture log(world.log());
    Animator& a = o.addComponent<Animator>();
    a.addState({"Idle", 0, true, 1, {}});  // no length: 1 s
    a.addTransition({"Nowhere", "Idle", "Go", true});
    a.addTransition({"", "Missing", "Go", true});
    a.setDefaultState("Idle");
    EXPECT_TRUE(a.isInState("Idle"));
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    seconds(0.5f);
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-3);
}

TEST_F(AnimatorTest, EmptyAnimatorAnswersQuietly) {
    LogCapture log(world.log());
    Animator& a = world.createObject("empty").addComponent<Animator>();
    // Stepping an animator that has no states must be as quiet as asking it questions.
    frames(2);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FLOAT_EQ(a.currentStateLength(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, TemplateDefinesTheStateMachine) {
    GameObject* knight = world.instantiate("Anim/Knight", Vec3(0));
    ASSERT_NE(knight, nullptr);
    Animator* a = knight->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isInState("Idle"));
    EXPECT_TRUE(a->hasParameter("Spawning"));  // declared by its transitions
    a->setBool("Spawning", true);
    // 60 frames, counting the one that switches state, reach half of the template's 2 s Spawning
    // clip.
    seconds(1);
    EXPECT_TRUE(a->isInState("Spawning"));
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-3);
    a->setBool("Spawning", false);
    a->setBool("Attacking", true);
    seconds(1.25f);
    EXPECT_TRUE(a->isInState("Attacking"));  // the first transition that applies wins
    EXPECT_EQ(knight->getComponent<Striker>()->swords, 1);
}

TEST_F(AnimatorTest, SystemStepsOnlyLiveAnimators) {
    Animator& a = makeUnit("a");
    makeUnit("b");
    EXPECT_EQ(world.system<AnimatorSystem>().count(), 2u);
    world.destroy(a.gameObject());
    // The count is read only after a frame has followed the destroy call.
    frames(1);
    EXPECT_EQ(world.system<AnimatorSystem>().count(), 1u);
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// A clip event that reaches other animators: what it sees of them, then a change to them.
class Reacher : public Behaviour {
public:
    static constexpr const char* kTypeName = "Reacher";
    static void reflect(TypeBuilder<Reacher>& t) { t.op("Reach", &Reacher::Reach); }
    // Records each animator before changing it, so the text shows how far that one had been
    // stepped when the event ran. Flipping the parameter sends the others in and out of Attacking
    // on successive events.
    void Reach() {
        for (Animator* other : others) {
            seen.push_back(other->currentState() + "@" + std::to_string(other->normalizedTime()));
            other->setBool("Attacking", !other->getBool("Attacking"));
        }
        if (Animator* gone = disables)
            gone->gameObject().setActive(false);
    }
    std::vector<Animator*> others;
    Animator* disables = nullptr;
    std::vector<std::string> seen;
};

// Animators advanced ahead on several threads step exactly as one walk in list order, even where
// a clip event reads, changes or disables animators before and after its own in the list.
std::vector<std::string> reachingRun(unsigned workers) {
    TestWorld t;
    World& world = t.world;
    world.types().add<Reacher>();
    WorkerPool& pool = world.system<WorkerPool>();
    pool.setWorkers(workers);
    // A small minimum lets a list of only 40 animators be split between workers.
    pool.setMinimumRange(2);
    const auto make = [&](const std::string& name, float offset) -> Animator& {
        Animator& a = world.createObject(name).addComponent<Animator>();
        a.addState({"Idle", 1, true, 1, {}});
        a.addState({"Attacking", 0.7f, true, 1, {{0.5f, "Reach"}}});
        a.addParameter("Attacking");
        a.addTransition({"", "Attacking", "Attacking", true});
        a.addTransition({"Attacking", "Idle", "Attacking", false});
        a.play("Idle", 0, offset);
        return a;
    };
    std::vector<Animator*> all;
    // The offsets run from 0 to 0.507, so the clips are out of step and a mix-up between
    // neighbours changes the recorded times.
    for (int i = 0; i < 40; ++i)
        all.push_back(&make("unit " + std::to_string(i), 0.013f * static_cast<float>(i)));
    // The event sits at index 10 and reaches 3, which a walk in list order has already stepped,
    // and 11 and 30, which it has not. Index 25, also later in the list, is switched off.
    Reacher& reacher = all[10]->gameObject().addComponent<Reacher>();
    reacher.others = {all[3], all[11], all[30]};
    reacher.disables = all[25];
    all[10]->setBool("Attacking", true);
    t.frames(200);
    std::vector<std::string> out = reacher.seen;
    for (Animator* a : all)
        out.push_back(a->currentState() + "@" + std::to_string(a->normalizedTime()));
    // Goes last so the caller can check it and then remove it; it differs between the two runs by
    // design.
    out.push_back("shared " + std::to_string(pool.sharedPasses() > 0));
    return out;
}

TEST(AnimatorShared, EventsReachingOthersSeeTheOrderOfOneWalk) {
    std::vector<std::string> one = reachingRun(1);
    std::vector<std::string> many = reachingRun(4);
    // Without these two checks, equal results could simply mean that both runs used one thread.
    ASSERT_EQ(one.back(), "shared 0");
    ASSERT_EQ(many.back(), "shared 1");
    one.pop_back();
    many.pop_back();
    // 40 entries are final states and each event adds 3, so more than 46 means the event ran at
    // least three times.
    EXPECT_GT(one.size(), 40u + 6u);  // the event ran several times
    EXPECT_EQ(one, many);
}

}  // namespace
}  // namespace sl::test

/*
 * Exercises delayed callbacks and coroutines that a component starts and the world's scheduler
 * runs as frames pass. Both count scaled time, so a time scale of zero holds them, and both end
 * with the component or object that started them. Frames last about 1/60 s here, which is why the
 * frame counts sit just below or just above the delay under test. The timer and routine counts
 * show that finished or orphaned work is really removed.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace sl::test {
namespace {

class Timed : public ::testing::Test, public TestWorld {
protected:
    // Creates the object and its Probe on first use and hands back the same one afterwards. It
    // never clears probe_, so it must not be called once that component has been destroyed.
    Probe& probe() {
        if (!probe_) {
            GameObject& o = world.createObject("timed");
            probe_ = &o.addComponent<Probe>();
        }
        return *probe_;
    }
    Probe* probe_ = nullptr;
};

TEST_F(Timed, InvokeRunsAfterItsDelayOnScaledTime) {
    probe().invoke("Tick", 0.5f);
    // 29 frames are about 0.483 s, just short of 0.5; two more make about 0.517 s. The spare frame
    // keeps rounding of the summed time from deciding the result.
    frames(29);
    EXPECT_EQ(probe().ticks, 0);
    frames(2);
    EXPECT_EQ(probe().ticks, 1);
    frames(60);
    EXPECT_EQ(probe().ticks, 1);
}

TEST_F(Timed, TimeScaleZeroHoldsCallbacks) {
    probe().invoke("Tick", 0.1f);
    world.time().timeScale = 0;
    frames(600);
    EXPECT_EQ(probe().ticks, 0);
    EXPECT_TRUE(probe().isInvoking("Tick"));
    world.time().timeScale = 1;
    // The paused frames add nothing to the delay, so it still needs its full 0.1 s: seven frames
    // give about 0.117 s.
    frames(7);
    EXPECT_EQ(probe().ticks, 1);
}

TEST_F(Timed, RepeatingAndCancel) {
    probe().invokeRepeating("Tick", 0, 0.25f);
    frames(61);  // about 1.02 s
    // Calls fall at 0, 0.25, 0.5, 0.75 and 1.0 s, hence five and not four.
    EXPECT_EQ(probe().ticks, 5);
    probe().cancelInvoke("Tick");
    EXPECT_FALSE(probe().isInvoking("Tick"));
    frames(60);
    EXPECT_EQ(probe().ticks, 5);
}

TEST_F(Timed, CallbacksEndWithTheirObject) {
    probe().invoke("Tick", 0.1f);
    world.destroy(probe().gameObject());
    frames(30);
    EXPECT_EQ(world.scheduler().timerCount(), 0u);
}

TEST_F(Timed, UnknownOperationIsALoggedErrorNotACrash) {
    std::vector<std::string> errors;
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    probe().invoke("NoSuchOperation", 0.1f);
    frames(10);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchOperation"), std::string::npos);
    // An argument of the wrong type makes the call fail before it changes anything: the final
    // count of 4 comes from the second call alone.
    EXPECT_FALSE(world.callOperation(probe(), "Add", nlohmann::json::array({"x"})));
    EXPECT_TRUE(world.callOperation(probe(), "Add", nlohmann::json::array({4})));
    EXPECT_EQ(probe().count, 4);
}

struct Chain : Behaviour {
    static constexpr const char* kTypeName = "Chain";
    static void reflect(TypeBuilder<Chain>& t) { t.op("Step", &Chain::Step); }
    std::vector<std::uint64_t> frames;
    // Asks for itself again with no delay from inside its own callback, and stops after three
    // runs. Were new callbacks picked up in the same tick, all three would record one frame
    // number.
    void Step() {
        frames.push_back(world().time().frameCount);
        if (frames.size() < 3)
            invoke("Step", 0);
    }
};

TEST_F(Timed, CallbackAddedDuringATickRunsOnTheNextTick) {
    world.types().add<Chain>();
    auto& chain = world.createObject("chain").addComponent<Chain>();
    chain.invoke("Step", 0);
    frames(5);
    ASSERT_EQ(chain.frames.size(), 3u);
    EXPECT_EQ(chain.frames[1], chain.frames[0] + 1);
    EXPECT_EQ(chain.frames[2], chain.frames[1] + 1);
}

// The coroutine keeps references, not copies, so the vector and the world must outlive every
// resumption.
Task countSteps(std::vector<std::string>& out, World& world) {
    out.push_back("begin");
    co_await NextFrame{};
    out.push_back("frame " + std::to_string(world.time().frameCount));
    co_await WaitForSeconds{1.0f};
    out.push_back("second");
    co_await WaitForSeconds{1.0f};
    out.push_back("end");
}

TEST_F(Timed, SequenceWaitsFramesAndScaledSeconds) {
    std::vector<std::string> out;
    probe().startCoroutine(countSteps(out, world));
    EXPECT_EQ(out, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    frames(1);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "frame 1");
    // The one second wait began in frame 1, so 59 more frames are about 0.983 s. The 300 paused
    // frames add nothing, and the two after them bring it to about 1.017 s.
    frames(59);
    EXPECT_EQ(out.size(), 2u);
    world.time().timeScale = 0;
    frames(300);
    EXPECT_EQ(out.size(), 2u) << "held while paused";
    world.time().timeScale = 1;
    frames(2);
    EXPECT_EQ(out.size(), 3u);
    frames(61);
    EXPECT_EQ(out.back(), "end");
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(Timed, SequenceEndsWithItsObject) {
    std::vector<std::string> out;
    probe().startCoroutine(countSteps(out, world));
    frames(1);
    world.destroy(probe().gameObject());
    frames(200);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(Timed, SequenceEndsWithItsComponentWhileTheObjectStays) {
    std::vector<std::string> out;
    probe().startCoroutine(countSteps(out, world));
    frames(1);
    // Held here because the component is destroyed below while its object is still checked at the
    // end.
    GameObject& object = probe().gameObject();
    // Another component added and gone first: the owner is found anew and still runs.
    world.destroy(object.addComponent<Probe>());
    // 70 frames pass the first one second wait but not the second, leaving a pending wait for the
    // destruction to end.
    frames(70);
    EXPECT_EQ(out.size(), 3u);
    world.destroy(probe());
    frames(200);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
    EXPECT_FALSE(object.destroyed());
}

TEST_F(Timed, SequenceGoesOnWhileItsComponentIsDisabled) {
    std::vector<std::string> out;
    probe().startCoroutine(countSteps(out, world));
    probe().setEnabled(false);
    frames(1);
    EXPECT_EQ(out.size(), 2u);
    frames(61);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(probe().updates, 0) << "the component itself is idle";
}

TEST_F(Timed, SequenceStopsWhenItsObjectIsDeactivated) {
    std::vector<std::string> out;
    probe().startCoroutine(countSteps(out, world));
    // Deactivating the object ends the sequence for good, unlike disabling its component: it has
    // run to its first wait and adds nothing more.
    probe().gameObject().setActive(false);
    frames(200);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace sl::test

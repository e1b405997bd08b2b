// The game session the window, the runner and a browser page share: started once, then stepped
// one frame at a time from outside.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunnerFixture.h"
#include "session/FrameDriver.h"
#include "session/FrameHooks.h"
#include "session/GameSession.h"

namespace sl::test {
namespace {

using Calls = std::vector<std::string>;

// A page's or a window's frames: each of the given length, noted in order.
class NotingDriver : public FrameDriver {
public:
    explicit NotingDriver(Calls& calls) : calls_(calls) {}
    float beginFrame(World&) override {
        calls_.push_back("begin");
        return 0.25f;
    }
    void endFrame(World& world) override {
        calls_.push_back("end at " + std::to_string(world.time().unscaledTime));
    }
    bool stopRequested() const override { return false; }

private:
    Calls& calls_;
};

class NotingHooks : public FrameHooks {
public:
    explicit NotingHooks(Calls& calls) : calls_(calls) {}
    void beforeFrame(World&) override { calls_.push_back("before"); }
    void beforeStep(World&, double frameEnd) override {
        calls_.push_back("step to " + std::to_string(frameEnd));
    }
    void afterStep(World&) override { calls_.push_back("stepped"); }

private:
    Calls& calls_;
};

SessionOptions sessionOptions(const std::string& scene) {
    SessionOptions o;
    o.assetsDir = std::string(SIEGELINE_TEST_DATA) + "/assets";
    o.scene = scene;
    o.seed = 3;
    o.prefsPath = "";  // in memory
    return o;
}

// Each frame() is one whole frame and returns: the hooks and the driver around the world's step,
// in order, the driver's time counted; the game's quitting shows between frames.
TEST(GameSession, OneFrameAtATimeFromOutside) {
    std::ostringstream err;
    GameSession session(sessionOptions("RunnerQuit"), err);
    session.world().types().add<Switchboard>();
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    EXPECT_EQ(session.world().sceneName(), "RunnerQuit");
    Calls calls;
    NotingDriver driver(calls);
    NotingHooks hooks(calls);
    session.setFrameDriver(&driver);
    session.setFrameHooks(&hooks);
    session.frame();
    EXPECT_EQ(calls, (Calls{"before", "begin", "step to " + std::to_string(0.25), "stepped",
                            "end at " + std::to_string(0.25)}));
    EXPECT_DOUBLE_EQ(session.elapsed(), 0.25);
    int frames = 1;
    while (!session.quitRequested() && frames < 100) {
        session.frame();
        ++frames;
    }
    // The board quits after 0.5 s of game time: the frame that reaches it is the last.
    EXPECT_TRUE(session.quitRequested());
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(err.str().empty()) << err.str();
}

// Without a driver a frame is the fixed frame time; a scene that is not there is a one-line
// reason, and play() turns it into the exit status.
TEST(GameSession, FixedFramesAndAFailedStart) {
    std::ostringstream err;
    GameSession session(sessionOptions("RunnerQuit"), err);
    session.world().types().add<Switchboard>();
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    session.frame();
    session.frame();
    EXPECT_NEAR(session.elapsed(), 2.0 / 60.0, 1e-6);

    GameSession missing(sessionOptions("NoSuchScene"), err);
    EXPECT_FALSE(missing.start(error));
    EXPECT_NE(error.find("\"NoSuchScene\" did not load"), std::string::npos) << error;
    Calls calls;
    NotingDriver driver(calls);
    GameSession again(sessionOptions("NoSuchScene"), err);
    EXPECT_EQ(again.play(driver), GameSession::kExitCannotStart);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(err.str().find("cannot start"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace sl::test

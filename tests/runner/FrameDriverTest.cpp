#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "RunnerFixture.h"
#include "session/FrameDriver.h"

namespace sl::test {
namespace {

using End = ScenarioRunner::End;

// A window stand-in: frames of the given lengths in turn, and a close after `closeAfter` frames.
class FakeWindow : public FrameDriver {
public:
    FakeWindow(std::vector<float> lengths, int closeAfter)
        : lengths_(std::move(lengths)), closeAfter_(closeAfter) {}

    float beginFrame(World& world) override {
        ++begun;
        inFrame_ = true;
        (void)world;
        return lengths_[static_cast<std::size_t>(begun - 1) % lengths_.size()];
    }
    void endFrame(World& world) override {
        EXPECT_TRUE(inFrame_);
        inFrame_ = false;
        drawnAt.push_back(world.time().unscaledTime);
    }
    bool stopRequested() const override { return closeAfter_ > 0 && begun >= closeAfter_; }

    int begun = 0;
    std::vector<double> drawnAt;

private:
    std::vector<float> lengths_;
    int closeAfter_;
    bool inFrame_ = false;
};

struct DrivenRun {
    std::ostringstream traceText, errText;
    TraceWriter trace{traceText};

    End run(const std::string& scene, const std::string& scriptText, FakeWindow& window,
            int& status, double& elapsed) {
        Script script;
        std::istringstream in(scriptText);
        std::string error;
        EXPECT_TRUE(Script::parse(in, "test.jsonl", script, error)) << error;
        RunnerOptions o = RunnerRun::options(scene);
        o.scriptPath = scriptText.empty() ? "" : "test.jsonl";
        ScenarioRunner runner(o, trace, errText);
        runner.world().types().add<Switchboard>();
        runner.setFrameDriver(&window);
        status = runner.run(script);
        elapsed = runner.elapsed();
        return runner.end();
    }
};

TEST(FrameDriverTest, TheWindowTimesFramesAndThePlayGoesOnAfterTheScript) {
    FakeWindow window({0.05f}, 40);
    DrivenRun r;
    int status = -1;
    double elapsed = 0;
    EXPECT_EQ(r.run("RunnerBoard", R"({"wait": 1}
{"snapshot": {"label": "one second"}}
)",
                    window, status, elapsed),
              End::Stopped);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(window.begun, 40);  // 20 frames of script, then play until the window closes
    ASSERT_EQ(window.drawnAt.size(), 40u);  // the frame it closed in still ends, then no more
    EXPECT_NEAR(window.drawnAt.front(), 0.05, 1e-6);
    EXPECT_NEAR(elapsed, 40 * 0.05, 1e-4);
    std::istringstream lines(r.traceText.str());
    std::string line;
    bool snapshot = false;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j["kind"] == "snapshot") {
            snapshot = true;
            EXPECT_NEAR(j["t"].get<double>(), 1.0, 1e-4);
        }
    }
    EXPECT_TRUE(snapshot);
}

TEST(FrameDriverTest, UnevenFramesStillEndAWaitOnTime) {
    FakeWindow window({0.011f, 0.029f}, 0);
    DrivenRun r;
    int status = -1;
    double elapsed = 0;
    // A swipe counts its moves in nominal frames, since real ones have no fixed length.
    EXPECT_EQ(r.run("RunnerQuit", R"({"swipe": {"from": [10, 10], "to": [100, 10], "seconds": 0.1}}
{"wait": 0.3}
)",
                    window, status, elapsed),
              End::Quit);  // the scene quits at 0.5 s, and the window keeps playing till then
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(elapsed, 0.5, 0.03);
}

}  // namespace
}  // namespace sl::test

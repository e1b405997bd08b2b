#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/WindowedGame.h"
#include "runner/RunnerOptions.h"

namespace sl::frontend {
namespace {

// Takes every display away for one test.
class WithoutDisplay {
public:
    WithoutDisplay() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            _had[i] = v != nullptr;
            _old[i] = v != nullptr ? v : "";
            unsetenv(kNames[i]);
        }
    }
    ~WithoutDisplay() {
        for (int i = 0; i < 3; ++i) {
            if (_had[i]) {
                setenv(kNames[i], _old[i].c_str(), 1);
            }
        }
    }

private:
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    bool _had[3] = {};
    std::string _old[3];
};

TEST(WindowedGame, WithoutADisplayOneLinePointsToHeadless) {
    WithoutDisplay none;
    RunnerOptions options;
    options.assetsDir = std::string(SIEGELINE_TEST_DATA) + "/assets";
    options.scene = "First";
    std::ostringstream out, err;
    EXPECT_EQ(WindowedGame::main(options, out, err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;  // one line
}

TEST(WindowedGame, ABadScriptIsReportedBeforeAnyWindow) {
    WithoutDisplay none;
    RunnerOptions options;
    options.scriptPath = std::string(SIEGELINE_TEST_DATA) + "/runner/malformed.jsonl";
    std::ostringstream out, err;
    EXPECT_EQ(WindowedGame::main(options, out, err), 2);
    EXPECT_NE(err.str().find("malformed.jsonl"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace sl::frontend

#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/GameTypes.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/AndroidPlatformAPI.h"
#include "platform/DesktopJava.h"
#include "platform/PlatformServices.h"

namespace sl::test {

// Stands in for the quit dialog on "GameController": quits on an answer holding 200.
class ExitProbe : public Behaviour {
public:
    static constexpr const char* kTypeName = "ExitProbe";
    static void reflect(TypeBuilder<ExitProbe>& t) {
        t.field("level", &ExitProbe::level);
        t.op("exitCallback", &ExitProbe::exitCallback);
    }

    int level = 1;
    std::vector<std::string> answers;
    std::vector<std::thread::id> threads;

    void exitCallback(std::string text) {
        answers.push_back(text);
        threads.push_back(std::this_thread::get_id());
        if (text.find("200") != std::string::npos) {
            AnalyticsIntegration::LogEvent(AndroidPlatformAPI::levelEventInfo("QuitLevel", level));
            world().quit();
        }
    }
};

inline std::string platformTestAssets() {
    return std::string(SIEGELINE_TEST_DATA) + "/assets";
}

// A world on the test data with every game type, a fixed 1/60 s frame, and its platform services.
struct PlatformWorld {
    World world{WorldOptions{platformTestAssets(), 1}};
    World::Scope scope{world};
    PlatformServices& platform = PlatformServices::of(world);
    std::mutex logMutex;  // the UI thread logs too
    std::vector<std::string> logLines;
    std::vector<std::string> errorLines;

    PlatformWorld() {
        registerGameTypes(world.types());
        world.types().add<ExitProbe>();
        world.time().fixedStep = 1.0f / 60.0f;
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
            if (level == LogLevel::Error)
                errorLines.emplace_back(line);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    DesktopJava& java() { return *platform.desktopJava(); }
    // What the publisher SDK received once the UI thread has caught up.
    std::vector<SdkMessage> messages() {
        platform.settle();
        return platform.trace().sdkMessages();
    }
    std::vector<std::string> errors() {
        std::lock_guard lock(logMutex);
        return errorLines;
    }
    bool logged(const std::string& part) {
        std::lock_guard lock(logMutex);
        for (const std::string& line : logLines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
};

}  // namespace sl::test

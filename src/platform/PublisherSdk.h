#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ExitConfirmation.h"
#include "platform/PlatformTrace.h"

namespace sl {

// The publisher's SDK on the desktop: the bridge class's static "init" and the activity's
// "showAd", "trackEvent" and "exit". Its calls run on the UI thread; each is recorded with its
// exact text. Answers go to the scene object named in the init message, through the sink.
class PublisherSdk {
public:
    // Hands a callback (object, method, text) to the game; safe from any thread, at any time.
    using MessageSink = std::function<void(std::string, std::string, std::string)>;
    using FailureHandler = std::function<void(const std::string&)>;

    // Before any init names one, callbacks go to the object the game always announces.
    static constexpr const char* kDefaultTarget = "GameController";
    static constexpr const char* kInitAnswer = R"({"code":"200","message":"init"})";
    static constexpr const char* kAdAnswer = R"({"code":"200","message":"ad closed"})";

    PublisherSdk(PlatformTrace& trace, MessageSink sink, FailureHandler onFailure);

    void init(std::uint32_t activity, const std::string& info);
    void showAd(std::uint32_t activity, const std::string& adInfo);
    void trackEvent(std::uint32_t activity, const std::string& eventInfo);
    void exit(std::uint32_t activity, const std::string& data);

    // Headless default: confirmed at once.
    void setExitConfirmation(std::shared_ptr<ExitConfirmation> confirmation);
    std::string callbackTarget() const;

private:
    void answer(const char* method, std::string text);

    PlatformTrace& trace_;
    MessageSink sink_;
    FailureHandler onFailure_;
    mutable std::mutex mutex_;
    std::string target_ = kDefaultTarget;
    std::shared_ptr<ExitConfirmation> confirmation_;
};

}  // namespace sl

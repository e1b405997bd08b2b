/*
 * Plays the publisher SDK: each call is first written to the trace, and all but trackEvent can
 * then send a text through the sink to the target object. A valid init message changes that target
 * for later answers. The mutex guards the target and the confirmation and is released before the
 * sink, the failure handler or the confirmation runs, so these may call back into the class.
 */
#include "platform/PublisherSdk.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "platform/ImmediateExitConfirmation.h"

namespace sl {

PublisherSdk::PublisherSdk(PlatformTrace& trace, MessageSink sink, FailureHandler onFailure)
    : trace_(trace),
      sink_(std::move(sink)),
      onFailure_(std::move(onFailure)),
      confirmation_(std::make_shared<ImmediateExitConfirmation>()) {}

void PublisherSdk::init(std::uint32_t activity, const std::string& info) {
    trace_.addSdkMessage({"init", info, activity});
    // The text comes from outside this class: check it before trusting the name in it.
    nlohmann::json parsed;
    std::string problem;
    JsonReader::parse(info, parsed, problem);
    // The order of the tests matters: the key must exist before its type is looked at, and
    // get<std::string>() throws on any other type.
    const bool named = parsed.is_object() && parsed.contains("game_object_name") &&
                       parsed["game_object_name"].is_string() &&
                       !parsed["game_object_name"].get<std::string>().empty();
    if (!named) {
        if (onFailure_)
            onFailure_(
                "publisher SDK: init message names no game object; callbacks keep going to \"" +
                callbackTarget() + "\"");
    } else {
        std::lock_guard lock(mutex_);
        target_ = parsed["game_object_name"].get<std::string>();
    }
    // The answer is the same with or without a name. The target is set before this, so a newly
    // named object receives its own init answer.
    answer("initCallback", kInitAnswer);
}

void PublisherSdk::showAd(std::uint32_t activity, const std::string& adInfo) {
    trace_.addSdkMessage({"showAd", adInfo, activity});
    answer("showAdCallback", kAdAnswer);
}

void PublisherSdk::trackEvent(std::uint32_t activity, const std::string& eventInfo) {
    trace_.addSdkMessage({"trackEvent", eventInfo, activity});
}

void PublisherSdk::exit(std::uint32_t activity, const std::string& data) {
    trace_.addSdkMessage({"exit", data, activity});
    std::shared_ptr<ExitConfirmation> confirmation;
    std::string target;
    {
        // Both are copied under one lock. The shared pointer keeps the confirmation alive through
        // ask() even if setExitConfirmation() replaces it meanwhile.
        std::lock_guard lock(mutex_);
        confirmation = confirmation_;
        target = target_;
    }
    // With no confirmation set, the request is recorded but gets no answer.
    if (!confirmation)
        return;
    // The answer may come later, from another thread: it holds only copies.
    confirmation->ask([sink = sink_, target](std::string text) {
        if (sink)
            sink(target, "exitCallback", std::move(text));
    });
}

void PublisherSdk::setExitConfirmation(std::shared_ptr<ExitConfirmation> confirmation) {
    std::lock_guard lock(mutex_);
    confirmation_ = std::move(confirmation);
}

std::string PublisherSdk::callbackTarget() const {
    std::lock_guard lock(mutex_);
    return target_;
}

void PublisherSdk::answer(const char* method, std::string text) {
    if (sink_)
        sink_(callbackTarget(), method, std::move(text));
}

}  // namespace sl

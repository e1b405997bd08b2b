#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl {

// A call the publisher SDK received, in the order the UI thread ran it.
struct SdkMessage {
    std::string method;      // "init", "showAd", "trackEvent", "exit"
    std::string data;        // the string argument, exactly as sent
    std::uint32_t activity;  // the activity object the call went to or carried
    friend bool operator==(const SdkMessage&, const SdkMessage&) = default;
};

// A call into an ad, analytics or review SDK stand-in, made on the game thread.
struct ServiceCall {
    std::string service;  // "Chartboost", "AppLovin", "TalkingData", "Flurry", ...
    std::string call;
    std::vector<std::string> args;
    friend bool operator==(const ServiceCall&, const ServiceCall&) = default;
};

// An SDK callback as it was handed to the scene, on the game thread.
struct SdkCallback {
    std::string object;
    std::string method;  // "initCallback", "showAdCallback", "exitCallback"
    std::string data;
    friend bool operator==(const SdkCallback&, const SdkCallback&) = default;
};

// Everything the platform stand-ins were asked to do, for tests and the headless runner's trace.
// Safe to use from any thread; readers get copies.
class PlatformTrace {
public:
    void addSdkMessage(SdkMessage message);
    void addServiceCall(ServiceCall call);
    void addCallback(SdkCallback callback);
    void addFailure(std::string failure);

    std::vector<SdkMessage> sdkMessages() const;
    std::vector<ServiceCall> serviceCalls() const;
    std::vector<ServiceCall> serviceCalls(const std::string& service) const;
    std::vector<SdkCallback> callbacks() const;
    std::vector<std::string> failures() const;

    void clear();
    // {"sdk": [{"method", "data"}...], "services": [{"service", "call", "args"}...],
    //  "callbacks": [...], "failures": [...]}
    nlohmann::json toJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<SdkMessage> sdkMessages_;
    std::vector<ServiceCall> serviceCalls_;
    std::vector<SdkCallback> callbacks_;
    std::vector<std::string> failures_;
};

}  // namespace sl

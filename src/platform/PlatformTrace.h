#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// What the platform stand-ins were asked to do, for tests and the headless runner's trace: the
// latest kKept entries of each kind, so a run of any length holds the same memory. Every entry
// has a number (from 0, in order of arrival) so that a reader can take only what is new.
// Safe to use from any thread; readers get copies.
class PlatformTrace {
public:
    static constexpr std::size_t kKept = 64;

    void addSdkMessage(SdkMessage message);
    void addServiceCall(ServiceCall call);
    void addCallback(SdkCallback callback);
    void addFailure(std::string failure);

    std::vector<SdkMessage> sdkMessages() const;
    std::vector<ServiceCall> serviceCalls() const;
    std::vector<ServiceCall> serviceCalls(const std::string& service) const;
    std::vector<SdkCallback> callbacks() const;
    std::vector<std::string> failures() const;

    // How many have arrived in all, kept or not.
    std::size_t sdkMessageCount() const;
    std::size_t serviceCallCount() const;
    // Those numbered `first` and on that are still kept; `next` gets the number the next one
    // will have.
    std::vector<SdkMessage> sdkMessagesFrom(std::size_t first, std::size_t& next) const;
    std::vector<ServiceCall> serviceCallsFrom(std::size_t first, std::size_t& next) const;

    void clear();
    // {"sdk": [{"method", "data"}...], "services": [{"service", "call", "args"}...],
    //  "callbacks": [...], "failures": [...]}
    nlohmann::json toJson() const;

private:
    // The newest kKept entries, and how many came before them.
    template <class T>
    struct Recent {
        std::deque<T> kept;
        std::size_t dropped = 0;

        void add(T entry) {
            kept.push_back(std::move(entry));
            if (kept.size() > kKept) {
                kept.pop_front();
                ++dropped;
            }
        }
        std::size_t count() const { return dropped + kept.size(); }
        std::vector<T> all() const { return {kept.begin(), kept.end()}; }
        std::vector<T> from(std::size_t first) const {
            const std::size_t skip = first > dropped ? std::min(first - dropped, kept.size()) : 0;
            return {kept.begin() + static_cast<std::ptrdiff_t>(skip), kept.end()};
        }
        void clear() {
            kept.clear();
            dropped = 0;
        }
    };

    mutable std::mutex mutex_;
    Recent<SdkMessage> sdkMessages_;
    Recent<ServiceCall> serviceCalls_;
    Recent<SdkCallback> callbacks_;
    Recent<std::string> failures_;
};

}  // namespace sl

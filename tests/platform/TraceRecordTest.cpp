#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformTrace.h"

namespace sl {
namespace {

ServiceCall call(std::size_t n) {
    return {"Flurry", "logEvent", {std::to_string(n)}};
}

// A run of any length keeps the same record: the newest calls, numbered, so a reader that takes
// only what is new after each frame misses none of them.
TEST(TraceRecord, KeepsTheNewestCallsAndHandsOnEachOnce) {
    PlatformTrace trace;
    std::vector<std::string> handedOn;
    std::size_t seen = 0;
    const std::size_t total = 3 * PlatformTrace::kKept + 17;
    for (std::size_t n = 0; n < total; ++n) {
        trace.addServiceCall(call(n));
        trace.addSdkMessage({"trackEvent", std::to_string(n), 1});
        if (n % 7 == 0) {
            for (const ServiceCall& c : trace.serviceCallsFrom(seen, seen))
                handedOn.push_back(c.args.at(0));
        }
    }
    for (const ServiceCall& c : trace.serviceCallsFrom(seen, seen))
        handedOn.push_back(c.args.at(0));
    ASSERT_EQ(handedOn.size(), total);
    for (std::size_t n = 0; n < total; ++n)
        ASSERT_EQ(handedOn[n], std::to_string(n));
    EXPECT_EQ(seen, total);
    EXPECT_TRUE(trace.serviceCallsFrom(seen, seen).empty());

    EXPECT_EQ(trace.serviceCallCount(), total);
    const auto kept = trace.serviceCalls();
    ASSERT_EQ(kept.size(), PlatformTrace::kKept);
    EXPECT_EQ(kept.front(), call(total - PlatformTrace::kKept));
    EXPECT_EQ(kept.back(), call(total - 1));
    EXPECT_EQ(trace.sdkMessages().size(), PlatformTrace::kKept);
    EXPECT_EQ(trace.sdkMessageCount(), total);
    EXPECT_EQ(trace.toJson()["services"].size(), PlatformTrace::kKept);

    // A reader far behind gets what is still kept, and learns where the next one starts.
    std::size_t next = 0;
    EXPECT_EQ(trace.sdkMessagesFrom(0, next).front().data,
              std::to_string(total - PlatformTrace::kKept));
    EXPECT_EQ(next, total);

    trace.clear();
    EXPECT_EQ(trace.serviceCallCount(), 0u);
    EXPECT_TRUE(trace.serviceCalls().empty());
}

}  // namespace
}  // namespace sl

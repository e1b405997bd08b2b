/*
 * Checks how AndroidPlatformAPI calls pass from the game thread through a queue to the UI thread,
 * and on which side a failure shows. The activity is resolved by the calling thread before
 * anything is queued, so its absence can throw at the caller. The bridge class and the Java
 * methods are resolved when the queued work runs, so their failures end up in the platform trace.
 * The last tests hold the UI thread with a gate or a mutex to make the queue's length and order
 * visible.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "platform/JavaException.h"
#include "platform/UiThread.h"

namespace sl::test {
namespace {

class Bridge : public ::testing::Test, public PlatformWorld {
protected:
    // Adds each comparison as 0 or 1, so the result is the number of recorded lookups that match
    // both kind and name. Tests use it to tell a cached handle (1) from one that was never needed
    // (0).
    int lookups(const std::string& kind, const std::string& name) {
        int n = 0;
        for (const auto& l : java().lookups())
            n += l.kind == kind && l.name == name;
        return n;
    }
};

TEST_F(Bridge, ActivityIsLookedUpOnceOnTheGameThreadAndNeverRefreshed) {
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 1));
    const JavaObject first = java().currentActivity();
    // Swapped after the first send has cached the old activity. The two later sends must still
    // carry the old id; resolving the activity on every send would give them the new one.
    java().replaceActivity();
    AndroidPlatformAPI::trackEvent("Later");
    AndroidPlatformAPI::exit();

    const auto sent = messages();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& m : sent)
        EXPECT_EQ(m.activity, first.id) << m.method;
    EXPECT_EQ(lookups("class", AndroidPlatformAPI::ORVAN_CLASS), 1);
    EXPECT_EQ(lookups("field", AndroidPlatformAPI::CURRENT_ACTIVITY_FIELD), 1);
    for (const auto& l : java().lookups()) {
        if (l.name == AndroidPlatformAPI::ORVAN_CLASS) {
            EXPECT_EQ(l.thread, std::this_thread::get_id());
        }
    }
}

TEST_F(Bridge, BridgeClassIsLookedUpOnceOnTheUiThreadWhenFirstNeeded) {
    AndroidPlatformAPI::trackEvent("NoBridgeNeeded");
    // The UI thread must be idle before the count is read, because that thread does the lookup and
    // a late one would be missed.
    platform.settle();
    EXPECT_EQ(lookups("class", AndroidPlatformAPI::VelmoraSdkBridge_CLASS), 0);

    AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo());
    AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo());
    platform.settle();
    EXPECT_EQ(lookups("class", AndroidPlatformAPI::VelmoraSdkBridge_CLASS), 1);
    for (const auto& l : java().lookups()) {
        if (l.name == AndroidPlatformAPI::VelmoraSdkBridge_CLASS) {
            EXPECT_EQ(l.thread, java().uiThread().id());
        }
    }
    EXPECT_EQ(platform.bridgeClassCache().load(), java().findClass(DesktopJava::kBridgeClass).id);
}

TEST_F(Bridge, InitCarriesTheActivityFirst) {
    AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo());
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    // The trace stores the activity that came with the call, so a matching id shows that init
    // received it in addition to its text.
    EXPECT_EQ(sent[0].activity, java().currentActivity().id);
    EXPECT_EQ(java().sdk().callbackTarget(), "GameController");
}

TEST_F(Bridge, SendToTheBridgeClassCallsItsStaticMethod) {
    // The bridge knows no static "trackEvent": the failure stays on the UI thread.
    AndroidPlatformAPI::SendMsgToAndroid("trackEvent", "x");
    AndroidPlatformAPI::SendMsgToAndroid("init", "x");  // init wants the activity too
    // Sent last to show that an exception in one piece of queued work doesn't stop the UI thread:
    // the two calls before it fail, and this one still arrives.
    AndroidPlatformAPI::trackEvent("AfterTheFailures");
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, "AfterTheFailures");
    const auto failures = platform.trace().failures();
    ASSERT_EQ(failures.size(), 2u);
    // Failures are kept in the order of the sends, so the first entry belongs to the static
    // trackEvent call.
    EXPECT_NE(failures[0].find("NoSuchMethodError"), std::string::npos);
}

TEST_F(Bridge, MissingActivityFailsTheCallOnTheGameThreadAndIsRetriedLater) {
    java().clearActivity();
    // The low-level send lets the exception through to its caller, while the showAd wrapper below
    // catches the same failure and logs it.
    EXPECT_THROW(AndroidPlatformAPI::SendMsgToAndroidMainActivity("showAd", "{}"), JavaException);
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 2));  // logged, not thrown
    EXPECT_TRUE(logged("AndroidPlatformAPI.showAd"));
    EXPECT_TRUE(messages().empty());

    const JavaObject later = java().replaceActivity();
    // Works without any reset in between, so a failed activity lookup must not be cached. Only a
    // successful one is kept, as the first test shows.
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 2));
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].activity, later.id);
}

// The method name is resolved when the queued work runs, so the caller returns normally even for
// an unknown name. The error is found in the trace and the log, and the exit sent afterwards is
// still handled.
TEST_F(Bridge, AMissingJavaMethodFailsOnTheUiThreadOnly) {
    EXPECT_NO_THROW(AndroidPlatformAPI::SendMsgToAndroidMainActivity("noSuchMethod", "x"));
    AndroidPlatformAPI::exit();
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "exit");
    ASSERT_EQ(platform.trace().failures().size(), 1u);
    EXPECT_TRUE(logged("noSuchMethod"));
}

TEST(BridgeWithoutWorld, SendsFailWithoutAWorld) {
    // A plain test, since the fixture would bring its own world. This guard stops early if another
    // test has left one current.
    ASSERT_EQ(World::current(), nullptr);
    EXPECT_THROW(AndroidPlatformAPI::GetActivity(), JavaException);
    EXPECT_NO_THROW(AndroidPlatformAPI::exit());
}

// Holds the UI thread inside the SDK's exit until released.
class GateConfirmation : public ExitConfirmation {
public:
    // Runs on the UI thread. Waiting gives up the mutex, which is what lets release() take it. The
    // mutex is held again while answer runs, so an answer must not call back into this gate:
    // std::mutex can't be locked twice by one thread.
    void ask(Answer answer) override {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        answer(R"({"code":"200"})");
    }
    void waitEntered() {
        std::unique_lock lock(mutex);
        // The predicate makes this return at once if ask() has already been entered, so the
        // notification can't be missed.
        changed.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    std::mutex mutex;
    // Serves both directions, so each wait tests its own flag. Nothing sets the flags back to
    // false: once opened, the gate lets later requests straight through.
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

class UiThreadOrder : public ::testing::Test, public PlatformWorld {};

TEST_F(UiThreadOrder, TheGameThreadGoesOnWhileTheUiThreadIsBusy) {
    auto gate = std::make_shared<GateConfirmation>();
    platform.setExitConfirmation(gate);
    AndroidPlatformAPI::exit();
    // Makes sure that exit is running and not just queued before the counts below are taken.
    gate->waitEntered();

    // Blocked UI thread: sends only queue, and frames still run.
    for (int i = 0; i < 50; ++i)
        AndroidPlatformAPI::trackEvent("event " + std::to_string(i));
    frames(10);
    EXPECT_EQ(world.time().frameCount, 10u);
    // Read directly from the trace, because the UI thread can't become idle while the gate is
    // shut.
    EXPECT_EQ(platform.trace().sdkMessages().size(), 1u);
    // Work in progress counts as pending: the exit being held plus 50 queued events make 51.
    EXPECT_EQ(java().uiThread().pending(), 51u);

    gate->release();
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 51u);
    EXPECT_EQ(sent[0].method, "exit");
    // Slot 0 holds the exit, so event i sits at i + 1.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(sent[i + 1].data, "event " + std::to_string(i));
}

TEST(UiThreadAlone, RunsWorkFirstInFirstOutOnItsOwnThread) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        UiThread ui;
        for (int i = 0; i < 200; ++i) {
            // The index is captured by value because it changes while the work waits. The vectors
            // need no lock: the UI thread alone writes them, and they are read after waitIdle().
            ui.post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
        ui.waitIdle();
        EXPECT_EQ(ui.pending(), 0u);
        for (auto id : threads)
            EXPECT_EQ(id, ui.id());
        EXPECT_NE(ui.id(), std::this_thread::get_id());
    }
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(UiThreadAlone, ShutdownRunsWhatIsQueuedThenRefusesNewWork) {
    std::atomic<int> ran = 0;
    std::vector<std::string> failures;
    // The handler is called on the UI thread with the exception's text. It writes to failures,
    // which is therefore declared before ui and outlives it.
    UiThread ui([&](const std::string& f) { failures.push_back(f); });
    std::mutex hold;
    // Locked before the first post, so that piece of work blocks and the other eleven pile up
    // behind it until the unlock.
    hold.lock();
    ui.post([&] { std::lock_guard wait(hold); });
    ui.post([] { throw std::runtime_error("broken"); });
    for (int i = 0; i < 10; ++i)
        ui.post([&] { ++ran; });
    hold.unlock();
    ui.shutdown();
    EXPECT_EQ(ran.load(), 10);
    EXPECT_EQ(failures, std::vector<std::string>{"broken"});
    // After shutdown, post reports refusal by returning false, and the counter has to stay at 10.
    EXPECT_FALSE(ui.post([&] { ++ran; }));
    ui.waitIdle();  // returns at once once stopped
    EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace sl::test

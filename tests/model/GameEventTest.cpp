/*
 * Checks which subscribers an event calls, in what order, and which registration an unsubscribe
 * removes. Listeners are components in the fixture's world that append their label and method name
 * to one shared list, so comparing that list with the expected strings shows both who ran and
 * when. Later cases change subscriptions during a raise, destroy a receiver and subscribe from
 * several threads.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace sl::test {
namespace {

// A receiver that notes which of its methods ran.
class Listener : public Behaviour {
public:
    static constexpr const char* kTypeName = "Listener";
    // Must be set before the first raise, since both methods write through it unchecked; the
    // fixture's listener helper does this.
    std::vector<std::string>* out = nullptr;
    std::string label;
    // Runs inside A after the call is noted, which lets a test change the event while it is being
    // raised.
    std::function<void()> onA;
    void A() {
        out->push_back(label + ".A");
        if (onA)
            onA();
    }
    void B() { out->push_back(label + ".B"); }
};

class Events : public ModelTest {
protected:
    GameEvent event;
    std::vector<std::string> calls;
    Listener& listener(const char* label) {
        auto& l = world.createObject(label).addComponent<Listener>();
        l.out = &calls;
        l.label = label;
        return l;
    }
};

TEST_F(Events, RaiseCallsReceiversInSubscriptionOrder) {
    event.raise();  // no subscriber: nothing happens
    Listener& x = listener("x");
    Listener& y = listener("y");
    event.subscribe(y, &Listener::B);
    event.subscribe(x, &Listener::A);
    event.subscribe(y, &Listener::A);
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"y.B", "x.A", "y.A"}));
}

TEST_F(Events, UnsubscribeRemovesTheLastMatchingRegistration) {
    Listener& x = listener("x");
    Listener& y = listener("y");
    event.subscribe(x, &Listener::A);
    event.subscribe(y, &Listener::A);
    event.subscribe(x, &Listener::A);
    event.subscribe(x, &Listener::B);
    // x holds A in places 1 and 3. Removing place 3 leaves x.A, y.A, x.B; removing place 1 would
    // give y.A, x.A, x.B.
    event.unsubscribe(x, &Listener::A);
    event.unsubscribe(y, &Listener::B);  // never subscribed: nothing changes
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.A", "y.A", "x.B"}));
    EXPECT_EQ(event.subscriberCount(), 3u);
}

TEST_F(Events, ARaiseUsesTheHandlersRegisteredWhenItBegan) {
    Listener& x = listener("x");
    Listener& y = listener("y");
    x.onA = [&] {
        // y.A still runs in this raise although it has just been removed, and y.B waits for the
        // next one.
        event.unsubscribe(y, &Listener::A);
        event.subscribe(y, &Listener::B);
    };
    event.subscribe(x, &Listener::A);
    event.subscribe(y, &Listener::A);
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.A", "y.A"}));
    calls.clear();
    x.onA = nullptr;
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.A", "y.B"}));
}

TEST_F(Events, ADestroyedReceiverIsSkipped) {
    Listener& x = listener("x");
    Listener& y = listener("y");
    event.subscribe(x, &Listener::A);
    event.subscribe(y, &Listener::A);
    world.destroy(x.gameObject());
    world.step(0);
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"y.A"}));
}

TEST_F(Events, ManyLeavingAndJoiningKeepTheOrderAndTheLastRegistrationRule) {
    std::vector<Listener*> all;
    for (int i = 0; i < 300; ++i) {
        all.push_back(&listener(("u" + std::to_string(i)).c_str()));
        event.subscribe(*all.back(), &Listener::A);
    }
    Listener& twice = *all[1];
    event.subscribe(twice, &Listener::B);
    event.subscribe(twice, &Listener::A);  // the last of its two A registrations
    // Most leave (enough for the removed ones to be dropped several times over), a few join.
    for (int i = 0; i < 300; ++i) {
        // Indices 1, 11, 21 and so on up to 291 stay, which is 30 listeners; the other 270 leave.
        if (i % 10 != 1)
            event.unsubscribe(*all[static_cast<std::size_t>(i)], &Listener::A);
    }
    Listener& late = listener("late");
    event.subscribe(late, &Listener::A);
    // u1 holds A in its old place and again after B. Dropping the later one keeps u1.A at the
    // front and u1.B behind u291.A.
    event.unsubscribe(twice, &Listener::A);
    std::vector<std::string> expected;
    for (int i = 1; i < 300; i += 10)
        expected.push_back("u" + std::to_string(i) + ".A");
    expected.push_back("u1.B");
    expected.push_back("late.A");
    event.raise();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(event.subscriberCount(), expected.size());
}

TEST_F(Events, SubscriptionFromManyThreadsLosesNothing) {
    static std::atomic<int> hits{0};
    // The handler captures nothing, so it needs a static counter, which would keep its old count
    // if the test ran again in one process.
    hits = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                event.subscribe(+[] { ++hits; });
        });
    }
    // Joining first means no subscription is still under way when the count of 4 times 250 is
    // read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(event.subscriberCount(), 1000u);
    event.raise();
    EXPECT_EQ(hits.load(), 1000);
}

}  // namespace
}  // namespace sl::test

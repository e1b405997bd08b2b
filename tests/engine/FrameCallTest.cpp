// Which components a frame calls, and in what order, once classes without per-frame work are left
// out; and component handles that remember what they found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"
#include "engine/ComponentRef.h"

namespace sl::test {
namespace {

using ::testing::Test;

// Registered, with no per-frame work of its own.
class Quiet : public Behaviour {
public:
    static constexpr const char* kTypeName = "Quiet";
    static void reflect(TypeBuilder<Quiet>&) {}
};

// Derives from the quiet class but does have per-frame work.
class Loud : public Quiet {
public:
    static constexpr const char* kTypeName = "Loud";
    static void reflect(TypeBuilder<Loud>&) {}
    void update() override { Probe::journal().push_back("loud:update"); }
    void lateUpdate() override { Probe::journal().push_back("loud:late"); }
};

// Registered, with the per-frame work of the class it derives from.
class Echo : public Loud {
public:
    static constexpr const char* kTypeName = "Echo";
    static void reflect(TypeBuilder<Echo>&) {}
};

// Turns another object's probe on during its own update.
class Switcher : public Behaviour {
public:
    Probe* target = nullptr;
    bool on = false;
    void update() override {
        if (target && on)
            target->setEnabled(true);
    }
};

class FrameCalls : public Test, public TestWorld {
public:
    FrameCalls() {
        world.types().add<Quiet>();
        world.types().add<Loud>();
        world.types().add<Echo>();
    }
    Probe& probe(const char* name) {
        auto& p = world.createObject(name).addComponent<Probe>(name);
        p.logUpdates = true;
        return p;
    }
    std::vector<std::string> framesOnly() const {
        std::vector<std::string> out;
        for (const std::string& line : journal()) {
            if (line.ends_with(":update") || line.ends_with(":late"))
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(FrameCalls, CreationOrderHoldsWithQuietComponentsBetween) {
    probe("a");
    world.createObject("q1").addComponent<Quiet>();
    world.createObject("l").addComponent<Loud>();
    world.createObject("q2").addComponent<Quiet>();
    probe("b");
    frames(3);
    const std::vector<std::string> frame{"a:update", "loud:update", "b:update",
                                         "a:late",   "loud:late",   "b:late"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(framesOnly(), expected);
}

TEST_F(FrameCalls, QuietClassLearnedFromOneInstanceStillLetsLaterOnesOfOtherClassesRun) {
    world.createObject("q").addComponent<Quiet>();
    frames(2);
    // Added after the quiet class is known, and derived from it.
    world.createObject("l").addComponent<Loud>();
    probe("p");
    frames(2);
    EXPECT_EQ(framesOnly(),
              (std::vector<std::string>{"loud:update", "p:update", "loud:late", "p:late",
                                        "loud:update", "p:update", "loud:late", "p:late"}));
}

// Whether a class has per-frame work is known from the class itself: an inherited call counts,
// and an instance that starts out inactive still runs once its object is activated.
TEST_F(FrameCalls, InheritedCallsRunAndInactiveStartsRunOnceActivated) {
    GameObject& sleeper = world.createObject("sleeper");
    sleeper.setActive(false);
    sleeper.addComponent<Loud>();
    world.createObject("q").addComponent<Quiet>();
    world.createObject("echo").addComponent<Echo>();
    frames(1);
    EXPECT_EQ(framesOnly(), (std::vector<std::string>{"loud:update", "loud:late"}));
    Probe::journal().clear();
    sleeper.setActive(true);
    frames(1);
    EXPECT_EQ(framesOnly(),
              (std::vector<std::string>{"loud:update", "loud:update", "loud:late", "loud:late"}));
}

TEST_F(FrameCalls, ComponentEnabledByAnEarlierOneRunsInTheSameFrame) {
    auto& switcher = world.createObject("switch").addComponent<Switcher>();
    Probe& later = probe("later");
    frames(1);
    later.setEnabled(false);
    frames(2);
    Probe::journal().clear();
    switcher.target = &later;
    switcher.on = true;
    frames(1);
    EXPECT_EQ(framesOnly(), (std::vector<std::string>{"later:update", "later:late"}));
}

TEST_F(FrameCalls, DisabledAndReenabledComponentsKeepTheirPlace) {
    Probe& a = probe("a");
    probe("b");
    Probe& c = probe("c");
    frames(1);
    a.setEnabled(false);
    c.setEnabled(false);
    frames(1);
    c.setEnabled(true);
    a.setEnabled(true);
    Probe::journal().clear();
    frames(1);
    EXPECT_EQ(framesOnly(), (std::vector<std::string>{"a:update", "b:update", "c:update", "a:late",
                                                      "b:late", "c:late"}));
}

TEST_F(FrameCalls, DestroyedComponentsAreNeverCalledAgainAndSlotsAreReused) {
    Probe& a = probe("a");
    GameObject& doomed = world.createObject("doomed");
    doomed.addComponent<Probe>("d").logUpdates = true;
    frames(1);
    world.destroy(doomed);
    frames(1);
    // New components take the freed places; order is still creation order.
    probe("n1");
    probe("n2");
    Probe::journal().clear();
    frames(2);
    EXPECT_EQ(a.updates, 4);
    EXPECT_EQ(framesOnly(),
              (std::vector<std::string>{"a:update", "n1:update", "n2:update", "a:late", "n1:late",
                                        "n2:late", "a:update", "n1:update", "n2:update", "a:late",
                                        "n1:late", "n2:late"}));
}

class Compaction : public Test, public TestWorld {};

TEST_F(Compaction, ObjectsDestroyedTwiceOverInOneFrameAreFreedOnce) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    GameObject& other = world.createObject("other");
    auto& removed = other.addComponent<Probe>("removed");
    auto& kept = other.addComponent<Probe>("kept");
    kept.logUpdates = true;
    frames(1);
    const ObjectRef toParent(&parent), toChild(&child);
    world.destroy(child);
    world.destroy(parent);  // the child again, as part of the tree
    other.removeComponent(removed);
    world.destroy(other);  // its removed component again
    world.destroy(other);
    frames(1);
    EXPECT_FALSE(toParent.alive());
    EXPECT_FALSE(toChild.alive());
    // Each freed slot is handed out once: new objects never share one.
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(&world.createObject("new"));
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (std::size_t j = i + 1; j < made.size(); ++j)
            EXPECT_NE(made[i]->id().slot, made[j]->id().slot);
    }
    EXPECT_EQ(world.find("parent"), nullptr);
    EXPECT_EQ(world.find("other"), nullptr);
}

TEST_F(FrameCalls, RemovedComponentLeavesItsObjectAndTheFrameCalls) {
    GameObject& o = world.createObject("o");
    auto& a = o.addComponent<Probe>("a");
    auto& b = o.addComponent<Probe>("b");
    a.logUpdates = b.logUpdates = true;
    frames(1);
    o.removeComponent(a);
    frames(1);
    Probe::journal().clear();
    frames(1);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(framesOnly(), (std::vector<std::string>{"b:update", "b:late"}));
}

class ComponentHandles : public Test, public TestWorld {};

TEST_F(ComponentHandles, SurviveChangesToOtherComponentsOfTheObject) {
    GameObject& o = world.createObject("o");
    auto& first = o.addComponent<Probe>("first");
    auto& second = o.addComponent<Probe>("second");
    Ref<Probe> toSecond(&second);
    EXPECT_EQ(toSecond.get(), &second);
    o.removeComponent(first);
    frames(1);
    EXPECT_EQ(toSecond.get(), &second);
    auto& third = o.addComponent<Probe>("third");
    EXPECT_EQ(toSecond.get(), &second);
    EXPECT_EQ(Ref<Probe>(&third).get(), &third);
}

TEST_F(ComponentHandles, ReadAsNothingOnceTheComponentOrObjectIsDestroyed) {
    GameObject& o = world.createObject("o");
    auto& p = o.addComponent<Probe>("p");
    Ref<Probe> viaComponent(&p);
    GameObject& other = world.createObject("other");
    Ref<Probe> viaObject(&other.addComponent<Probe>("q"));
    ASSERT_TRUE(viaComponent);
    ASSERT_TRUE(viaObject);

    o.removeComponent(p);
    world.destroy(other);
    frames(1);
    EXPECT_EQ(viaComponent.get(), nullptr);
    EXPECT_EQ(viaObject.get(), nullptr);
    // A new component in the freed memory is not mistaken for the old one.
    auto& replacement = o.addComponent<Probe>("r");
    EXPECT_EQ(viaComponent.get(), nullptr);
    EXPECT_EQ(Ref<Probe>(&replacement).get(), &replacement);
}

}  // namespace
}  // namespace sl::test

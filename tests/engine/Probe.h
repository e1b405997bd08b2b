/*
 * Gives engine tests a component that writes its life-cycle calls to a journal, and a ready-made
 * world to run it in. TestWorld registers the component and empties the journal, so a test can
 * step frames and then compare the recorded order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Task.h"
#include "engine/World.h"

namespace sl::test {

// Records life-cycle calls into a shared journal, as "label:event".
class Probe : public Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    // Only members listed here are registered by name; updates, ticks and logUpdates are left out
    // and are used from C++.
    static void reflect(TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label);
        t.field("count", &Probe::count);
        t.field("speed", &Probe::speed);
        t.field("other", &Probe::other);
        t.field("spawn", &Probe::spawn);
        t.field("points", &Probe::points);
        t.op("Tick", &Probe::Tick);
        t.op("Add", &Probe::Add);
    }

    Probe() = default;
    explicit Probe(std::string name) : label(std::move(name)) {}

    std::string label;
    int count = 0;
    float speed = 0;
    ObjectRef other;
    TemplateRef spawn;
    std::vector<Vec3> points;

    // One list for the whole process, shared by probes of every world, so entries stay until
    // someone clears them.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> entries;
        return entries;
    }
    void note(const char* event) { journal().push_back(label + ":" + event); }

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        // Counted on every call, while the journal entry is optional so that frames do not bury
        // the other events.
        ++updates;
        if (logUpdates)
            note("update");
    }
    void lateUpdate() override {
        if (logUpdates)
            note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Tick() { ++ticks; }
    void Add(int amount) { count += amount; }

    int updates = 0;
    int ticks = 0;
    bool logUpdates = false;
};

inline std::string testAssets() {
    return std::string(SIEGELINE_TEST_DATA) + "/assets";
}

// A world on the test data, with Probe registered and a fixed 1/60 s frame.
struct TestWorld {
    World world{WorldOptions{testAssets(), 1}};
    // Must follow world, since members are built in order of declaration and this one takes the
    // world.
    World::Scope scope{world};
    TestWorld() {
        world.types().add<Probe>();
        world.time().fixedStep = 1.0f / 60.0f;
        world.log().setStderrEnabled(false);
        Probe::journal().clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    // Returns a copy, so later events do not change a result already taken.
    std::vector<std::string> journal() const { return Probe::journal(); }
};

}  // namespace sl::test

// Components that do most of a frame's update on the world's workers: who is called, in what
// order, and that the outcome does not depend on how many threads share the pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/SharedPassError.h"
#include "engine/System.h"
#include "engine/WorkerPool.h"

namespace sl::test {
namespace {

// What the ordered part of a frame sees; written only outside the shared pass.
struct Ledger {
    std::uint64_t total = 0;    // folded in call order, so any change of order shows
    std::vector<int> finishes;  // ids, in the order their finish ran
    std::vector<int> updates;   // ids whose update() ran
    int sharedCalls = 0;        // counted by the ordered part, from the walkers' own counts
    bool everyCallInItsWorld = true;
};

// Every fifth declines the shared pass; the odd ones leave a finish for the ordered pass.
class Walker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Walker";
    static void reflect(TypeBuilder<Walker>&) {}

    int id = 0;
    Ledger* ledger = nullptr;
    int steps = 0;  // its own: the shared pass writes only this, and reads others' ids
    const Walker* neighbour = nullptr;
    int seenOfNeighbour = 0;
    bool inItsWorld = true;

    SharedUpdate updateShared() override {
        inItsWorld = inItsWorld && World::current() == &world();
        if (id % 5 == 0)
            return SharedUpdate::Declined;
        ++steps;
        seenOfNeighbour = neighbour ? neighbour->id : -1;
        return id % 2 ? SharedUpdate::DoneFinishInOrder : SharedUpdate::Done;
    }
    void finishSharedUpdate() override {
        ledger->finishes.push_back(id);
        ledger->total = ledger->total * 1000003u + static_cast<std::uint64_t>(id);
    }
    void update() override {
        ledger->updates.push_back(id);
        ledger->total = ledger->total * 1000003u + 7u * static_cast<std::uint64_t>(id);
    }
};

// An ordinary component created before the walkers: its update still comes after their
// shared pass.
class Reader : public Behaviour {
public:
    static constexpr const char* kTypeName = "Reader";
    static void reflect(TypeBuilder<Reader>&) {}
    const Walker* walker = nullptr;
    std::vector<int> seen;
    void update() override { seen.push_back(walker->steps); }
};

class SharedUpdates : public ::testing::Test, public TestWorld {
public:
    SharedUpdates() {
        world.types().add<Walker>();
        world.types().add<Reader>();
    }
    std::vector<Walker*> walkers(int n, Ledger& ledger) {
        std::vector<Walker*> out;
        for (int i = 0; i < n; ++i) {
            Walker& w = world.createObject("walker").addComponent<Walker>();
            w.id = i + 1;
            w.ledger = &ledger;
            if (!out.empty())
                w.neighbour = out.back();
            out.push_back(&w);
        }
        return out;
    }
};

TEST_F(SharedUpdates, DeclinedOnesUpdateAndFinishesRunInCreationOrder) {
    Ledger ledger;
    const std::vector<Walker*> all = walkers(12, ledger);
    frames(1);  // start()
    ledger = Ledger{};
    frames(1);
    EXPECT_EQ(ledger.updates, (std::vector<int>{5, 10}));
    EXPECT_EQ(ledger.finishes, (std::vector<int>{1, 3, 7, 9, 11}));
    for (const Walker* w : all) {
        // Two frames, the first with start(): shared steps only where it took part.
        EXPECT_EQ(w->steps, w->id % 5 == 0 ? 0 : 2) << w->id;
        EXPECT_EQ(w->seenOfNeighbour, w->id % 5 == 0 ? 0 : w->id - 1 == 0 ? -1 : w->id - 1);
    }
}

TEST_F(SharedUpdates, InactiveAndDisabledOnesAreLeftOut) {
    Ledger ledger;
    const std::vector<Walker*> all = walkers(4, ledger);
    frames(1);
    all[0]->gameObject().setActive(false);
    all[2]->setEnabled(false);
    frames(3);
    EXPECT_EQ(all[0]->steps, 1);
    EXPECT_EQ(all[1]->steps, 4);
    EXPECT_EQ(all[2]->steps, 1);
    EXPECT_EQ(all[3]->steps, 4);
}

TEST_F(SharedUpdates, TheSharedPassComesBeforeEveryOrderedUpdate) {
    Ledger ledger;
    Reader& reader = world.createObject("reader").addComponent<Reader>();
    const std::vector<Walker*> all = walkers(2, ledger);
    reader.walker = all[0];
    frames(3);
    // The reader was made first, yet each frame it sees the walker's step of that frame.
    EXPECT_EQ(reader.seen, (std::vector<int>{1, 2, 3}));
}

// The same many frames with one thread and with several sharing even small passes: the same
// calls in the same order, each on a thread that sees the component's world.
TEST_F(SharedUpdates, ManyThreadsGiveTheOneThreadFrames) {
    const auto run = [&](unsigned workers) {
        World other{WorldOptions{testAssets(), 1}};
        World::Scope scope(other);
        other.log().setStderrEnabled(false);
        other.types().add<Walker>();
        other.time().fixedStep = 1.0f / 60.0f;
        WorkerPool& pool = other.system<WorkerPool>();
        pool.setWorkers(workers);
        pool.setMinimumRange(8);
        Ledger ledger;
        std::vector<Walker*> all;
        for (int i = 0; i < 3000; ++i) {
            Walker& w = other.createObject("walker").addComponent<Walker>();
            w.id = i + 1;
            w.ledger = &ledger;
            all.push_back(&w);
        }
        for (int f = 0; f < 20; ++f)
            other.step(0);
        for (const Walker* w : all)
            ledger.everyCallInItsWorld = ledger.everyCallInItsWorld && w->inItsWorld;
        return std::make_pair(ledger, pool.sharedPasses());
    };
    const auto [one, onePasses] = run(1);
    const auto [many, manyPasses] = run(4);
    EXPECT_EQ(onePasses, 0u);
    EXPECT_GE(manyPasses, 20u);  // every frame shared its pass
    EXPECT_TRUE(one.everyCallInItsWorld);
    EXPECT_TRUE(many.everyCallInItsWorld);
    EXPECT_EQ(one.finishes, many.finishes);
    EXPECT_EQ(one.updates, many.updates);
    EXPECT_EQ(one.total, many.total);
    EXPECT_EQ(one.finishes.size(), 20u * 1200u);  // the odd ones that are not fifths
}

// What the ordered pass saw, in its order (written only outside the shared pass).
using Sequence = std::vector<std::string>;

class Noter : public Behaviour {
public:
    static constexpr const char* kTypeName = "Noter";
    static void reflect(TypeBuilder<Noter>&) {}
    std::string name;
    Sequence* seen = nullptr;
    void update() override { seen->push_back(name); }
};

// Leaves its whole frame to the ordered pass, where it is asked again, outside the shared pass.
class Deferrer : public Behaviour {
public:
    static constexpr const char* kTypeName = "Deferrer";
    static void reflect(TypeBuilder<Deferrer>&) {}
    std::string name;
    Sequence* seen = nullptr;
    SharedUpdate updateShared() override {
        if (world().inSharedPass())
            return SharedUpdate::InOrder;
        seen->push_back(name + " decides in order");
        return SharedUpdate::DoneFinishInOrder;
    }
    void finishSharedUpdate() override { seen->push_back(name + " finishes"); }
};

// Shares, and notes whether it was called in the shared pass or in order.
class Tail : public Behaviour {
public:
    static constexpr const char* kTypeName = "Tail";
    static void reflect(TypeBuilder<Tail>&) {}
    std::string name;
    Sequence* seen = nullptr;
    int sharedCalls = 0;  // its own
    SharedUpdate updateShared() override {
        if (world().inSharedPass()) {
            ++sharedCalls;
            return SharedUpdate::DoneFinishInOrder;
        }
        seen->push_back(name + " decides in order");
        return SharedUpdate::Done;
    }
    void finishSharedUpdate() override { seen->push_back(name + " finishes"); }
};

// A frame left to the ordered pass is decided there in its place, with the components of its
// object behind it; finishes run in their places among the ordered updates; with one worker or
// four the ordered pass sees the same.
TEST_F(SharedUpdates, InOrderFramesAndFinishesTakeTheirPlacesInTheOrderedPass) {
    world.types().add<Noter>();
    world.types().add<Deferrer>();
    world.types().add<Tail>();
    const auto run = [&](unsigned workers) {
        World other{WorldOptions{testAssets(), 1}};
        World::Scope scope(other);
        other.log().setStderrEnabled(false);
        other.types().add<Noter>();
        other.types().add<Deferrer>();
        other.types().add<Tail>();
        other.time().fixedStep = 1.0f / 60.0f;
        WorkerPool& pool = other.system<WorkerPool>();
        pool.setWorkers(workers);
        pool.setMinimumRange(1);
        Sequence seen;
        const auto noter = [&](const char* name) {
            Noter& n = other.createObject(name).addComponent<Noter>();
            n.name = name;
            n.seen = &seen;
        };
        noter("first");
        GameObject& unit = other.createObject("unit");
        Deferrer& d = unit.addComponent<Deferrer>();
        d.name = "deferrer";
        d.seen = &seen;
        Tail& behind = unit.addComponent<Tail>();
        behind.name = "its tail";
        behind.seen = &seen;
        noter("between");
        Tail& alone = other.createObject("alone").addComponent<Tail>();
        alone.name = "a tail alone";
        alone.seen = &seen;
        noter("last");
        other.step(0);  // start()
        seen.clear();
        other.step(0);
        EXPECT_EQ(behind.sharedCalls, 0);
        EXPECT_EQ(alone.sharedCalls, 2);
        return std::make_pair(seen, pool.sharedPasses());
    };
    const auto [one, onePasses] = run(1);
    const auto [four, fourPasses] = run(4);
    EXPECT_EQ(one,
              (Sequence{"first", "deferrer decides in order", "deferrer finishes",
                        "its tail decides in order", "between", "a tail alone finishes", "last"}));
    EXPECT_EQ(onePasses, 0u);
    EXPECT_GT(fourPasses, 0u);
    EXPECT_EQ(four, one);
}

class NewSystem : public System {};
struct NewState {
    int value = 0;
};

// Calls a test case's action in its shared update, or in its finish.
class Intruder : public Behaviour {
public:
    static constexpr const char* kTypeName = "Intruder";
    static void reflect(TypeBuilder<Intruder>&) {}
    std::function<void(Intruder&)> act;
    bool inFinish = false;
    SharedUpdate updateShared() override {
        if (!inFinish && act)
            act(*this);
        return inFinish ? SharedUpdate::DoneFinishInOrder : SharedUpdate::Done;
    }
    void finishSharedUpdate() override {
        if (act)
            act(*this);
    }
};

struct Intrusion {
    const char* what;
    std::function<void(Intruder&)> act;
};

// Whatever would change what the other threads read is refused inside the shared pass, with one
// worker as with several, and the refusal reaches the caller of step(); the same call in the
// finish is fine.
TEST_F(SharedUpdates, TheSharedPassRefusesWhatChangesTheWorld) {
    const std::vector<Intrusion> cases{
        {"creating an object", [](Intruder& i) { i.world().createObject("new"); }},
        {"instantiating a template",
         [](Intruder& i) { i.world().instantiate("No/Such", Vec3(0.0f)); }},
        {"destroying an object", [](Intruder& i) { i.world().destroy(i.gameObject()); }},
        {"destroying a component", [](Intruder& i) { i.world().destroy(i); }},
        {"adding a component", [](Intruder& i) { i.gameObject().addComponent<Probe>(); }},
        {"deactivating an object",
         [](Intruder& i) { i.transform().children().front()->gameObject().setActive(false); }},
        {"disabling a component",
         [](Intruder& i) { i.gameObject().getComponent<Probe>()->setEnabled(false); }},
        {"making a system", [](Intruder& i) { i.world().system<NewSystem>(); }},
        {"making a per-world state", [](Intruder& i) { i.world().state<NewState>().value = 1; }},
    };
    for (const Intrusion& c : cases) {
        for (unsigned workers : {1u, 4u}) {
            for (bool inFinish : {false, true}) {
                World other{WorldOptions{testAssets(), 1}};
                World::Scope scope(other);
                other.log().setStderrEnabled(false);
                other.types().add<Intruder>();
                other.types().add<Probe>();
                other.time().fixedStep = 1.0f / 60.0f;
                WorkerPool& pool = other.system<WorkerPool>();
                pool.setWorkers(workers);
                pool.setMinimumRange(1);
                std::vector<Intruder*> intruders;
                for (int n = 0; n < 8; ++n) {
                    GameObject& o = other.createObject("intruder");
                    other.createObject("child", &o.transform());
                    // First on its object, so that nothing holds it back from the pass.
                    intruders.push_back(&o.addComponent<Intruder>());
                    o.addComponent<Probe>();
                }
                other.step(0);  // start()
                for (Intruder* i : intruders) {
                    i->act = c.act;
                    i->inFinish = inFinish;
                }
                const std::string label = std::string(c.what) + ", " + std::to_string(workers) +
                                          " workers" + (inFinish ? ", in the finish" : "");
                if (inFinish) {
                    EXPECT_NO_THROW(other.step(0)) << label;
                } else {
                    EXPECT_THROW(other.step(0), SharedPassError) << label;
                }
                EXPECT_FALSE(other.inSharedPass()) << label;
            }
        }
    }
}

// Two components of one object: the second reads what the first did this frame.
class Leader : public Behaviour {
public:
    static constexpr const char* kTypeName = "Leader";
    static void reflect(TypeBuilder<Leader>&) {}
    int steps = 0;
    bool decline = false;
    SharedUpdate updateShared() override {
        if (decline)
            return SharedUpdate::Declined;
        ++steps;
        return SharedUpdate::Done;
    }
    void update() override { ++steps; }
};

class Follower : public Behaviour {
public:
    static constexpr const char* kTypeName = "Follower";
    static void reflect(TypeBuilder<Follower>&) {}
    const Leader* leader = nullptr;
    int behind = 0;   // frames in which it saw the leader's step of an earlier frame
    int ordered = 0;  // frames it was left to the ordered pass
    int frames = 0;
    SharedUpdate updateShared() override {
        look();
        return SharedUpdate::Done;
    }
    void update() override {
        ++ordered;
        look();
    }
    void look() {
        ++frames;
        if (leader->steps != frames)
            ++behind;
    }
};

// However the ranges fall, an object's components listed together run in order on one thread,
// and one left to the ordered pass holds back the ones after it.
TEST_F(SharedUpdates, AnObjectsComponentsStayInOrderAndAreHeldBackTogether) {
    world.types().add<Leader>();
    world.types().add<Follower>();
    WorkerPool& pool = world.system<WorkerPool>();
    pool.setWorkers(4);
    pool.setMinimumRange(1);
    std::vector<std::pair<Leader*, Follower*>> units;
    for (int i = 0; i < 2000; ++i) {
        GameObject& o = world.createObject("unit");
        Leader& l = o.addComponent<Leader>();
        Follower& f = o.addComponent<Follower>();
        f.leader = &l;
        l.decline = i % 7 == 0;
        units.emplace_back(&l, &f);
    }
    frames(10);
    EXPECT_GT(pool.sharedPasses(), 0u);
    for (const auto& [l, f] : units) {
        EXPECT_EQ(f->behind, 0);
        EXPECT_EQ(f->ordered, l->decline ? 10 : 0);
    }
}

}  // namespace
}  // namespace sl::test

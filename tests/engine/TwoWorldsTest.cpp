/*
 * Checks that object handles hold good in one world alone, even when two worlds give out equal
 * slots and generations. World::Scope sets the current world, which is the one that ObjectRef and
 * Ref look their object up in. Ids must also stay dead once their world is gone.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/ComponentRef.h"

namespace sl::test {
namespace {

// Two worlds number their objects alike; a handle must still only ever reach its own world's
// object.
class TwoWorlds : public ::testing::Test {
protected:
    World a{WorldOptions{testAssets(), 1}};
    World b{WorldOptions{testAssets(), 2}};

    Probe& spawn(World& world, const char* label) {
        World::Scope scope(world);
        return world.createObject(label).addComponent<Probe>(label);
    }
};

TEST_F(TwoWorlds, SameSlotInBothWorldsYetHandlesReachOnlyTheirOwn) {
    Probe& inA = spawn(a, "a");
    Probe& inB = spawn(b, "b");
    // The tests prove something only if slot and generation really collide, leaving the world as
    // the one difference between the ids.
    ASSERT_EQ(inA.gameObject().id().slot, inB.gameObject().id().slot);
    ASSERT_EQ(inA.gameObject().id().generation, inB.gameObject().id().generation);
    EXPECT_NE(a.index(), b.index());

    const ObjectRef objectA(inA.gameObject());
    const Ref<Probe> probeA(&inA);
    const Ref<Probe> probeB(&inB);
    struct Case {
        World* current;
        GameObject* object;  // what objectA reads as
        Probe* fromA;
        Probe* fromB;
    };
    // World a comes round again after b, so a null answer given under b must not stick in the
    // handle.
    for (const Case& c :
         {Case{&a, &inA.gameObject(), &inA, nullptr}, Case{&b, nullptr, nullptr, &inB},
          Case{&a, &inA.gameObject(), &inA, nullptr}}) {
        World::Scope scope(*c.current);
        EXPECT_EQ(objectA.get(), c.object);
        EXPECT_EQ(probeA.get(), c.fromA) << "a Ref's cache answers for its own world only";
        EXPECT_EQ(probeB.get(), c.fromB);
        EXPECT_EQ(c.current->get(objectA.id()), c.object);
    }
}

TEST_F(TwoWorlds, AnIdOfAWorldGoneIsAnsweredByNoLaterWorld) {
    // Declared outside the block so that the id outlives its world.
    ObjectId old;
    {
        World gone{WorldOptions{testAssets(), 3}};
        World::Scope scope(gone);
        old = gone.createObject("old").id();
    }
    World later{WorldOptions{testAssets(), 4}};
    World::Scope scope(later);
    GameObject& fresh = later.createObject("fresh");
    ASSERT_EQ(fresh.id().slot, old.slot);
    ASSERT_EQ(fresh.id().generation, old.generation);
    EXPECT_EQ(later.get(old), nullptr);
    EXPECT_EQ(later.get(fresh.id()), &fresh);
}

}  // namespace
}  // namespace sl::test

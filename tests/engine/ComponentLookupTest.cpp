/*
 * Checks that a game object finds its components by their own class, by a base class or by a
 * mixed-in interface, whether or not the world's type registry knows the class. The small classes
 * at the top cover the cases: a registered class above an unregistered base, and two classes that
 * are never registered. The tests ask the same question in two rounds, or again after a component
 * came or went, so an answer remembered from an earlier lookup must still be right. Removal and
 * destruction are followed by a frame before the result is checked.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Light.h"
#include "engine/PointerHandler.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"

namespace sl::test {
namespace {

// A base the registry is never told about, below a registered class.
class Middle : public Behaviour {};
// The chain is Registered, Middle, Behaviour, so a lookup by Middle has to work through a class
// that has no registry entry of its own.
class Registered : public Middle {
public:
    static constexpr const char* kTypeName = "Registered";
};
// Never registered: only made in code.
class Loose : public Behaviour {};
// Neither this class nor its base has a type name, so a lookup has only the C++ class to go by.
class LooseChild : public Loose {};

class ComponentLookup : public ::testing::Test, public TestWorld {
protected:
    // The registration belongs to this world alone. A second World made inside a test does not
    // know Registered.
    ComponentLookup() { world.types().add<Registered>(); }
};

TEST_F(ComponentLookup, ByOwnClassAndByEachBaseClass) {
    GameObject& o = world.createObject("unit");
    Rigidbody& body = o.addComponent<Rigidbody>();
    BoxCollider& box = o.addComponent<BoxCollider>();
    Probe& probe = o.addComponent<Probe>();
    Registered& registered = o.addComponent<Registered>();
    // Asked twice each: the second answer comes from what the first one learned.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o.getComponent<BoxCollider>(), &box);
        EXPECT_EQ(o.getComponent<Collider>(), &box);  // a registered base
        // Every component matches here, so the first one added wins.
        EXPECT_EQ(o.getComponent<Component>(), &body);
        EXPECT_EQ(o.getComponent<Behaviour>(), &probe);
        EXPECT_EQ(o.getComponent<Probe>(), &probe);
        EXPECT_EQ(o.getComponent<Middle>(), &registered);  // a base the registry does not know
        EXPECT_EQ(o.getComponent<const Registered>(), &registered);
        // A list keeps the order of adding. The body and the box are left out because they are not
        // Behaviours.
        EXPECT_EQ(o.getComponents<Behaviour>(), (std::vector<Behaviour*>{&probe, &registered}));
        EXPECT_EQ(o.getComponents<Component>().size(), 4u);
    }
}

TEST_F(ComponentLookup, AClassThatIsNotThereIsNotFoundTillItIsAdded) {
    GameObject& o = world.createObject("unit");
    o.addComponent<BoxCollider>();
    o.addComponent<Middle>();  // unregistered, and not a Registered
    for (int round = 0; round < 2; ++round) {
        // A miss may be remembered for the second round, but only as long as it stays true: the
        // Light added below must be found at once.
        EXPECT_EQ(o.getComponent<Light>(), nullptr);
        EXPECT_EQ(o.getComponent<SphereCollider>(), nullptr);  // a sibling class
        EXPECT_EQ(o.getComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(o.getComponent<Registered>(), nullptr);  // a derived class
        EXPECT_EQ(o.getComponent<Probe>(), nullptr);
        EXPECT_TRUE(o.getComponents<Light>().empty());
    }
    Light& light = o.addComponent<Light>();
    EXPECT_EQ(o.getComponent<Light>(), &light);
}

TEST_F(ComponentLookup, UnregisteredClassesAreFoundByTheirClassesToo) {
    GameObject& o = world.createObject("unit");
    BoxCollider& box = o.addComponent<BoxCollider>();
    LooseChild& child = o.addComponent<LooseChild>();
    // A null type is the precondition of this test: it shows that the registry has nothing to say
    // about the component, while the box beside it is registered.
    ASSERT_EQ(child.type(), nullptr);
    EXPECT_EQ(o.getComponent<LooseChild>(), &child);
    EXPECT_EQ(o.getComponent<Loose>(), &child);
    EXPECT_EQ(o.getComponent<Behaviour>(), &child);
    EXPECT_EQ(o.getComponent<Collider>(), &box);
    EXPECT_EQ(o.getComponent<Middle>(), nullptr);
}

TEST_F(ComponentLookup, AMixedInInterfaceIsFoundSideways) {
    GameObject& o = world.createObject("button");
    o.addComponent<BoxCollider>();
    Button& button = o.addComponent<Button>();
    // With several base classes the PointerHandler part can sit at another address than the Button
    // itself, so the lookup must return the adjusted pointer and not just the component's address.
    EXPECT_EQ(o.getComponent<PointerHandler>(), static_cast<PointerHandler*>(&button));
    EXPECT_EQ(o.getComponents<PointerHandler>().size(), 1u);
}

TEST_F(ComponentLookup, DestroyedComponentsAreNotFound) {
    GameObject& o = world.createObject("unit");
    BoxCollider& box = o.addComponent<BoxCollider>();
    SphereCollider& sphere = o.addComponent<SphereCollider>();
    ASSERT_EQ(o.getComponent<Collider>(), &box);
    o.removeComponent(box);
    // The checks come after a frame has run, when the removal has taken effect. The sphere, until
    // now second among the colliders, then becomes the first match.
    frames(1);
    EXPECT_EQ(o.getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(o.getComponent<Collider>(), &sphere);
    EXPECT_EQ(o.getComponents<Collider>(), (std::vector<Collider*>{&sphere}));
}

// Asks while its object is being destroyed: what has had its onDestroy is gone already.
class AsksOnDestroy : public Behaviour {
public:
    static constexpr const char* kTypeName = "AsksOnDestroy";
    void onDestroy() override { sawProbe = gameObject().getComponent<Probe>() != nullptr; }
    // Static, because the test reads it after the component is gone. It starts as true so that a
    // false can only come from onDestroy having run.
    static inline bool sawProbe = true;
};

TEST_F(ComponentLookup, ComponentsOfAnObjectBeingDestroyedGoOneByOne) {
    world.types().add<AsksOnDestroy>();
    GameObject& o = world.createObject("unit");
    o.addComponent<Probe>();
    // The order of adding matters: the Probe comes first, so its onDestroy is over when this
    // component asks. Added the other way round, the Probe would still be there.
    o.addComponent<AsksOnDestroy>();
    frames(1);
    // Static state outlives a test, so it is set again right before the destruction that is being
    // checked.
    AsksOnDestroy::sawProbe = true;
    world.destroy(o);
    frames(1);
    EXPECT_FALSE(AsksOnDestroy::sawProbe);  // destroyed first, in component order
}

TEST_F(ComponentLookup, InChildrenAndInParentByBaseClass) {
    GameObject& root = world.createObject("root");
    GameObject& mid = world.createObject("mid", &root.transform());
    GameObject& leaf = world.createObject("leaf", &mid.transform());
    SphereCollider& sphere = mid.addComponent<SphereCollider>();
    BoxCollider& box = leaf.addComponent<BoxCollider>();
    Registered& registered = root.addComponent<Registered>();
    // The parent's sphere comes before the child's box in the search from the root.
    EXPECT_EQ(root.getComponentInChildren<Collider>(), &sphere);
    EXPECT_EQ(root.getComponentsInChildren<Collider>(), (std::vector<Collider*>{&sphere, &box}));
    EXPECT_EQ(leaf.getComponentInParent<Middle>(), &registered);
    // Switching mid off hides leaf as well, since an object below an inactive parent is not active
    // either. Passing true makes the search include inactive objects.
    mid.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Collider>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Collider>(true), &sphere);
}

TEST_F(ComponentLookup, EachWorldAnswersForItsOwnRegistry) {
    World other(WorldOptions{testAssets(), 2});
    other.log().setStderrEnabled(false);
    GameObject& here = world.createObject("here");
    Registered& mine = here.addComponent<Registered>();
    // Asked first on purpose of the check below: whatever this lookup learned about Registered
    // holds for a world that knows the class and must not leak into the other world, where its
    // type is null.
    EXPECT_EQ(here.getComponent<Middle>(), &mine);
    World::Scope scope(other);
    GameObject& there = other.createObject("there");
    Registered& theirs = there.addComponent<Registered>();  // not registered in this world
    EXPECT_EQ(theirs.type(), nullptr);
    EXPECT_EQ(there.getComponent<Middle>(), &theirs);
    EXPECT_EQ(there.getComponent<Probe>(), nullptr);
}

}  // namespace
}  // namespace sl::test

/*
 * Pins down when objects in a World are created, started, updated, disabled and destroyed. Probe
 * components append entries such as "root:awake" to one shared journal; a test triggers an event,
 * steps whole frames with frames(), and compares the journal in exact order. Clearing the journal
 * halfway limits the comparison to what follows. Checks made before the next frames() call cover
 * immediate effects, those after it cover deferred ones.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace sl::test {
namespace {

using ::testing::Test;

// gtest builds a new fixture object for every test, so whatever TestWorld sets up is set up
// afresh.
class LifeCycle : public Test, public TestWorld {};

GameObject* spawnPair(World& world) {
    return world.instantiate("Test/Pair", Vec3(0), Quat(1, 0, 0, 0));
}

TEST_F(LifeCycle, CreationRunsForEveryActiveObjectBeforeAnySetUp) {
    GameObject* root = spawnPair(world);
    ASSERT_NE(root, nullptr);
    // Both callbacks have run by the time instantiate() returns, parent before child. The inactive
    // leaf below the child is absent from the list.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:awake", "root:enable", "child:awake",
                                                   "child:enable"}));
    Probe::journal().clear();
    for (Probe* p : root->getComponentsInChildren<Probe>(true))
        p->logUpdates = true;
    frames(1);
    // Each phase finishes for both objects before the next begins, so a start may rely on nothing
    // having been updated yet.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:start", "child:start", "root:update",
                                                   "child:update", "root:late", "child:late"}));
}

TEST_F(LifeCycle, DesignTimeFieldsAreSetBeforeCreation) {
    GameObject* root = spawnPair(world);
    auto* probe = root->getComponent<Probe>();
    EXPECT_EQ(probe->count, 3);
    ASSERT_TRUE(probe->other);
    EXPECT_EQ(probe->other->name(), "Leaf");
    ASSERT_EQ(probe->points.size(), 1u);
    EXPECT_EQ(probe->points[0], Vec3(1, 2, 3));
    auto* child = root->transform().find("Child")->gameObject().getComponent<Probe>();
    // A reference inside the template must lead to this instance's own root, not to some other
    // copy.
    EXPECT_EQ(child->other.get(), root);
    EXPECT_EQ(root->tag(), "Knight");
}

TEST_F(LifeCycle, InactiveObjectIsCreatedOnFirstActivation) {
    GameObject* root = spawnPair(world);
    GameObject& leaf = root->transform().find("Child/Leaf")->gameObject();
    frames(1);
    EXPECT_EQ(leaf.getComponent<Probe>()->updates, 0);
    Probe::journal().clear();
    leaf.setActive(true);
    // Activation runs awake and enable inside setActive(), without waiting for a frame; the first
    // update comes with the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"leaf:awake", "leaf:enable"}));
    frames(1);
    EXPECT_EQ(leaf.getComponent<Probe>()->updates, 1);
    Probe::journal().clear();
    root->setActive(false);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"root:disable", "child:disable", "leaf:disable"}));
    // Switching off the root silences the leaf but leaves the leaf's own flag on, so the two
    // queries must differ here.
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());
}

TEST_F(LifeCycle, DestructionTakesEffectAtTheEndOfTheFrame) {
    GameObject* root = spawnPair(world);
    ObjectRef ref(root);
    ObjectRef leaf(&root->transform().find("Child/Leaf")->gameObject());
    frames(1);
    Probe::journal().clear();
    world.destroy(*root);
    EXPECT_TRUE(ref.alive()) << "still there until the frame ends";
    frames(1);
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(leaf.alive());
    EXPECT_EQ(world.find("Pair"), nullptr);
    // All disables come before the first destroy. The leaf was never awake, so it is removed
    // without hearing either.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:disable", "child:disable", "root:destroy",
                                                   "child:destroy"}));
}

TEST_F(LifeCycle, DelayedDestructionCountsScaledSeconds) {
    ObjectRef ref(spawnPair(world));
    world.destroy(*ref.get(), 0.5f);
    // With frames of 1/60 s the delay of 0.5 s lasts 30 frames, so after 29 it must still be
    // running. The 2 frames after the pause pass the limit with one to spare for rounding.
    frames(29);
    EXPECT_TRUE(ref.alive());
    world.time().timeScale = 0;
    frames(100);
    EXPECT_TRUE(ref.alive()) << "a paused game holds the delay";
    world.time().timeScale = 1;
    frames(2);
    EXPECT_FALSE(ref.alive());
}

TEST_F(LifeCycle, ReusedSlotDoesNotRevivePreviousReferences) {
    GameObject& first = world.createObject("first");
    ObjectRef old(&first);
    world.destroy(first);
    frames(1);
    GameObject& second = world.createObject("second");
    // The slot number is the same again, so a reference must compare more than the slot to tell
    // the old object from the new one.
    EXPECT_EQ(second.id().slot, old.id().slot);
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(ObjectRef(&second).alive());
}

// Creates one object from inside update(); the reference it keeps stops it from making another in
// later frames.
struct Maker : Behaviour {
    static constexpr const char* kTypeName = "Maker";
    ObjectRef made;
    void update() override {
        if (made)
            return;
        GameObject& o = world().createObject("made");
        o.addComponent<Probe>("made").logUpdates = true;
        made = ObjectRef(&o);
    }
};

TEST_F(LifeCycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    world.createObject("maker").addComponent<Maker>();
    frames(1);
    // The new object wakes at once, in the middle of the update phase, but does not join the
    // start, update and late phases of that same frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"made:awake", "made:enable"}));
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"made:awake", "made:enable", "made:start",
                                                   "made:update", "made:late"}));
}

TEST_F(LifeCycle, DisabledComponentSkipsUpdatesAndHearsEnableAgain) {
    GameObject& o = world.createObject("o");
    auto& p = o.addComponent<Probe>("p");
    frames(2);
    EXPECT_EQ(p.updates, 2);
    p.setEnabled(false);
    frames(3);
    EXPECT_EQ(p.updates, 2);
    p.setEnabled(true);
    frames(1);
    EXPECT_EQ(p.updates, 3);
    // Enabling again repeats enable but not awake or start. The updates are missing because
    // logUpdates was left off; the counter shows them instead.
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:awake", "p:enable", "p:start", "p:disable",
                                                   "p:enable"}));
}

TEST_F(LifeCycle, RemovedComponentIsGoneAtTheEndOfTheFrame) {
    GameObject& o = world.createObject("o");
    auto& p = o.addComponent<Probe>();
    Ref<Probe> ref(&p);
    o.removeComponent(p);
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_TRUE(ObjectRef(&o).alive());
}

TEST_F(LifeCycle, FindSeesOnlyActiveObjectsAndTags) {
    GameObject* root = spawnPair(world);
    EXPECT_EQ(world.find("Pair"), root);
    EXPECT_EQ(world.find("Leaf"), nullptr) << "inactive";
    EXPECT_EQ(world.find("Pair/Child"), &root->transform().find("Child")->gameObject());
    EXPECT_EQ(world.findWithTag("Knight"), root);
    EXPECT_EQ(world.findGameObjectsWithTag("Knight").size(), 1u);
    // Root and child count, the Probe on the inactive leaf does not.
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 2u);
}

TEST_F(LifeCycle, FrameTimeIsCappedAndScaled) {
    // With fixedStep at zero the argument of step() is taken as the elapsed time.
    world.time().fixedStep = 0;
    world.time().timeScale = 0.5f;
    world.step(2.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, world.time().maximumDeltaTime);
    EXPECT_FLOAT_EQ(world.time().deltaTime, world.time().maximumDeltaTime * 0.5f);
    // Negative elapsed time counts as zero, so time cannot run backwards.
    world.step(-1.0f);
    EXPECT_EQ(world.time().deltaTime, 0.0f);
}

}  // namespace
}  // namespace sl::test

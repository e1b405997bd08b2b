/*
 * Plays particle effects in a test world, frame by frame, and checks when they run, what their
 * clock shows and when their object goes away. An effect is usually set up on an inactive object
 * and then activated, which starts it if playOnAwake is set. After that the tests call play and
 * stop or change the activity, let frames pass and read the state. One effect comes from a
 * template, the others are built in code.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/ParticleSystem.h"

namespace sl::test {
namespace {

class ParticleSystemTest : public ::testing::Test, public TestWorld {
protected:
    // The component is added while the object is inactive, so activation sees the values given
    // here and not the defaults.
    ParticleSystem& make(float duration, bool loop, bool playOnAwake = true) {
        GameObject& o = world.createObject("effect");
        o.setActive(false);  // fields first, as a template sets them before activation
        auto& p = o.addComponent<ParticleSystem>();
        p.duration = duration;
        p.loop = loop;
        p.playOnAwake = playOnAwake;
        o.setActive(true);
        return p;
    }
    // Turns seconds into whole frames at 60 per second. Adding a half before the cast rounds to
    // the nearest frame, so 0.6 gives 36 even if the float product lands just below it.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(ParticleSystemTest, OneShotStopsAfterItsDuration) {
    ParticleSystem& p = make(1, false);
    EXPECT_TRUE(p.isPlaying());
    seconds(0.5f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.time(), 0.5f, 1e-3);
    seconds(0.6f);
    EXPECT_FALSE(p.isPlaying());
    // After 1.1 s in all, the clock rests at the duration and does not run past it.
    EXPECT_FLOAT_EQ(p.time(), 1);
}

TEST_F(ParticleSystemTest, LoopRunsUntilStoppedAndWrapsItsClock) {
    ParticleSystem& p = make(1, true);
    seconds(2.5f);
    EXPECT_TRUE(p.isPlaying());
    // 2.5 s on a loop of 1 s is two full rounds and a half, which leaves 0.5.
    EXPECT_NEAR(p.time(), 0.5f, 1e-3);
    p.stop();
    seconds(0.5f);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleSystemTest, PlayRestartsOnlyAStoppedEffect) {
    ParticleSystem& p = make(2, false, false);
    EXPECT_FALSE(p.isPlaying());
    p.play();
    seconds(0.5f);
    p.play();  // already playing: carries on
    EXPECT_NEAR(p.time(), 0.5f, 1e-3);
    // The count of plays rises only on a real start, so the second call leaves both it and the
    // clock alone.
    EXPECT_EQ(p.plays(), 1u);
    p.stop();
    p.play();
    EXPECT_FLOAT_EQ(p.time(), 0);
    EXPECT_EQ(p.plays(), 2u);
}

TEST_F(ParticleSystemTest, InactiveEffectDoesNotPlayAndReactivationReplays) {
    ParticleSystem& p = make(1, true);
    p.gameObject().setActive(false);
    EXPECT_FALSE(p.isPlaying());
    // Calling play on an inactive object must not start the effect.
    p.play();
    EXPECT_FALSE(p.isPlaying());
    p.gameObject().setActive(true);  // playOnAwake, as the dust of a unit that starts running
    EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleSystemTest, TimeScaleZeroHoldsTheEffect) {
    ParticleSystem& p = make(1, false);
    world.time().timeScale = 0;
    // 120 frames go by, but scaled time stands still, so even a one-shot effect neither advances
    // nor ends.
    seconds(2);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FLOAT_EQ(p.time(), 0);
}

TEST_F(ParticleSystemTest, TemplateEffectDestroysItselfAfterItsLifetime) {
    GameObject* boom = world.instantiate("Anim/Explosion", Vec3(0, 3, 0));
    ASSERT_NE(boom, nullptr);
    // The reference can be asked whether the object still exists, which the raw pointer cannot
    // tell once it is destroyed.
    ObjectRef ref(boom);
    auto* p = boom->getComponent<ParticleSystem>();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->count, 40);
    EXPECT_EQ(p->color, Color(1, 0.5f, 0, 1));
    seconds(1.9f);
    // Must hold before p is used again, as p belongs to this object. The emission is over by now,
    // while the object itself goes between 1.9 and 2.1 s.
    ASSERT_TRUE(ref.get());
    EXPECT_FALSE(p->isPlaying());
    seconds(0.2f);
    EXPECT_FALSE(ref.get());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildEffects) {
    ParticleSystem& sparks = make(1, true, false);
    GameObject& smokeObject = world.createObject("smoke", &sparks.transform());
    auto& smoke = smokeObject.addComponent<ParticleSystem>();
    // Stopped first, so that if it plays later, the parent's play is the cause.
    smoke.stop();
    sparks.play();
    EXPECT_TRUE(sparks.isPlaying());
    EXPECT_TRUE(smoke.isPlaying());
    sparks.stop();
    EXPECT_FALSE(smoke.isPlaying());
    smoke.play();  // a child alone leaves its parent be
    EXPECT_FALSE(sparks.isPlaying());
}

TEST_F(ParticleSystemTest, ZeroLifetimeLivesOn) {
    ParticleSystem& p = make(0.5f, false);
    ObjectRef ref(&p.gameObject());
    // Runs far past the duration of 0.5 s: the end of playing alone must not destroy the object.
    seconds(3);
    EXPECT_TRUE(ref.get());
}

}  // namespace
}  // namespace sl::test

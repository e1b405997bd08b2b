/*
 * Runs 200 units with animation, sound and particles for 600 frames and checks that nothing is
 * allocated after the warm-up. Fighter::update() switches the Attacking flag, the animator changes
 * state by it, and the event on the attack state calls OnSwordAttackSound(), which plays a
 * one-shot through the audio system. CountingBackend takes the place of real audio output and
 * numbers the plays.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Animator.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

#include "support/CountingAllocator.h"

using sl::test::allocationCount;

namespace {

// A unit that swings, stops and swings again, with a sword sound on every blow.
class Fighter : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Fighter";
    static void reflect(sl::TypeBuilder<Fighter>& t) {
        // The animation event names its method by this string, so it has to match the one given to
        // addState().
        t.op("OnSwordAttackSound", &Fighter::OnSwordAttackSound);
    }
    void start() override {
        animator = gameObject().getComponent<sl::Animator>();
        sound = gameObject().getComponent<sl::AudioSource>();
        dust = gameObject().getComponent<sl::ParticleSystem>();
    }
    void update() override {
        // Switches every 45 frames, 0.75 s at this step: frame 100 gives 100 / 45 = 2, even, so
        // the unit attacks.
        const bool attacking = (world().time().frameCount / 45) % 2 == 0;
        animator->setBool("Attacking", attacking);
        // The effect does not loop, so this starts it again when it runs out during a pause.
        if (!attacking && !dust->isPlaying())
            dust->play();
        if (attacking && dust->isPlaying())
            dust->stop();
    }
    void OnSwordAttackSound() {
        ++blows;
        sound->playOneShot("sword_1", 0.8f);
    }
    sl::Animator* animator = nullptr;
    sl::AudioSource* sound = nullptr;
    sl::ParticleSystem* dust = nullptr;
    int blows = 0;
};

class CountingBackend : public sl::AudioBackend {
public:
    sl::VoiceId play(const std::string&, const sl::VoiceParams&) override { return ++last; }
    void stop(sl::VoiceId) override {}
    // Only the eight newest voices count as playing: with last at 20, voice 13 still plays and
    // voice 12 has ended. Old voices thus finish without a clock.
    bool isPlaying(sl::VoiceId voice) const override { return voice + 8 > last; }
    sl::VoiceId last = 0;
};

TEST(ServicesSteadyFrame, AllocateNothing) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.types().add<Fighter>();
    world.time().fixedStep = 1.0f / 60.0f;
    auto backend = std::make_shared<CountingBackend>();
    world.system<sl::AudioSystem>().setBackend(backend);
    world.createObject("Main Camera").addComponent<sl::AudioListener>();
    std::vector<Fighter*> fighters;
    for (int i = 0; i < 200; ++i) {
        sl::GameObject& o = world.createObject("unit");
        o.transform().setPosition(sl::Vec3(float(i), 0, 0));
        auto& a = o.addComponent<sl::Animator>();
        a.addState({"Running", 0.5f, true, 1, {}});
        a.addState({"Attacking", 0.4f, true, 1, {{0.5f, "OnSwordAttackSound"}}});
        a.addTransition({"", "Attacking", "Attacking", true});
        a.addTransition({"Attacking", "Running", "Attacking", false});
        auto& s = o.addComponent<sl::AudioSource>();
        s.spatial = true;
        auto& p = o.addComponent<sl::ParticleSystem>();
        p.duration = 0.3f;
        p.loop = false;
        fighters.push_back(&o.addComponent<Fighter>());
    }
    for (int i = 0; i < 240; ++i)
        world.step(0);  // warm up: voices and lists reach their steady size
    // Taken after the warm-up, so the check below counts blows from the measured frames alone.
    const int blowsBefore = fighters.back()->blows;
    const long before = allocationCount();
    for (int i = 0; i < 600; ++i)
        world.step(0);
    EXPECT_EQ(allocationCount() - before, 0);
    EXPECT_GT(fighters.back()->blows - blowsBefore, 10);
    // Ids are handed out from 1 upwards, so last is also the number of plays, warm-up included. It
    // shows that the sounds got as far as the backend.
    EXPECT_GT(backend->last, 1000u);
}

}  // namespace

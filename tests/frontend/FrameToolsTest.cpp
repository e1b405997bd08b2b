/*
 * Checks four separate helpers: quantiles of recorded frame times, poses chosen by animation state
 * name, particle sprays and the backend that plays the game's sounds. Poses and sprays are
 * computed from the time passed in, so the tests can jump to any moment without running up to it.
 * The sound test steps a whole world, with an audio output that was never opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/World.h"
#include "frontend/AnimationPose.h"
#include "frontend/AudioOutput.h"
#include "frontend/FrameTimes.h"
#include "frontend/MixerAudioBackend.h"
#include "frontend/ParticleBurst.h"

namespace sl::frontend {
namespace {

TEST(FrameTimes, QuantilesOfWhatWasRecorded) {
    FrameTimes times;
    EXPECT_EQ(times.median(), 0.0);
    for (const double s : {0.030, 0.010, 0.020, 0.050, 0.040}) {
        times.add(s);
    }
    // Negative and NaN times are dropped, not counted. The five that remain have 0.030 in the
    // middle once sorted.
    times.add(-1.0);
    times.add(std::nan(""));
    EXPECT_EQ(times.count(), 5u);
    EXPECT_DOUBLE_EQ(times.median(), 0.030);
    EXPECT_DOUBLE_EQ(times.quantile(0.0), 0.010);
    EXPECT_DOUBLE_EQ(times.quantile(1.0), 0.050);
}

TEST(AnimationPose, StateNamesPickTheMotion) {
    using M = AnimationPose::Motion;
    struct Case {
        const char* state;
        M motion;
    };
    // Upper and lower case and different endings lead to the same motion. An empty or unknown name
    // gives None, not Idle.
    for (const Case& c :
         {Case{"Running", M::Run}, Case{"walk", M::Run}, Case{"Attacking", M::Attack},
          Case{"ShootArrow", M::Attack}, Case{"Spawning", M::Spawn}, Case{"Die", M::Die},
          Case{"Idle", M::Idle}, Case{"", M::None}, Case{"Wave", M::None}}) {
        EXPECT_EQ(AnimationPose::motionFor(c.state), c.motion) << c.state;
    }
}

TEST(AnimationPose, MotionsStayNearTheUnitAndSpawningEndsAtFullSize) {
    using M = AnimationPose::Motion;
    for (const M m : {M::Idle, M::Run, M::Attack, M::Spawn, M::Die}) {
        for (float t = 0; t < 3; t += 0.05f) {
            // Follows a point one unit above the origin through the pose, so the limit covers
            // shift, tilt and scaling together.
            const glm::vec3 moved(AnimationPose::matrix(m, t, 0.3f) * glm::vec4(0, 1, 0, 1));
            EXPECT_LT(glm::length(moved - glm::vec3(0, 1, 0)), 1.5f);
        }
    }
    const glm::mat4 grown = AnimationPose::matrix(M::Spawn, 1.0f);
    // The length of the first column is the scale along x: 1 once spawning is over, below 0.5 at
    // its start.
    EXPECT_NEAR(glm::length(glm::vec3(grown[0])), 1.0f, 1e-4f);
    EXPECT_LT(glm::length(glm::vec3(AnimationPose::matrix(M::Spawn, 0.0f)[0])), 0.5f);
    // A NaN time would otherwise spread into the matrix, and this comparison would fail because
    // NaN equals nothing.
    EXPECT_EQ(AnimationPose::matrix(M::Run, std::nanf("")), glm::mat4(1.0f));
}

TEST(ParticleBurst, OneShotsFadeOutAndStreamsKeepGoing) {
    ParticleEmitter e;
    e.position = {1, 2, 3};
    e.count = 40;
    e.duration = 1;
    e.colour = {1, 1, 0, 1};
    std::vector<MeshInstance> out;
    ParticleBurst::add(e, out);
    EXPECT_GE(out.size(), 1u);  // the first of the burst is out at once
    out.clear();
    e.time = 0.5f;
    ParticleBurst::add(e, out);
    EXPECT_EQ(out.size(), 40u);
    std::set<float> xs;
    for (const MeshInstance& m : out) {
        EXPECT_EQ(m.kind, MeshKind::Particle);
        EXPECT_LT(m.colour.a, 1.0f);
        // The fourth column of the model matrix holds the particle's position.
        EXPECT_LT(glm::length(glm::vec3(m.model[3]) - e.position), 3.0f);
        xs.insert(m.model[3].x);
    }
    EXPECT_GT(xs.size(), 30u);  // a spray, not one blob
    // The same effect at the same time draws the same spray.
    std::vector<MeshInstance> again;
    ParticleBurst::add(e, again);
    // Exact equality rules out a random generator that runs on from one call to the next.
    EXPECT_EQ(again[7].model, out[7].model);
    out.clear();
    e.time = 0.95f;
    ParticleBurst::add(e, out);
    EXPECT_LT(out.size(), 40u);  // the last ones are gone

    e.loop = true;
    // A looping emitter must show its full count at any time, even right at the start and just
    // before the end of its duration of 1.
    for (const float t : {0.0f, 0.3f, 0.99f}) {
        out.clear();
        e.time = t;
        ParticleBurst::add(e, out);
        EXPECT_EQ(out.size(), 40u) << t;
    }
    out.clear();
    // A count above the limit is cut down to kMaxParticles, not refused.
    e.count = 100000;
    ParticleBurst::add(e, out);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(ParticleBurst::kMaxParticles));
}

TEST(MixerAudioBackend, VoiceIdsCarryTheHandleAndNoDeviceIsSilence) {
    // Channel 0 checks that a real voice never packs to 0, which stands for no voice. The serial
    // 4,000,000,000 needs all 32 bits, so it would come back changed if the channel took some of
    // them or a signed type were used.
    for (const SoundHandle h : {SoundHandle{0, 1}, SoundHandle{31, 4000000000u}}) {
        const SoundHandle back = MixerAudioBackend::unpack(MixerAudioBackend::pack(h));
        EXPECT_EQ(back.channel, h.channel);
        EXPECT_EQ(back.serial, h.serial);
        EXPECT_NE(MixerAudioBackend::pack(h), 0u);
    }
    EXPECT_EQ(MixerAudioBackend::pack(SoundHandle{}), 0u);
    EXPECT_FALSE(MixerAudioBackend::unpack(0).valid());

    // Not opened, as without a sound device: the game's sounds still last as long as their clips.
    AudioOutput output;
    auto backend = std::make_shared<MixerAudioBackend>(output);
    EXPECT_EQ(backend->play("click", {}), 0u);
    World world{WorldOptions{std::string(SIEGELINE_ASSETS_DIR), 1}};
    World::Scope scope{world};
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 0.05f;
    world.system<AudioSystem>().setBackend(backend);
    AudioSource& source = world.createObject("Speaker").addComponent<AudioSource>();
    source.clip = "click";
    source.play();
    world.step(0);
    EXPECT_TRUE(source.isPlaying());
    // The limit of 100 steps, 5 s at this fixed step, makes a sound that never ends fail the check
    // below instead of hanging the test.
    for (int i = 0; i < 100 && source.isPlaying(); ++i) {
        world.step(0);
    }
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace sl::frontend

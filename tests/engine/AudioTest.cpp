/*
 * Checks how sources, the listener and the audio system decide what is heard, when and how loud.
 * Without a backend, or when the backend refuses a voice, a sound ends by a clock based on its
 * clip's length; with one, the backend says when it ends. FakeBackend records the calls it gets,
 * and the tests compare those records after stepping the world, since queued sounds reach the
 * backend at the end of a frame. Temporary wav files supply clips of known length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "WavFiles.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/World.h"

namespace sl::test {
namespace {

// Records what the engine asks of it; a voice plays until the test ends it.
class FakeBackend : public AudioBackend {
public:
    struct Play {
        std::string clip;
        VoiceParams params;
    };
    // Returning 0 means that no voice was started. Real ids are the number of plays so far and
    // therefore begin at 1, so voice 1 is plays[0].
    VoiceId play(const std::string& clip, const VoiceParams& params) override {
        if (refuse)
            return 0;
        plays.push_back({clip, params});
        const VoiceId id = plays.size();
        live[id] = true;
        return id;
    }
    void stop(VoiceId voice) override {
        stops.push_back(voice);
        live[voice] = false;
    }
    // An id that was never handed out counts as silent.
    bool isPlaying(VoiceId voice) const override {
        auto it = live.find(voice);
        return it != live.end() && it->second;
    }
    void update(VoiceId voice, const VoiceParams& params) override {
        updates.push_back({voice, params});
    }
    // The answer tells the audio system who applies the master volume: true leaves it to the
    // backend, false has it multiplied into each voice.
    bool setMasterVolume(float volume) override {
        masters.push_back(volume);
        return hasMaster;
    }

    bool refuse = false;
    bool hasMaster = false;  // a mixer with a master volume of its own
    std::vector<float> masters;
    std::vector<Play> plays;
    std::vector<VoiceId> stops;
    std::vector<std::pair<VoiceId, VoiceParams>> updates;
    std::map<VoiceId, bool> live;
};

// Assets with two clips of known length.
struct AudioAssets {
    TempFolder folder{"siegeline_audio"};
    AudioAssets() {
        std::filesystem::create_directories(folder.path() / "sounds");
        // Sources name a clip without folder or extension, so this file is played as sword_1.
        writeWav(folder.file("sounds/sword_1.wav"), 0.5);
        writeWav(folder.file("sounds/fanfare.wav"), 2.0);
    }
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // With a fixed step set, world.step(0) still advances 1/60 s, which seconds() counts on.
        world.time().fixedStep = 1.0f / 60.0f;
        world.log().setStderrEnabled(false);
    }
    AudioSource& source(const char* clip, Vec3 at = Vec3(0)) {
        GameObject& o = world.createObject("speaker");
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    // The test keeps its own share of the backend, so its records stay readable after the system
    // has let go of it.
    std::shared_ptr<FakeBackend> attachBackend() {
        auto backend = std::make_shared<FakeBackend>();
        audio().setBackend(backend);
        return backend;
    }
    AudioSystem& audio() { return world.system<AudioSystem>(); }
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i)
            world.step(0);
    }

    // The order of these members matters. The world is built from the folder's path and the scope
    // from the world, and destruction runs in reverse, so the files outlast the world that uses
    // them.
    AudioAssets assets;
    World world{WorldOptions{assets.folder.path().string(), 1}};
    World::Scope scope{world};
};

struct LengthCase {
    const char* clip;
    float pitch;
    float audibleFor;  // seconds
};

class AudioLength : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioLength, HeadlessSoundLastsAsLongAsItsClip) {
    AudioSource& s = source(GetParam().clip);
    s.pitch = GetParam().pitch;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // Checks 0.05 s either side of the expected end, three frames each way, so rounding to whole
    // frames cannot decide the result.
    seconds(GetParam().audibleFor - 0.05f);
    EXPECT_TRUE(s.isPlaying());
    seconds(0.1f);
    EXPECT_FALSE(s.isPlaying());
}

// The audible time is the length divided by the pitch: the 2 s fanfare at pitch 2 lasts 1 s. A
// name that leads out of the sound folder gets the same assumed second as a missing clip.
INSTANTIATE_TEST_SUITE_P(Clips, AudioLength,
                         ::testing::Values(LengthCase{"sword_1", 1, 0.5f},
                                           LengthCase{"fanfare", 1, 2},
                                           LengthCase{"fanfare", 2, 1},       // faster is shorter
                                           LengthCase{"no_such_clip", 1, 1},  // assumed 1 s
                                           LengthCase{"../escape", 1, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(AudioTest, LoopPlaysUntilStoppedAndPauseDoesNotHoldSounds) {
    AudioSource& looped = source("sword_1");
    looped.loop = true;
    AudioSource& once = source("sword_1");
    looped.play();
    once.play();
    world.time().timeScale = 0;  // a paused game still finishes its sounds
    // One second is twice the length of sword_1, so only looping can keep a source playing.
    seconds(1);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_FALSE(once.isPlaying());
    looped.stop();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioTest, NothingToPlayWithoutAClipOrWhileInactive) {
    AudioSource& empty = source("");
    empty.play();
    AudioSource& hidden = source("sword_1");
    hidden.gameObject().setActive(false);
    // Playing on an inactive object is ignored altogether; no voice is left waiting.
    hidden.play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_EQ(audio().playingVoices(), 0u);
}

TEST_F(AudioTest, BackendStartsVoicesAtTheEndOfTheFrameWithTheFinalSettings) {
    auto backend = attachBackend();
    audio().setMasterVolume(0.5f);
    AudioSource& s = source("sword_1");
    s.volume = 0.8f;
    s.play();
    s.pitch = 0.7f;  // a pool sets the pitch right after starting the source
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(backend->plays.empty());
    world.step(0);
    ASSERT_EQ(backend->plays.size(), 1u);
    EXPECT_EQ(backend->plays[0].clip, "sword_1");
    // The source's 0.8 times the master's 0.5, as this backend has no master volume of its own.
    EXPECT_FLOAT_EQ(backend->plays[0].params.volume, 0.4f);
    EXPECT_FLOAT_EQ(backend->plays[0].params.pitch, 0.7f);
    EXPECT_FALSE(backend->plays[0].params.spatial);
    // The backend decides when it ends, not the clip length.
    seconds(2);
    EXPECT_TRUE(s.isPlaying());
    // Voice 1 is the first and only one started here. Once the backend reports it finished, the
    // source is silent without another frame.
    backend->live[1] = false;
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayRestartsAndOneShotsOverlap) {
    auto backend = attachBackend();
    AudioSource& s = source("fanfare");
    s.play();
    world.step(0);
    s.playOneShot("sword_1", 0.5f);
    s.play();
    world.step(0);
    // In order these are the first fanfare, the one-shot and the restarted fanfare, with voices 1,
    // 2 and 3.
    ASSERT_EQ(backend->plays.size(), 3u);
    EXPECT_EQ(backend->stops, std::vector<VoiceId>{1});  // only the clip restarts
    EXPECT_EQ(backend->plays[1].clip, "sword_1");
    EXPECT_FLOAT_EQ(backend->plays[1].params.volume, 0.5f);
    EXPECT_FALSE(backend->plays[1].params.loop);
    s.stop();
    // Sorted because the order in which stop() ends the last two voices is not part of what is
    // promised.
    std::sort(backend->stops.begin(), backend->stops.end());
    EXPECT_EQ(backend->stops, (std::vector<VoiceId>{1, 2, 3}));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
    auto backend = attachBackend();
    AudioSource& a = source("fanfare");
    AudioSource& b = source("fanfare");
    a.play();
    b.play();
    world.step(0);
    // Two different ways out, switching off and destroying, must each end exactly one voice.
    a.gameObject().setActive(false);
    world.destroy(b.gameObject());
    world.step(0);
    EXPECT_EQ(backend->stops.size(), 2u);
    EXPECT_EQ(audio().playingVoices(), 0u);
}

TEST_F(AudioTest, RefusedVoiceFallsBackToTheClipClock) {
    auto backend = attachBackend();
    backend->refuse = true;
    AudioSource& s = source("sword_1");
    s.play();
    // 0.3 s is inside the 0.5 s clip and 0.6 s is past it, so the clip's length decides although a
    // backend is attached.
    seconds(0.3f);
    EXPECT_TRUE(s.isPlaying());
    seconds(0.3f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheObjectActivates) {
    GameObject& o = world.createObject("ambience");
    // The object is off while the source is set up, because activation is the moment that reads
    // clip and playOnAwake.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = "fanfare";
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

struct PanCase {
    Vec3 at;
    float pan;
    float volume;
};

class AudioPan : public AudioTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(AudioPan, SpatialSoundIsPannedAndFadedFromTheListener) {
    auto backend = attachBackend();
    GameObject& camera = world.createObject("Main Camera");
    camera.transform().setPosition(Vec3(5, 0, 0));
    camera.transform().setEulerAngles(Vec3(0, 90, 0));  // looking along +x: right is -z
    camera.addComponent<AudioListener>();
    AudioSource& s = source("sword_1");
    s.spatial = true;
    // The expected volumes fall in a straight line between the two distances. At 11 units that is
    // (21 - 11) / (21 - 1) = 0.5; at 1 unit or nearer it is 1, and beyond 21 it is 0.
    s.minDistance = 1;
    s.maxDistance = 21;
    s.play();
    s.transform().setPosition(GetParam().at);  // a pool moves the source after starting it
    world.step(0);
    ASSERT_EQ(backend->plays.size(), 1u);
    const VoiceParams& p = backend->plays[0].params;
    EXPECT_TRUE(p.spatial);
    EXPECT_NEAR(p.pan, GetParam().pan, 1e-4);
    EXPECT_NEAR(p.volume, GetParam().volume, 1e-4);
    // The voice gets the position set after play(), which shows that placement too is read at the
    // end of the frame.
    EXPECT_NEAR(glm::length(p.position - GetParam().at), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Places, AudioPan,
                         ::testing::Values(PanCase{Vec3(5, 0, -11), 1, 0.5f},  // right
                                           PanCase{Vec3(5, 0, 11), -1, 0.5f},  // left
                                           PanCase{Vec3(16, 0, 0), 0, 0.5f},   // ahead
                                           PanCase{Vec3(5, 0, -1), 1, 1},      // close by
                                           PanCase{Vec3(5, 0, 0), 0, 1},       // on the ear
                                           PanCase{Vec3(5, 0, 40), -1, 0}),
                         [](const auto& info) {
                             return "Case" + std::to_string(info.index);
                         });  // out of reach

TEST_F(AudioTest, MovingSpatialSoundUpdatesItsVoice) {
    auto backend = attachBackend();
    world.createObject("ear").addComponent<AudioListener>();
    AudioSource& s = source("fanfare", Vec3(-10, 0, 0));
    s.spatial = true;
    s.play();
    world.step(0);
    // The first step starts the voice and the second finds nothing new. An update is sent only
    // when the settings have changed.
    world.step(0);
    EXPECT_TRUE(backend->updates.empty());  // nothing changed
    s.transform().setPosition(Vec3(10, 0, 0));
    world.step(0);
    ASSERT_EQ(backend->updates.size(), 1u);
    // The source has crossed from the listener's left to its right, which is full pan to the
    // right.
    EXPECT_FLOAT_EQ(backend->updates[0].second.pan, 1);
}

TEST_F(AudioTest, ABackendWithItsOwnMasterVolumeGetsItInsteadOfTheVoices) {
    audio().setMasterVolume(0.5f);
    auto backend = std::make_shared<FakeBackend>();
    backend->hasMaster = true;
    audio().setBackend(backend);
    EXPECT_EQ(backend->masters, std::vector<float>{0.5f}) << "handed over when attached";
    AudioSource& s = source("sword_1");
    s.volume = 0.8f;
    s.play();
    world.step(0);
    ASSERT_EQ(backend->plays.size(), 1u);
    EXPECT_FLOAT_EQ(backend->plays[0].params.volume, 0.8f) << "not scaled twice";
    // 2 is cut to 1 before the backend sees it, so a backend never has to deal with a volume out
    // of range.
    audio().setMasterVolume(2);
    EXPECT_EQ(backend->masters, (std::vector<float>{0.5f, 1.0f})) << "clamped first";
}

TEST_F(AudioTest, MasterVolumeIsClamped) {
    audio().setMasterVolume(3);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1);
    audio().setMasterVolume(-1);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0);
    // NaN fails every comparison, so a simple clamp could let it through and spoil every volume
    // multiplied by it.
    audio().setMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0);
}

TEST_F(AudioTest, SwappingTheBackendKeepsSoundsOnTheirClock) {
    auto first = attachBackend();
    AudioSource& s = source("sword_1");
    s.play();
    world.step(0);
    // Removing the backend stops its voice, but the source still counts as playing and ends by the
    // 0.5 s clip clock, before the 0.6 s below are over.
    audio().setBackend(nullptr);
    EXPECT_EQ(first->stops, std::vector<VoiceId>{1});
    EXPECT_TRUE(s.isPlaying());
    seconds(0.6f);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace sl::test

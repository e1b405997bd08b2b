/*
 * Tests AudioOutput without real sound hardware by choosing SDL's driver through an environment
 * variable. A driver name that does not exist shows that playing and stopping do nothing when no
 * device opens; SDL's dummy driver gives a working device for channels, handles, pitch and names.
 * The driver has to be chosen before open() is called, so an AudioDriver is declared ahead of each
 * AudioOutput and, being destroyed after it, restores the old setting last.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "frontend/AudioOutput.h"

namespace sl::frontend {
namespace {

const std::string kSounds = std::string(SIEGELINE_ASSETS_DIR) + "/sounds";

// Picks the SDL audio driver for one test and puts the previous choice back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        const char* old = SDL_getenv("SDL_AUDIODRIVER");
        _had = old != nullptr;
        // Copied, because the pointer from SDL_getenv need not survive the SDL_setenv below.
        _old = old != nullptr ? old : "";
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (_had) {
            SDL_setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        } else {
            // A variable that was not set before is removed, since an empty value is not the same
            // as none.
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    bool _had = false;
    std::string _old;
};

TEST(AudioOutput, WithoutADeviceEverythingIsASilentNoOp) {
    AudioDriver driver("no-such-driver");
    AudioOutput audio;
    EXPECT_FALSE(audio.open({kSounds}));
    EXPECT_FALSE(audio.available());
    EXPECT_NE(audio.status().find("off"), std::string::npos) << audio.status();

    const SoundHandle h = audio.play("click", {0.5f, 1.3f, -0.5f});
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(audio.isPlaying(h));
    audio.stop(h);
    audio.stopAll();
    audio.setMasterVolume(0.3f);
    // The volume is remembered even though there is no device to apply it to.
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.3f);
    EXPECT_FALSE(audio.preload("click"));
    audio.preloadAll();
    audio.close();
    EXPECT_FALSE(audio.available());
}

TEST(AudioOutput, ListsTheBundledClipsEvenWhenSilent) {
    AudioDriver driver("no-such-driver");
    AudioOutput audio;
    audio.open({kSounds});
    const std::vector<std::string> names = audio.clipNames();
    for (const char* expected : {"click", "coin", "explosion", "sword_1", "splat_1", "victory_1"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

class AudioOnDummyDevice : public ::testing::Test {
protected:
    // The 4 is the number of channels, which the busy-channel test below relies on.
    void SetUp() override { ASSERT_TRUE(_audio.open({kSounds, 22050, 4, 512})) << _audio.status(); }

    AudioDriver _driver{"dummy"};
    AudioOutput _audio;
};

TEST_F(AudioOnDummyDevice, PlaysClipsUntilStopped) {
    const SoundHandle h = _audio.play("victory_1", {0.8f, 1.0f, 0.5f});
    ASSERT_TRUE(h.valid());
    EXPECT_TRUE(_audio.isPlaying(h));
    _audio.stop(h);
    EXPECT_FALSE(_audio.isPlaying(h));

    const SoundHandle looped = _audio.play("click", {1.0f, 1.0f, 0.0f, true});
    ASSERT_TRUE(looped.valid());
    _audio.stopAll();
    EXPECT_FALSE(_audio.isPlaying(looped));
}

TEST_F(AudioOnDummyDevice, BusyChannelsDropNewSoundsWithoutCuttingOthers) {
    std::vector<SoundHandle> playing;
    for (int i = 0; i < 4; ++i) {
        playing.push_back(_audio.play("defeat"));
        ASSERT_TRUE(playing.back().valid());
    }
    // Four long clips hold all four channels, so a fifth sound gets an invalid handle and takes no
    // channel from the others.
    EXPECT_FALSE(_audio.play("click").valid());
    for (const SoundHandle& h : playing) {
        EXPECT_TRUE(_audio.isPlaying(h));
    }
}

TEST_F(AudioOnDummyDevice, OldHandleDoesNotClaimALaterSoundOnItsChannel) {
    const SoundHandle first = _audio.play("defeat");
    _audio.stop(first);
    const SoundHandle second = _audio.play("defeat");
    ASSERT_TRUE(second.valid());
    EXPECT_FALSE(_audio.isPlaying(first));
    EXPECT_TRUE(_audio.isPlaying(second));
    // The first handle's sound has ended, so stopping it again must not reach whatever plays on
    // that channel now.
    _audio.stop(first);
    EXPECT_TRUE(_audio.isPlaying(second)) << "stopping a stale handle leaves the new sound alone";
}

TEST_F(AudioOnDummyDevice, PitchedPlaysShareResampledCopiesPerStep) {
    EXPECT_TRUE(_audio.play("ready_soldier_1", {1.0f, 0.7f, 0.0f}).valid());
    EXPECT_TRUE(_audio.play("ready_soldier_1", {1.0f, 0.705f, 0.0f}).valid());
    // In steps of 0.02, 0.7 is step 35 and 0.705 is 35.25, which rounds to 35, so one copy serves
    // both. 1.3 is step 65 and needs a second.
    EXPECT_EQ(_audio.pitchedCopies(), 1u) << "0.7 and 0.705 round to the same 2 % step";
    EXPECT_TRUE(_audio.play("ready_soldier_1", {1.0f, 1.3f, 0.0f}).valid());
    EXPECT_EQ(_audio.pitchedCopies(), 2u);
    _audio.stopAll();
    EXPECT_TRUE(_audio.play("ready_soldier_1", {1.0f, 1.0f, 0.0f}).valid());
    EXPECT_EQ(_audio.pitchedCopies(), 2u) << "pitch 1 plays the clip itself";
}

TEST_F(AudioOnDummyDevice, UnknownOrUnsafeNamesPlayNothing) {
    // A clip is known by its bare name: a path or a file extension makes the name invalid, even
    // where "click" itself exists.
    for (const char* name : {"no_such_clip", "", "../sounds/click", "click.wav", "a/b"}) {
        EXPECT_FALSE(_audio.play(name).valid()) << name;
    }
    EXPECT_TRUE(_audio.play("click").valid()) << "a failed name does not break later plays";
}

}  // namespace
}  // namespace sl::frontend

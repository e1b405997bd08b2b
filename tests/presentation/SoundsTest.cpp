/*
 * Checks how sound groups share out clips and how the sound board passes requests on to groups and
 * single sources. A group picks one clip per call and starts it on the sources that are idle,
 * leaving those already playing untouched. Most tests build a small group by hand; the last one
 * loads the real battle scene and inspects its pools. The board publishes itself in a static
 * handle, which tests that create one reset at the end.
 */
#include <set>

#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/AudioSource.h"
#include "presentation/GameSounds.h"
#include "presentation/SoundsGroup.h"

namespace sl::test {
namespace {

// A sound group with a pool of sources, each on its own object.
class Sounds : public PresentationTest {
protected:
    // Holds the sources in the same order as the group's own list, so an index means the same
    // source in both. The objects belong to the world.
    std::vector<AudioSource*> pool;

    SoundsGroup& group(std::size_t sources, std::vector<std::string> clips) {
        // Clips and sources are filled in after set-up has run, so a group has to read them at the
        // time of the call.
        SoundsGroup& g = make<SoundsGroup>("Group");
        g._soundClips = std::move(clips);
        for (std::size_t i = 0; i < sources; ++i) {
            AudioSource& s = world.createObject("Source").addComponent<AudioSource>();
            pool.push_back(&s);
            g._audioSource.emplace_back(&s);
        }
        return g;
    }
    std::size_t playing() const {
        std::size_t n = 0;
        for (const AudioSource* s : pool)
            n += s->isPlaying();
        return n;
    }
};

TEST_F(Sounds, OneClipStartsOnEveryIdleSource) {
    SoundsGroup& g = group(4, {"sword_1", "sword_2", "sword_3"});
    g.PlayRandomSound();
    EXPECT_EQ(playing(), 4u);
    for (const AudioSource* s : pool)
        EXPECT_EQ(s->clip, pool.front()->clip);
    // Overlapping call: nothing idle, nothing cut.
    const std::string first = pool.front()->clip;
    // The different pitch is a probe: a source that was restarted or changed would show 0.5
    // instead of 1.
    g.PlayRandomSound(0.5f);
    EXPECT_EQ(playing(), 4u);
    for (const AudioSource* s : pool) {
        EXPECT_EQ(s->clip, first);
        EXPECT_EQ(s->pitch, 1.0f);
    }
}

TEST_F(Sounds, OnlyIdleSourcesTakeTheNewClip) {
    SoundsGroup& g = group(3, {"splat_1"});
    pool[1]->clip = "victory_1";
    // Makes the middle source busy, so a call has to skip it and still reach the one behind it.
    pool[1]->play();
    g.PlayRandomSound(0.7f);
    EXPECT_EQ(pool[0]->clip, "splat_1");
    EXPECT_EQ(pool[1]->clip, "victory_1");
    EXPECT_EQ(pool[1]->pitch, 1.0f);
    EXPECT_EQ(pool[2]->pitch, 0.7f);
}

TEST_F(Sounds, AGroupWithoutClipsOrSourcesIsSilent) {
    group(2, {}).PlayRandomSound();
    EXPECT_EQ(playing(), 0u);
    make<SoundsGroup>("Empty pool", [](SoundsGroup& g) {
        g._soundClips = {"click"};
    }).PlayRandomSound();
    EXPECT_TRUE(errors.empty());
}

TEST_F(Sounds, PositionalPlaysMoveTheSourceAndKeepAnEarlierPitch) {
    SoundsGroup& g = group(1, {"splat_2"});
    g.PlayRandomSound(0.7f);
    // Stopping makes the source idle again, so it can take the next call.
    pool[0]->stop();
    // This form passes no pitch, so the 0.7 from the call before must survive.
    g.PlayRandomSound(Vec3(4, 0, -2));
    EXPECT_EQ(pool[0]->transform().position(), Vec3(4, 0, -2));
    EXPECT_EQ(pool[0]->pitch, 0.7f);
}

TEST_F(Sounds, TheBoardPublishesItselfAndRestartsSingleSources) {
    GameSounds& board = make<GameSounds>("Sounds");
    EXPECT_EQ(GameSounds::Instance.get(), &board);
    AudioSource& click = board.gameObject().addComponent<AudioSource>();
    click.clip = "click";
    board._buttonSound = Ref<AudioSource>(&click);
    board.PlayButtonSound();
    EXPECT_TRUE(click.isPlaying());
    // Unset groups and sources play nothing and do not fail.
    board.PlaySwordSounds(Vec3(0));
    board.PlayVictorySound();
    board.PlayWizardReadySound();
    EXPECT_TRUE(errors.empty());
    // The handle is static and outlives this test's world.
    GameSounds::Instance.reset();
}

TEST_F(Sounds, TheBattleScenePoolsHoldDistinctSources) {
    ASSERT_TRUE(world.loadSceneNow("Game")) << world.templates().lastError();
    GameSounds* board = GameSounds::Instance.get();
    ASSERT_NE(board, nullptr);
    for (const Ref<SoundsGroup>& ref : {board->_swordSounds, board->_splatSounds}) {
        SoundsGroup* g = ref.get();
        ASSERT_NE(g, nullptr);
        // A set drops repeats, so its size matches the list's only when no source is listed twice.
        // An unassigned entry would show up as nullptr.
        std::set<const AudioSource*> distinct;
        for (const Ref<AudioSource>& s : g->_audioSource)
            distinct.insert(s.get());
        EXPECT_GT(g->_audioSource.size(), 1u) << g->gameObject().name();
        EXPECT_EQ(distinct.size(), g->_audioSource.size()) << g->gameObject().name();
        EXPECT_EQ(distinct.count(nullptr), 0u);
    }
    // Two blows in quick succession both sound.
    board->PlaySwordSounds(Vec3(1, 0, 0));
    board->PlaySwordSounds(Vec3(2, 0, 0));
    std::set<const AudioSource*> sounding;
    for (const Ref<AudioSource>& s : board->_swordSounds->_audioSource) {
        if (s->isPlaying())
            sounding.insert(s.get());
    }
    // Compared with the whole pool: the second blow must neither cut a source off nor leave one
    // silent.
    EXPECT_EQ(sounding.size(), board->_swordSounds->_audioSource.size());
    GameSounds::Instance.reset();
}

}  // namespace
}  // namespace sl::test

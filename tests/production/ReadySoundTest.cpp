/*
 * Places one unit through the manager and checks which ready sound plays and at what pitch. The
 * fixture builds a sound board with one audio source per voice and hands it to GameSounds before
 * the manager exists. Both tests run once for every listed row, first in a normal battle and then
 * with victory already declared.
 */
#include <gtest/gtest.h>

#include "ProductionFixture.h"
#include "engine/AudioSource.h"
#include "presentation/GameSounds.h"
#include "presentation/SoundsGroup.h"

namespace sl::test {
namespace {

enum class Voice { Soldier, Goblin, Robot, Wizard };

// One expectation: placing a unit of this troop row plays this voice at this pitch.
struct ReadyCase {
    std::int32_t row;
    Voice voice;
    float pitch;
};

// The ready call tells the kinds apart by troop row.
class ReadySound : public ProductionTest, public ::testing::WithParamInterface<ReadyCase> {
protected:
    ReadySound() {
        GameObject& board = world.createObject("Sounds");
        // Names the child object after its clip and returns a plain pointer; the world keeps the
        // component, so the fixture must not delete it.
        const auto source = [&](const char* clip) {
            AudioSource& s =
                world.createObject(clip, &board.transform()).addComponent<AudioSource>();
            s.clip = clip;
            return &s;
        };
        soldier = source("ready_soldier_1");
        goblin = source("ready_goblin");
        robot = source("ready_robot");
        wizard = source("ready_wizard");
        // The soldier voice goes through a group, unlike the other three. With a single clip and a
        // single source in it, whichever entry the group picks is the one the test watches.
        SoundsGroup& group = make<SoundsGroup>(board, [&](SoundsGroup& g) {
            g._soundClips = {"ready_soldier_1"};
            g._audioSource = {soldier};
        });
        make<GameSounds>(board, [&](GameSounds& s) {
            s._soldierReadySound = &group;
            s._goblinReadySound = goblin;
            s._robotReadySound = robot;
            s._wizardReadySound = wizard;
        });
    }
    AudioSource* voice(Voice v) {
        switch (v) {
            case Voice::Soldier:
                return soldier;
            case Voice::Goblin:
                return goblin;
            case Voice::Robot:
                return robot;
            case Voice::Wizard:
                return wizard;
        }
        return nullptr;
    }
    AudioSource* soldier = nullptr;
    AudioSource* goblin = nullptr;
    AudioSource* robot = nullptr;
    AudioSource* wizard = nullptr;
};

// Rows 0, 1, 4 and 9 share the soldier voice, and pitch sets rows 0 and 4 apart: 1.2 for row 0,
// 0.7 for row 4, 1.0 for the others.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadySound,
    ::testing::Values(ReadyCase{0, Voice::Soldier, 1.2f}, ReadyCase{1, Voice::Soldier, 1.0f},
                      ReadyCase{4, Voice::Soldier, 0.7f}, ReadyCase{5, Voice::Goblin, 1.0f},
                      ReadyCase{6, Voice::Robot, 1.0f}, ReadyCase{7, Voice::Wizard, 1.0f},
                      ReadyCase{9, Voice::Soldier, 1.0f}));

TEST_P(ReadySound, PlacementCallsTheRowsVoice) {
    CharacterManager& m = manager(rows());
    // Covers the dearest row, row 9 at 100, so lack of gold can't be why a voice stays silent.
    GameModel::Gold = 1000;
    GameObject& slot = world.createObject("Slot");
    m.selectedUnit = GetParam().row;
    m.SpawnCharacter(&slot.transform());
    frames(1);
    // Checks all four sources, so a second voice playing along with the right one fails too.
    for (Voice v : {Voice::Soldier, Voice::Goblin, Voice::Robot, Voice::Wizard})
        EXPECT_EQ(voice(v)->isPlaying(), v == GetParam().voice);
    EXPECT_FLOAT_EQ(voice(GetParam().voice)->pitch, GetParam().pitch);
}

TEST_P(ReadySound, SilentAfterVictory) {
    CharacterManager& m = manager(rows());
    GameModel::Gold = 1000;
    Manager::victory = true;
    GameObject& slot = world.createObject("Slot");
    m.selectedUnit = GetParam().row;
    m.SpawnCharacter(&slot.transform());
    frames(1);
    EXPECT_FALSE(voice(GetParam().voice)->isPlaying());
    // The unit is still placed, which shows that the silence comes from the victory flag and not
    // from a refused placement.
    EXPECT_EQ(playerUnits(), 1u);
}

}  // namespace
}  // namespace sl::test

/*
 * Declares the battle's sound board: references to single sources and sound groups, and one method
 * per sound that plays the matching reference. awake publishes the board as Instance, so it has to
 * run before callers can reach the sounds that way.
 */
#pragma once

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "presentation/SoundsGroup.h"

namespace sl {

// The battle scene's sound board, reached through Instance.
class GameSounds : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        // Overwritten each time a board wakes.
        Ref<GameSounds> Instance;
    };
    static constexpr const char* kTypeName = "GameSounds";
    // Binds names in two parts, first the sound references as fields, then the play methods as
    // ops. A new sound needs an entry in both.
    static void reflect(TypeBuilder<GameSounds>& t) {
        t.field("_buttonSound", &GameSounds::_buttonSound)
            .field("_robotReadySound", &GameSounds::_robotReadySound)
            .field("_soldierReadySound", &GameSounds::_soldierReadySound)
            .field("_goblinReadySound", &GameSounds::_goblinReadySound)
            .field("_wizardReadySound", &GameSounds::_wizardReadySound)
            .field("_winSounds", &GameSounds::_winSounds)
            .field("_swordSounds", &GameSounds::_swordSounds)
            .field("_splatSounds", &GameSounds::_splatSounds)
            .field("_battleStartSound", &GameSounds::_battleStartSound);
        // The ops differ in signature: some take nothing, others a float pitch or a Vec3 position.
        t.op("PlayButtonSound", &GameSounds::PlayButtonSound)
            .op("PlayRobotReadySound", &GameSounds::PlayRobotReadySound)
            .op("PlayGoblinReadySound", &GameSounds::PlayGoblinReadySound)
            .op("PlayWizardReadySound", &GameSounds::PlayWizardReadySound)
            .op("PlaySoldierReadySound", &GameSounds::PlaySoldierReadySound)
            .op("BattleStartSound", &GameSounds::BattleStartSound)
            .op("PlayVictorySound", &GameSounds::PlayVictorySound)
            .op("PlaySwordSounds", &GameSounds::PlaySwordSounds)
            .op("PlaySplatSounds", &GameSounds::PlaySplatSounds);
    }

    // An accessor to the world's State rather than the value itself, which is why awake can assign
    // through it although it is constexpr.
    static constexpr auto Instance = worldValue<&State::Instance>;

    // The member's type decides how it is played: an AudioSource through restart, a SoundsGroup
    // through PlayRandomSound. Changing one means changing its method too.
    Ref<AudioSource> _buttonSound;
    Ref<AudioSource> _robotReadySound;
    Ref<SoundsGroup> _soldierReadySound;
    Ref<AudioSource> _goblinReadySound;
    Ref<AudioSource> _wizardReadySound;
    // Played by PlayVictorySound, despite the different wording.
    Ref<SoundsGroup> _winSounds;
    Ref<SoundsGroup> _swordSounds;
    Ref<SoundsGroup> _splatSounds;
    Ref<SoundsGroup> _battleStartSound;

    void awake() override;

    // A single source restarts from the beginning; an unset one is silent.
    void PlayButtonSound();
    void PlayRobotReadySound();
    void PlayGoblinReadySound();
    void PlayWizardReadySound();
    // The pitch is handed to the group as given, with no range check here.
    void PlaySoldierReadySound(float pitch);
    void BattleStartSound(float pitch);
    void PlayVictorySound();
    // The position is passed straight on to the group.
    void PlaySwordSounds(Vec3 soundPos);
    void PlaySplatSounds(Vec3 soundPos);
};

}  // namespace sl

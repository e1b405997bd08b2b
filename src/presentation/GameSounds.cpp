/*
 * Plays the battle's sounds on request. Single sources go through restart, while groups receive
 * PlayRandomSound, with a pitch or position where the caller supplies one. Each method resolves
 * its reference at the time of the call and does nothing if that yields null.
 */
#include "presentation/GameSounds.h"

namespace sl {

namespace {

void restart(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get())
        s->play();
}

}  // namespace

void GameSounds::awake() {
    // The board that wakes last takes over Instance.
    Instance = Ref<GameSounds>(this);
}

void GameSounds::PlayButtonSound() {
    restart(_buttonSound);
}

void GameSounds::PlayRobotReadySound() {
    restart(_robotReadySound);
}

void GameSounds::PlayGoblinReadySound() {
    restart(_goblinReadySound);
}

void GameSounds::PlayWizardReadySound() {
    restart(_wizardReadySound);
}

void GameSounds::PlaySoldierReadySound(float pitch) {
    if (SoundsGroup* g = _soldierReadySound.get())
        g->PlayRandomSound(pitch);
}

void GameSounds::BattleStartSound(float pitch) {
    if (SoundsGroup* g = _battleStartSound.get())
        g->PlayRandomSound(pitch);
}

void GameSounds::PlayVictorySound() {
    if (SoundsGroup* g = _winSounds.get())
        g->PlayRandomSound();
}

void GameSounds::PlaySwordSounds(Vec3 soundPos) {
    // A Vec3 argument selects the position overload, a float the pitch one.
    if (SoundsGroup* g = _swordSounds.get())
        g->PlayRandomSound(soundPos);
}

void GameSounds::PlaySplatSounds(Vec3 soundPos) {
    if (SoundsGroup* g = _splatSounds.get())
        g->PlayRandomSound(soundPos);
}

}  // namespace sl

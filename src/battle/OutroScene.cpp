/*
 * Schedules both steps from the same moment, so by default the fade appears at 2.5 seconds and the
 * scene changes at 7, not at 9.5.
 */
#include "battle/OutroScene.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

void OutroScene::start() {
    if (GameObject* fade = _fade.get())
        fade->setActive(false);
    invoke("StartFade", _startFadeTime);
    invoke("LoadNextScene", _startNextSceneTime);
}

void OutroScene::StartFade() {
    if (GameObject* fade = _fade.get())
        fade->setActive(true);
}

void OutroScene::LoadNextScene() {
    world().loadScene(_nextSceneName);
}

}  // namespace sl

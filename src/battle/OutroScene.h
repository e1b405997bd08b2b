#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A timed outro: shows its fade overlay after a while, then loads the next scene.
class OutroScene : public Behaviour {
public:
    static constexpr const char* kTypeName = "OutroScene";
    static void reflect(TypeBuilder<OutroScene>& t) {
        t.field("_fade", &OutroScene::_fade)
            .field("_startFadeTime", &OutroScene::_startFadeTime)
            .field("_startNextSceneTime", &OutroScene::_startNextSceneTime)
            .field("_nextSceneName", &OutroScene::_nextSceneName);
        t.op("StartFade", &OutroScene::StartFade).op("LoadNextScene", &OutroScene::LoadNextScene);
    }

    ObjectRef _fade;  // may be empty
    float _startFadeTime = 2.5f;
    float _startNextSceneTime = 7.0f;
    std::string _nextSceneName = "Outro1";

    void start() override;

private:
    void StartFade();
    void LoadNextScene();
};

}  // namespace sl

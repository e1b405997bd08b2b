#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The first scene of a normal start: starts analytics, then leads to the battle scene.
class Splash : public Behaviour {
public:
    static constexpr const char* kTypeName = "Splash";
    static void reflect(TypeBuilder<Splash>& t) { t.op("LoadGame", &Splash::LoadGame); }

    static constexpr const char* kNextScene = "Game";
    static constexpr float kLoadDelay = 3.0f;

    void start() override;

private:
    void LoadGame();
};

}  // namespace sl

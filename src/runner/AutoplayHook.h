#pragma once

#include <memory>
#include <string>

namespace sl {

class ScriptedInput;
class World;

// Plays the game by itself under --autoplay: places a formation from the unlocked rows and
// presses Play each battle. It acts through the same input path as a script does.
class AutoplayHook {
public:
    virtual ~AutoplayHook() = default;
    virtual void sceneLoaded(World& world, const std::string& scene) {
        (void)world;
        (void)scene;
    }
    // Before every frame; queue input here for the coming frames (or click through the
    // EventSystem).
    virtual void beforeFrame(World& world, ScriptedInput& input) {
        (void)world;
        (void)input;
    }

    // The formation battle player in "Game", the castle battle player in "Castle" and the
    // campaign map player in "Map".
    static std::unique_ptr<AutoplayHook> create();
};

}  // namespace sl

#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>

namespace sl::frontend {

// Stands in for animation clips: a small procedural motion of the whole animated object, chosen
// by the name of the animator's current state, so that units look alive without skeletons.
// Running bobs, attacking swings, spawning grows in with a pulse, dying topples, idling breathes.
class AnimationPose {
public:
    enum class Motion { None, Idle, Run, Attack, Spawn, Die };

    // By the words in a state name, in any case ("Running", "run", "Walk" all run).
    static Motion motionFor(std::string_view stateName);
    // The object-space transform to put under the animated object's children at that point of
    // the clip (normalised time: loops + fraction). phase staggers looping motions of
    // neighbours that started together.
    static glm::mat4 matrix(Motion motion, float normalizedTime, float phase = 0.0f);
};

}  // namespace sl::frontend

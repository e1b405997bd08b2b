#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace sl {

// One step of a scenario script. Only the members of its kind are used.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Press,
        Tap,
        Swipe,
        Key,
        Toggle,
        Call,
        SdkReply,
        Snapshot,
        Until
    };
    // Where a tap lands: a screen point, a world point, or a point relative to an object.
    enum class Target { Screen, World, Object };
    // What an until step waits for: an object active or not, a scene loaded, a text shown.
    enum class Condition { Active, Inactive, Scene, Text };

    Kind kind = Kind::Wait;
    int line = 0;  // in the script file, from 1

    double seconds = 0;        // wait, swipe; until: the time limit
    std::uint64_t frames = 0;  // frames
    std::string name;          // press, toggle, key; call/tap object; snapshot label
    Target target = Target::Screen;
    Vec2 screen{0.0f};    // tap at a screen point; swipe start
    Vec2 screenTo{0.0f};  // swipe end
    Vec3 world{0.0f};     // tap at a world point, or the offset from the object
    std::string op;       // call operation, sdk_reply callback
    nlohmann::json args = nlohmann::json::array();
    std::string data;                         // sdk_reply
    std::vector<std::string> objects;         // snapshot
    std::vector<std::string> texts;           // snapshot
    Condition condition = Condition::Active;  // until: its name is in name, the text in data
    bool textContains = false;                // until text: a part of it rather than all
};

}  // namespace sl

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

// One stored preference a battle reads at its start (level, zone, mission, settings).
struct ReplayPref {
    enum class Kind : std::uint8_t { Int = 0, Float = 1, String = 2 };
    std::string key;
    Kind kind = Kind::Int;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    bool operator==(const ReplayPref&) const = default;
};

// One player input that reached the game, at the frame it arrived in.
struct ReplayInput {
    enum class Kind : std::uint8_t {
        Press = 0,        // a button, by object name
        PointerDown = 1,  // a finger or the mouse on the world or the screen, at x, y
        PointerMove = 2,  // a drag or a camera swipe, at x, y
        PointerUp = 3,
        Key = 4,  // a key by the name the window reports
    };
    static constexpr std::uint8_t kKinds = 5;

    std::uint32_t frame = 0;
    Kind kind = Kind::Press;
    std::string name;  // Press and Key
    float x = 0;       // the pointer kinds, in screen pixels
    float y = 0;

    bool operator==(const ReplayInput&) const = default;
};

// A digest of the battle's state (units' positions, lives and targets, gold, time) at a frame.
struct ReplayDigest {
    std::uint32_t frame = 0;
    std::uint64_t value = 0;

    bool operator==(const ReplayDigest&) const = default;
};

// Everything that decides a battle, as a replay file keeps it (docs/replays.md).
struct Replay {
    std::string gameVersion;          // BuildInfo::version() of the build that recorded it
    std::uint64_t contentDigest = 0;  // of the data it ran with
    std::string scene;
    std::uint32_t seed = 0;
    std::vector<ReplayPref> prefs;
    // A run on a fixed frame time keeps only that; one on real frame time every frame's.
    float fixedDt = 0;  // 0: frameTimes holds every frame's
    std::vector<float> frameTimes;
    std::vector<ReplayInput> inputs;    // in frame order
    std::vector<ReplayDigest> digests;  // in frame order; the last at the battle's end

    bool operator==(const Replay&) const = default;
};

}  // namespace sl

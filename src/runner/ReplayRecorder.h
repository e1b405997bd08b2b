#pragma once

#include <cstdint>

#include "runner/Replay.h"

namespace sl {

// Writes down, while a battle runs, what its replay keeps: every frame's time (unless the run is
// on a fixed one), every input with the frame it reached the game in, and a digest of the state
// every few seconds of game time and at the end. The caller says when a frame has run and hands
// in the digest when one is due.
class ReplayRecorder {
public:
    // start: the replay's build, data, scene, seed and preferences; fixedDt 0 for real frame time.
    ReplayRecorder(Replay start, float fixedDt, double digestEverySeconds = 5.0);

    // The frame now running: inputs and digests are given its number. Counts from 0.
    std::uint32_t frame() const { return _frame; }
    // The current frame has run for dt seconds; the next one begins.
    void frameDone(float dt);
    void input(ReplayInput input);
    // Whether the current frame is the one to take a digest in.
    bool digestDue() const { return _elapsed >= _nextDigest; }
    void digest(std::uint64_t value);
    // The last digest, at the battle's end, and the replay as it stands.
    const Replay& finish(std::uint64_t finalDigest);
    const Replay& replay() const { return _replay; }

private:
    Replay _replay;
    double _every;
    std::uint32_t _frame = 0;
    double _elapsed = 0;
    double _nextDigest;
};

}  // namespace sl

/*
 * Builds a replay while a battle runs: frameDone moves the frame number and the clock on, and
 * inputs and digests are stamped with the frame current when they arrive.
 */
#include "runner/ReplayRecorder.h"

#include <utility>

namespace sl {

ReplayRecorder::ReplayRecorder(Replay start, float fixedDt, double digestEverySeconds)
    : _replay(std::move(start)),
      _every(digestEverySeconds > 0 ? digestEverySeconds : 5.0),
      _nextDigest(_every) {
    _replay.fixedDt = fixedDt;
    _replay.frameTimes.clear();
    _replay.inputs.clear();
    _replay.digests.clear();
}

void ReplayRecorder::frameDone(float dt) {
    if (_replay.fixedDt == 0)
        _replay.frameTimes.push_back(dt);
    _elapsed += _replay.fixedDt != 0 ? _replay.fixedDt : dt;
    ++_frame;
}

void ReplayRecorder::input(ReplayInput input) {
    input.frame = _frame;
    _replay.inputs.push_back(std::move(input));
}

void ReplayRecorder::digest(std::uint64_t value) {
    // One a frame: a second one in the same frame replaces the first.
    if (!_replay.digests.empty() && _replay.digests.back().frame == _frame)
        _replay.digests.back().value = value;
    else
        _replay.digests.push_back({_frame, value});
    // Skips the due times already passed: at 12 s with an interval of 5, the next moves from 5 to
    // 15.
    while (_nextDigest <= _elapsed)
        _nextDigest += _every;
}

const Replay& ReplayRecorder::finish(std::uint64_t finalDigest) {
    digest(finalDigest);
    return _replay;
}

}  // namespace sl

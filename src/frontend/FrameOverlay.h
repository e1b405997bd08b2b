#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

// The frame-time overlay (F3): the median and the worst frame of the last second, how many units
// move and how many triangles the scene drew, in one line at the top left, so that a player who
// finds the game slow can see why.
class FrameOverlay {
public:
    static constexpr double kWindow = 1.0;  // seconds of frames summed up

    void toggle() { _shown = !_shown; }
    bool shown() const { return _shown; }

    // A frame that ended at `now` (seconds, any steady clock) and took `seconds`.
    void addFrame(double now, double seconds);
    // Over the frames of the last second; 0 without any.
    double median() const;
    double worst() const;
    std::size_t frames() const { return _samples.size() - _first; }

    std::string line(std::size_t units, std::size_t triangles) const;
    // Its line and a backing behind it, added to the frame's 2-D commands while shown.
    void draw(std::size_t units, std::size_t triangles, RenderFrame& frame) const;

private:
    struct Sample {
        double end;
        double seconds;
    };
    bool _shown = false;
    std::vector<Sample> _samples;  // from _first on: the last second
    std::size_t _first = 0;
    mutable std::vector<double> _sorted;
};

}  // namespace sl::frontend

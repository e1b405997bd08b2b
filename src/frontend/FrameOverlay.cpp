/*
 * Keeps recent frame times in a vector whose live part starts at _first, and turns them into one
 * line of text. addFrame() expects times that don't go back, since it drops old samples from the
 * front and stops at the first recent one.
 */
#include "frontend/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

namespace sl::frontend {
namespace {

// 12345678 as "12,345,678".
std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets one before the 2
        // and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

void FrameOverlay::addFrame(double now, double seconds) {
    _samples.push_back(Sample{now, seconds});
    while (_first < _samples.size() && _samples[_first].end < now - kWindow)
        ++_first;
    // Drop what fell out of the window once it is most of the buffer, so it never grows.
    if (_first > 64 && _first * 2 > _samples.size()) {
        // Erasing shifts the rest, so it waits until over half is stale: with 130 samples, 66
        // stale ones go and 64 stay.
        _samples.erase(_samples.begin(), _samples.begin() + static_cast<std::ptrdiff_t>(_first));
        _first = 0;
    }
}

double FrameOverlay::median() const {
    const std::size_t n = frames();
    if (n == 0)
        return 0;
    _sorted.clear();
    for (std::size_t i = _first; i < _samples.size(); ++i)
        _sorted.push_back(_samples[i].seconds);
    // Sorting works on a copy because _samples must stay in time order; the buffer is a member so
    // its memory is reused.
    std::sort(_sorted.begin(), _sorted.end());
    return n % 2 ? _sorted[n / 2] : 0.5 * (_sorted[n / 2 - 1] + _sorted[n / 2]);
}

double FrameOverlay::worst() const {
    double most = 0;
    for (std::size_t i = _first; i < _samples.size(); ++i)
        most = std::max(most, _samples[i].seconds);
    return most;
}

std::string FrameOverlay::line(std::size_t units, std::size_t triangles) const {
    char times[96];
    std::snprintf(times, sizeof(times), "frame %.1f ms median, %.1f ms worst", 1000.0 * median(),
                  1000.0 * worst());
    return std::string(times) + "  |  " + grouped(units) + " units  |  " + grouped(triangles) +
           " triangles";
}

void FrameOverlay::draw(std::size_t units, std::size_t triangles, RenderFrame& frame) const {
    if (!_shown)
        return;
    constexpr float kSize = 16.0f;
    const UiRect box{8.0f, 8.0f, 560.0f, kSize + 10.0f};
    frame.ui.push_back(UiCommand::makeFilled(box, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f)));
    UiText text;
    text.rect = UiRect{box.x + 8.0f, box.y + 5.0f, box.width - 16.0f, kSize};
    text.text = line(units, triangles);
    text.fontSize = kSize;
    text.colour = glm::vec4(1.0f, 1.0f, 0.85f, 1.0f);
    frame.ui.push_back(UiCommand::makeText(text));
}

}  // namespace sl::frontend

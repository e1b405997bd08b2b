#pragma once

namespace sl::frontend {

// libasound writes a dozen lines of its own to standard error when a machine has no sound card;
// the game says once that it plays without sound instead. While one of these lives, the sound
// library's lines go nowhere (what failed still reaches the log through SDL's error). The
// library keeps one handler for the whole process, so only the audio output holds one.
class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace sl::frontend

#pragma once

namespace sl {

class FrameDriver;
class World;

// A game that a window plays: the plain session, or the runner's script, trace and autoplay on
// top of one. The window prepares the world (screen, sound, dialogs), then hands over its frames.
class SessionPlay {
public:
    virtual ~SessionPlay() = default;
    virtual World& world() = 0;
    // Starts the game and plays it with the driver's frames until it quits or the driver stops;
    // returns the exit status (GameSession::kExit...).
    virtual int play(FrameDriver& driver) = 0;
};

}  // namespace sl

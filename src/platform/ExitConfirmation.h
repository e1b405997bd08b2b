#pragma once

#include <functional>
#include <string>

namespace sl {

// How the desktop publisher SDK asks the player whether to leave the game.
class ExitConfirmation {
public:
    using Answer = std::function<void(std::string text)>;

    virtual ~ExitConfirmation() = default;
    // Asked on the UI thread for every exit request. Call answer at most once, from any thread,
    // now or later, with the text the SDK hands back to the game: it contains "200" when the
    // player confirmed.
    virtual void ask(Answer answer) = 0;
};

}  // namespace sl

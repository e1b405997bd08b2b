#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "frontend/RenderFrame.h"
#include "platform/ExitConfirmation.h"

namespace sl::frontend {

// The desktop publisher SDK's exit confirmation as a small modal dialog in the game window:
// "Yes" answers with a text holding "200" (the SDK's yes), "No" with one that does not. The SDK
// asks on its UI thread; the window shows, works and answers the dialog on the game thread, and
// while it is open the game gets no input. Requests that come while it is open are answered
// together.
class ExitDialog : public ExitConfirmation {
public:
    static constexpr const char* kQuestion = "Leave the game?";

    void ask(Answer answer) override;

    bool isOpen() const;
    void answer(bool yes);

    // In window coordinates (logical pixels, y down). Return true when they hit a button.
    bool click(float x, float y, const Viewport& viewport);
    void hover(float x, float y) {
        _hoverX = x;
        _hoverY = y;
    }
    // "return"/"enter"/"y" say yes, "escape"/"n" no; true when the key meant something.
    bool key(std::string_view name);

    void draw(const Viewport& viewport, RenderFrame& frame) const;

    UiRect yesButton(const Viewport& viewport) const;
    UiRect noButton(const Viewport& viewport) const;

private:
    UiRect panel(const Viewport& viewport) const;

    mutable std::mutex _mutex;
    std::deque<Answer> _waiting;
    float _hoverX = -1.0f;
    float _hoverY = -1.0f;
};

}  // namespace sl::frontend

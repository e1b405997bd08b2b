/*
 * Queues exit requests and answers them all with one choice; the dialog is open exactly while the
 * queue holds something, so there is no separate flag to keep in step. The mutex guards the queue
 * alone. Clicks and keys both end in answer(), and drawing and hit testing take their rectangles
 * from the same methods, so a button is hit where it is drawn as long as both get the same
 * viewport.
 */
#include "frontend/ExitDialog.h"

#include <algorithm>
#include <utility>

#include "platform/ImmediateExitConfirmation.h"

namespace sl::frontend {
namespace {

// The right and bottom edges are outside, so rectangles that touch never both claim a point.
bool inside(const UiRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

void ExitDialog::ask(Answer answer) {
    // An empty answer is dropped here because answer() calls whatever is queued without checking
    // it.
    if (!answer) {
        return;
    }
    std::lock_guard lock(_mutex);
    _waiting.push_back(std::move(answer));
}

bool ExitDialog::isOpen() const {
    std::lock_guard lock(_mutex);
    return !_waiting.empty();
}

void ExitDialog::answer(bool yes) {
    std::deque<Answer> waiting;
    {
        // The queue is emptied under the lock but the answers run after it is released. One that
        // calls ask() or isOpen() would otherwise lock the same mutex twice; a request it makes
        // opens the dialog anew.
        std::lock_guard lock(_mutex);
        waiting.swap(_waiting);
    }
    const std::string text =
        yes ? ImmediateExitConfirmation::kConfirmed : ImmediateExitConfirmation::kDeclined;
    for (Answer& a : waiting) {
        a(text);
    }
}

UiRect ExitDialog::panel(const Viewport& viewport) const {
    // 440 wide where there is room, else 10 pixels short of the window on either side: a window of
    // 300 gives 280. It gets no narrower than 200.
    const float w = std::min(440.0f, std::max(viewport.windowWidth - 20.0f, 200.0f));
    const float h = 190.0f;
    return {(viewport.windowWidth - w) * 0.5f, (viewport.windowHeight - h) * 0.5f, w, h};
}

UiRect ExitDialog::yesButton(const Viewport& viewport) const {
    const UiRect p = panel(viewport);
    // In a panel of 440 the button is 150 wide and starts at 55; in one of 280 it shrinks to 110
    // and starts at 15. noButton() uses the same width, which leaves 30 between them.
    const float w = std::min(150.0f, (p.width - 60.0f) * 0.5f);
    return {p.x + p.width * 0.5f - w - 15.0f, p.y + p.height - 74.0f, w, 50.0f};
}

UiRect ExitDialog::noButton(const Viewport& viewport) const {
    const UiRect p = panel(viewport);
    const float w = std::min(150.0f, (p.width - 60.0f) * 0.5f);
    return {p.x + p.width * 0.5f + 15.0f, p.y + p.height - 74.0f, w, 50.0f};
}

bool ExitDialog::click(float x, float y, const Viewport& viewport) {
    if (!isOpen()) {
        return false;
    }
    if (inside(yesButton(viewport), x, y)) {
        answer(true);
        return true;
    }
    if (inside(noButton(viewport), x, y)) {
        answer(false);
        return true;
    }
    return false;
}

bool ExitDialog::key(std::string_view name) {
    if (!isOpen()) {
        return false;
    }
    if (name == "return" || name == "enter" || name == "y") {
        answer(true);
        return true;
    }
    if (name == "escape" || name == "n") {
        answer(false);
        return true;
    }
    return false;
}

void ExitDialog::draw(const Viewport& viewport, RenderFrame& frame) const {
    if (!isOpen()) {
        return;
    }
    auto& ui = frame.ui;
    // Later commands cover earlier ones, so the order is the dimmed window, a gold rectangle 2
    // pixels larger that remains as the border, the panel, then texts and buttons.
    ui.push_back(UiCommand::makeFilled({0, 0, viewport.windowWidth, viewport.windowHeight},
                                       {0.0f, 0.0f, 0.0f, 0.55f}));
    const UiRect p = panel(viewport);
    ui.push_back(UiCommand::makeFilled({p.x - 2, p.y - 2, p.width + 4, p.height + 4},
                                       {0.85f, 0.7f, 0.3f, 1.0f}));
    ui.push_back(UiCommand::makeFilled(p, {0.1f, 0.12f, 0.18f, 0.97f}));

    UiText question;
    question.rect = {p.x + 16, p.y + 20, p.width - 32, 70};
    question.text = kQuestion;
    question.fontSize = 28;
    question.bold = true;
    question.horizontal = HorizontalAlign::Centre;
    question.vertical = VerticalAlign::Middle;
    question.colour = {1.0f, 0.92f, 0.7f, 1.0f};
    ui.push_back(UiCommand::makeText(question));

    const struct {
        UiRect rect;
        const char* label;
        glm::vec4 colour;
    } buttons[] = {{yesButton(viewport), "Yes", {0.75f, 0.25f, 0.2f, 1.0f}},
                   {noButton(viewport), "No", {0.25f, 0.4f, 0.75f, 1.0f}}};
    for (const auto& b : buttons) {
        glm::vec4 colour = b.colour;
        if (inside(b.rect, _hoverX, _hoverY)) {
            // Only the colour is brightened, 0.75 to 0.9375 for instance; alpha is set back to 1.
            colour = glm::vec4(glm::vec3(colour) * 1.25f, 1.0f);
        }
        ui.push_back(UiCommand::makeFilled(b.rect, colour));
        UiText label;
        label.rect = b.rect;
        label.text = b.label;
        label.fontSize = 22;
        label.bold = true;
        label.horizontal = HorizontalAlign::Centre;
        label.vertical = VerticalAlign::Middle;
        ui.push_back(UiCommand::makeText(label));
    }
}

}  // namespace sl::frontend

/*
 * Finds the engine's name for an SDL key code, by offset for the runs of letters, digits and
 * function keys and by a linear search of a table for the rest. The names are views of string
 * literals, so they stay valid for the whole run and callers may keep them. Nothing is stored
 * between calls.
 */
#include "frontend/KeyNames.h"

#include <SDL.h>

#include <array>
#include <cstddef>

namespace sl::frontend {
namespace {

struct Named {
    SDL_Keycode code;
    std::string_view name;
};

// The first matching code wins. Two codes may share a name, as escape and the back key do, and
// then both drive the same engine key.
constexpr std::array kNamed{
    Named{SDLK_SPACE, "space"},
    Named{SDLK_ESCAPE, "escape"},
    Named{SDLK_AC_BACK, "escape"},
    Named{SDLK_RETURN, "return"},
    Named{SDLK_KP_ENTER, "enter"},
    Named{SDLK_BACKSPACE, "backspace"},
    Named{SDLK_TAB, "tab"},
    Named{SDLK_DELETE, "delete"},
    Named{SDLK_INSERT, "insert"},
    Named{SDLK_HOME, "home"},
    Named{SDLK_END, "end"},
    Named{SDLK_PAGEUP, "page up"},
    Named{SDLK_PAGEDOWN, "page down"},
    Named{SDLK_UP, "up"},
    Named{SDLK_DOWN, "down"},
    Named{SDLK_LEFT, "left"},
    Named{SDLK_RIGHT, "right"},
    Named{SDLK_LSHIFT, "left shift"},
    Named{SDLK_RSHIFT, "right shift"},
    Named{SDLK_LCTRL, "left ctrl"},
    Named{SDLK_RCTRL, "right ctrl"},
    Named{SDLK_LALT, "left alt"},
    Named{SDLK_RALT, "right alt"},
    Named{SDLK_LGUI, "left cmd"},
    Named{SDLK_RGUI, "right cmd"},
    Named{SDLK_CAPSLOCK, "caps lock"},
    Named{SDLK_MINUS, "-"},
    Named{SDLK_EQUALS, "="},
    Named{SDLK_LEFTBRACKET, "["},
    Named{SDLK_RIGHTBRACKET, "]"},
    Named{SDLK_SEMICOLON, ";"},
    Named{SDLK_QUOTE, "'"},
    Named{SDLK_COMMA, ","},
    Named{SDLK_PERIOD, "."},
    Named{SDLK_SLASH, "/"},
    Named{SDLK_BACKSLASH, "\\"},
    Named{SDLK_BACKQUOTE, "`"},
};

// The order matters: the distance from SDLK_a is the index, so SDLK_d gives 3 and "d".
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
// Entry 0 is f1, so a key's index is its number less one.
constexpr std::array<std::string_view, 15> kFunctionKeys{
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15"};

}  // namespace

std::string_view KeyNames::of(int sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return kLetters.substr(static_cast<std::size_t>(sdlKeycode - SDLK_a), 1);
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return kDigits.substr(static_cast<std::size_t>(sdlKeycode - SDLK_0), 1);
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        return kFunctionKeys[static_cast<std::size_t>(sdlKeycode - SDLK_F1)];
    }
    // SDL's codes for F13 to F15 do not follow on from F12, so this run has its own base: F14
    // gives 12 + 1 = 13, which is "f14".
    if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F15) {
        return kFunctionKeys[static_cast<std::size_t>(12 + sdlKeycode - SDLK_F13)];
    }
    for (const Named& n : kNamed) {
        if (n.code == sdlKeycode) {
            return n.name;
        }
    }
    // InputMapper tests for this empty name and ignores the key.
    return {};
}

}  // namespace sl::frontend

/*
 * Feeds hand-made SDL events through the mapper and checks what the engine's input reports. send()
 * lets the mapper write an event into the input system's source, and frame() steps the world,
 * after which the test reads the result; reading before the step would miss the event. Positions
 * turn from SDL's top-left origin to the engine's bottom-left one. The final test compares the key
 * names the window can report with the list scripts are held to, in both directions.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/InputSystem.h"
#include "engine/KeyNameSet.h"
#include "engine/World.h"
#include "frontend/InputMapper.h"
#include "frontend/KeyNames.h"

namespace sl::frontend {
namespace {

// SDL's events as the window would get them, through the mapper into the engine's input.
struct Devices : ::testing::Test {
    World world{WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/assets", 1}};
    World::Scope scope{world};
    InputMapper mapper;

    Devices() {
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
        // The mapper needs the height to turn y around, and both sizes to scale finger positions,
        // which SDL gives as fractions from 0 to 1.
        mapper.setWindowSize(1280, 720);
    }
    InputSystem& input() { return world.system<InputSystem>(); }
    void send(const SDL_Event& e) { mapper.handle(e, input().source()); }
    void frame() { world.step(0); }

    // The which field names the device. SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
    // from a touch.
    static SDL_Event motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    static SDL_Event button(Uint32 type, Uint8 b, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        return e;
    }
};

TEST_F(Devices, MouseIsFlippedToCountFromTheBottomLeft) {
    send(motion(10, 20));
    frame();
    // Positions are pixel centres: 10 + 0.5 across and 720 - 20 - 0.5 = 699.5 up. The bottom row,
    // 719, becomes 0.5.
    EXPECT_EQ(input().mousePosition(), Vec2(10.5f, 699.5f));
    EXPECT_TRUE(input().mousePresent());
    send(motion(0, 719));
    frame();
    EXPECT_EQ(input().mousePosition(), Vec2(0.5f, 0.5f));
    // The axes give the movement since the previous frame in the engine's direction: 0.5 - 10.5 =
    // -10 and 0.5 - 699.5 = -699, so moving the mouse down is negative.
    EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), -10 * InputSystem::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -699 * InputSystem::kMouseAxisPerPixel);
}

TEST_F(Devices, ButtonsAndTheWheelReachTheGame) {
    struct Case {
        Uint8 sdl;
        int engine;
    };
    // SDL counts the middle button before the right one and the engine the other way round, so
    // subtracting one from SDL's number would swap the two.
    for (const Case c :
         {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
        send(button(SDL_MOUSEBUTTONDOWN, c.sdl, 100, 100));
        frame();
        EXPECT_TRUE(input().getMouseButtonDown(c.engine)) << c.engine;
        // The press carries its own position, which must count without a motion event before it:
        // 720 - 100 - 0.5 = 619.5.
        EXPECT_EQ(input().mousePosition(), Vec2(100.5f, 619.5f));
        send(button(SDL_MOUSEBUTTONUP, c.sdl, 100, 100));
        // The step between press and release matters, because down and up are each reported for
        // the frame in which they happen.
        frame();
        EXPECT_TRUE(input().getMouseButtonUp(c.engine)) << c.engine;
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    send(wheel);
    frame();
    EXPECT_FLOAT_EQ(input().getAxis("Mouse ScrollWheel"), 2 * InputSystem::kScrollAxisPerNotch);
    // The flag says that the wheel values have the opposite sign, so the same y of 2 must now come
    // out as -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    send(wheel);
    frame();
    EXPECT_FLOAT_EQ(input().getAxis("Mouse ScrollWheel"), -2 * InputSystem::kScrollAxisPerNotch);
}

TEST_F(Devices, FingersBecomeTouchesWithSmallIdsAndTheirOwnMouseIsIgnored) {
    send(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    // SDL can report a finger a second time as a mouse press. If this one counted, a single tap
    // would act both as a touch and as a click.
    send(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 360, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f));
    frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().getTouch(0).fingerId, 0);
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Began);
    // 0.25 * 1280 = 320 across and (1 - 0.5) * 720 = 360 up. The second finger gives 0.75 * 1280 =
    // 960 and (1 - 0.25) * 720 = 540. Unlike the mouse, touches get no half pixel added.
    EXPECT_EQ(input().getTouch(0).position, Vec2(320, 360));
    EXPECT_EQ(input().getTouch(1).fingerId, 1);
    EXPECT_EQ(input().getTouch(1).position, Vec2(960, 540));
    EXPECT_FALSE(input().mousePresent());  // the made-up mouse press did not count

    send(finger(SDL_FINGERMOTION, 9001, 0.3f, 0.5f));
    frame();
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Moved);
    // (0.3 - 0.25) * 1280 = 64, with a tolerance because 0.3 has no exact float value.
    EXPECT_NEAR(input().getTouch(0).deltaPosition.x, 64, 1e-3f);
    // The second finger is still down but sent nothing in this frame.
    EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Stationary);

    send(finger(SDL_FINGERUP, 9001, 0.3f, 0.5f));
    frame();
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Ended);
    // The next finger down takes the free id again, as on a phone.
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    frame();
    bool found = false;
    // Finger 42 is still down as well, so the touch is looked for by id and phase and its place in
    // the list does not matter.
    for (const Touch& t : input().touches()) {
        found = found || (t.fingerId == 0 && t.phase == TouchPhase::Began);
    }
    EXPECT_TRUE(found);
}

TEST_F(Devices, KeysGoByTheGamesNames) {
    struct Case {
        SDL_Keycode code;
        const char* name;
    };
    // Two codes share the name escape: the back button of a phone must do what the escape key
    // does.
    const Case cases[] = {{SDLK_a, "a"},
                          {SDLK_d, "d"},
                          {SDLK_w, "w"},
                          {SDLK_s, "s"},
                          {SDLK_x, "x"},
                          {SDLK_7, "7"},
                          {SDLK_SPACE, "space"},
                          {SDLK_ESCAPE, "escape"},
                          {SDLK_AC_BACK, "escape"},
                          {SDLK_LALT, "left alt"},
                          {SDLK_LCTRL, "left ctrl"},
                          {SDLK_F11, "f11"},
                          {SDLK_F13, "f13"},
                          {SDLK_RETURN, "return"},
                          {SDLK_LEFT, "left"}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyNames::of(c.code), c.name);
        send(key(SDL_KEYDOWN, c.code));
        send(key(SDL_KEYDOWN, c.code, 1));  // auto-repeat changes nothing
        frame();
        EXPECT_TRUE(input().getKeyDown(c.name)) << c.name;
        send(key(SDL_KEYUP, c.code));
        frame();
        EXPECT_TRUE(input().getKeyUp(c.name)) << c.name;
        EXPECT_FALSE(input().getKey(c.name)) << c.name;
    }
    // A key the game has no name for gives an empty string, which the list test below relies on to
    // skip it.
    EXPECT_EQ(KeyNames::of(SDLK_PRINTSCREEN), "");
}

TEST_F(Devices, LosingFocusLetsGoOfEverything) {
    send(key(SDL_KEYDOWN, SDLK_LCTRL));
    send(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5));
    send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    frame();
    EXPECT_TRUE(input().getKey("left ctrl"));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Once the window has lost focus, the releases may never reach it, so the mapper must let go
    // of keys, buttons and fingers by itself. Otherwise left ctrl would stay held after the player
    // comes back.
    send(focus);
    frame();
    EXPECT_FALSE(input().getKey("left ctrl"));
    EXPECT_FALSE(input().getMouseButton(0));
    EXPECT_EQ(mapper.fingersDown(), 0u);
}

}  // namespace
}  // namespace sl::frontend

namespace sl::frontend {
namespace {

// A script may name only keys the window can report, and every one of those.
TEST(KeyNameList, HoldsEveryNameTheWindowReports) {
    // SDL uses the character code for keys that type a plain character and a marked scancode for
    // others such as arrows and function keys. Both ranges are walked to collect the names; a name
    // may turn up twice, which does no harm here.
    std::vector<std::string> reported;
    for (int code = 0; code < 128; ++code)
        reported.emplace_back(KeyNames::of(code));
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        reported.emplace_back(KeyNames::of(SDL_SCANCODE_TO_KEYCODE(scancode)));
    std::size_t named = 0;
    for (const std::string& name : reported) {
        if (name.empty())
            continue;
        ++named;
        EXPECT_TRUE(KeyNameSet::contains(name)) << name;
    }
    // Guards the loop above, which would check nothing if of() returned an empty name for every
    // code.
    EXPECT_GT(named, 70u);
    // The other direction: a listed name that no key reports would let a script wait for a key
    // that can never be pressed.
    for (const std::string& name : KeyNameSet::all()) {
        EXPECT_NE(std::find(reported.begin(), reported.end(), name), reported.end()) << name;
    }
    // The window reports this key as left ctrl, so the lookup must accept capitals too.
    EXPECT_TRUE(KeyNameSet::contains("Left Ctrl"));
    EXPECT_FALSE(KeyNameSet::contains("nosuchkey"));
}

}  // namespace
}  // namespace sl::frontend

/*
 * Feeds scripted touches, keys and pointer moves into the input system and checks what a game
 * would read from it frame by frame. A script is a queue of steps, filled before the frames run;
 * each frame takes the next step and turns it into phases, deltas and down, held and up flags.
 * Those flags last one frame, so the tests advance a single frame between reads. The last test
 * covers the cursor and application services, which record what the game asked for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/Application.h"
#include "engine/Cursor.h"
#include "engine/InputSystem.h"
#include "engine/ScriptedInput.h"

namespace sl::test {
namespace {

struct Input : TestWorld, ::testing::Test {
    Input() { input().setSource(&script); }
    // The script is a member and is destroyed before the TestWorld base, so the input system has
    // to let go of it here, while both still exist.
    ~Input() override { input().setSource(nullptr); }
    InputSystem& input() { return world.system<InputSystem>(); }
    ScriptedInput script;
};

TEST_F(Input, ScriptedTouchDragGivesPhasesAndDeltas) {
    struct Frame {
        TouchPhase phase;
        Vec2 position, delta;
        bool down, held, up;
    };
    // The drag takes three equal steps: (160 - 100) / 3 = 20 across and (130 - 100) / 3 = 10 up.
    // With the press and the release that makes five frames.
    const std::vector<Frame> expected = {
        {TouchPhase::Began, {100, 100}, {0, 0}, true, true, false},
        {TouchPhase::Moved, {120, 110}, {20, 10}, false, true, false},
        {TouchPhase::Moved, {140, 120}, {20, 10}, false, true, false},
        {TouchPhase::Moved, {160, 130}, {20, 10}, false, true, false},
        {TouchPhase::Ended, {160, 130}, {0, 0}, false, false, true},
    };
    script.touchDrag(7, {100, 100}, {160, 130}, 3);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Frame& e = expected[i];
        frames(1);
        // The touch is still listed in the frame that reports Ended, although the button no longer
        // counts as held. It disappears one frame later.
        ASSERT_EQ(input().touchCount(), 1) << "frame " << i;
        const Touch t = input().getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, e.phase) << "frame " << i;
        EXPECT_EQ(t.position, e.position) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, e.delta) << "frame " << i;
        // The finger is the mouse too.
        EXPECT_EQ(input().mousePosition(), e.position);
        EXPECT_EQ(input().getMouseButtonDown(0), e.down) << "frame " << i;
        EXPECT_EQ(input().getMouseButton(0), e.held) << "frame " << i;
        EXPECT_EQ(input().getMouseButtonUp(0), e.up) << "frame " << i;
        // The axis is the pixel delta times a fixed factor, so a step of 20 pixels gives 20 *
        // kMouseAxisPerPixel.
        EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), e.delta.x * InputSystem::kMouseAxisPerPixel);
    }
    frames(1);
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_FALSE(input().getMouseButtonUp(0));
}

TEST_F(Input, TwoFingersAndATapShorterThanAFrame) {
    script.then([](InputSource& s) {
        s.touch(1, {10, 10});
        s.touch(2, {50, 10});
    });
    script.then([](InputSource& s) {
        s.touch(2, {60, 10});
        // Finger 3 goes down and up within one step. It must not get lost: it reads as Began in
        // this frame and as Ended in the next, and is dropped after that.
        s.touch(3, {300, 300});
        s.releaseTouch(3);
    });
    frames(1);
    ASSERT_EQ(input().touchCount(), 2);
    frames(1);
    ASSERT_EQ(input().touchCount(), 3);
    // Finger 1 sent nothing in this step and so counts as Stationary, while finger 2 moved by 10
    // pixels.
    EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(input().getTouch(2).phase, TouchPhase::Began);
    EXPECT_FALSE(input().getMouseButtonDown(0));  // the first finger is still down
    frames(1);
    ASSERT_EQ(input().touchCount(), 3);
    EXPECT_EQ(input().getTouch(2).phase, TouchPhase::Ended);
    frames(1);
    EXPECT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().getTouch(5).fingerId, Touch{}.fingerId);  // out of range reads a default
}

TEST_F(Input, KeysAreDownAndUpForExactlyOneFrame) {
    struct Frame {
        bool down, held, up;
    };
    struct Case {
        const char* what;
        std::function<void(ScriptedInput&)> script;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {"tap",
         [](ScriptedInput& s) { s.tapKey("space"); },
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"hold",
         [](ScriptedInput& s) {
             // The press lands in the first frame, the wait covers the next two and the release
             // comes in the fourth, which matches the five rows below including the idle one.
             s.then([](InputSource& i) { i.setKey("space", true); })
                 .wait(2)
                 .then([](InputSource& i) { i.setKey("space", false); });
         },
         {{true, true, false},
          {false, true, false},
          {false, true, false},
          {false, false, true},
          {false, false, false}}},
        {"within one frame",
         [](ScriptedInput& s) {
             // Both flags are set in the same frame while the key does not read as held, so a very
             // quick press can still be noticed. The two spellings mean the same key.
             s.then([](InputSource& i) {
                 i.setKey("Space", true);
                 i.setKey("SPACE", false);
             });
         },
         {{true, false, true}, {false, false, false}}},
    };
    // The cases share one world and one script. Each table ends with an idle frame, so the queue
    // is used up and the key is released before the next case starts.
    for (const Case& c : cases) {
        c.script(script);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            frames(1);
            EXPECT_EQ(input().getKeyDown("space"), c.frames[i].down) << c.what << " " << i;
            EXPECT_EQ(input().getKey("space"), c.frames[i].held) << c.what << " " << i;
            EXPECT_EQ(input().getKeyUp("space"), c.frames[i].up) << c.what << " " << i;
            EXPECT_FALSE(input().getKey("left ctrl"));
        }
    }
}

TEST_F(Input, KeyNamesIgnoreCase) {
    script.then([](InputSource& s) { s.setKey("Left Ctrl", true); });
    frames(1);
    EXPECT_TRUE(input().getKey("left ctrl"));
    EXPECT_TRUE(input().getKeyDown("LEFT CTRL"));
    EXPECT_TRUE(input().anyKey());
}

TEST_F(Input, MouseAxesFollowThePointerAndTheWheel) {
    script.then([](InputSource& s) {
              s.movePointer({100, 100});
          })
        .then([](InputSource& s) {
            s.movePointer({130, 90});
            s.scroll(2);
        })
        .wait(1);
    // This frame only places the pointer at (100, 100), the point from which the next frame's
    // deltas are measured.
    frames(1);
    EXPECT_TRUE(input().mousePresent());
    frames(1);
    // The pointer moved from (100, 100) to (130, 90): 30 pixels give 3 and -10 pixels give -1, a
    // factor of 0.1. The wheel's 2 likewise reads as 0.2.
    EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -1);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse ScrollWheel"), 0.2f);
    frames(1);
    // Axes hold the change of a single frame, so without new input they fall back to 0, while the
    // position stays.
    EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse ScrollWheel"), 0);
    EXPECT_EQ(input().mousePosition(), Vec2(130, 90));
}

TEST_F(Input, UnknownAxisReadsZeroAndIsReportedOnce) {
    int errors = 0;
    world.log().addListener(
        [&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    frames(1);
    EXPECT_EQ(input().getAxis("Mouse Z"), 0);
    // The second read is the point of the test: it returns 0 again but must not add another error
    // to the log.
    EXPECT_EQ(input().getAxis("Mouse Z"), 0);
    EXPECT_EQ(errors, 1);
}

TEST_F(Input, CursorAndApplicationRecordWhatTheGameAsks) {
    Cursor::setCursor(world, "cursor_select", {4, 2});
    const Cursor& cursor = world.system<Cursor>();
    EXPECT_EQ(cursor.image(), "cursor_select");
    EXPECT_EQ(cursor.hotSpot(), Vec2(4, 2));
    EXPECT_EQ(cursor.changes(), 1u);

    std::vector<std::string> opened;
    // The opener collects the addresses in a list, which lets the test compare what was passed on
    // with what the application recorded.
    world.system<Application>().setUrlOpener(
        [&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(Application::openURL(world, "https://example.org/privacy"));
    EXPECT_TRUE(Application::openURL(world, "market://details?id=game"));
    // Refused in turn: two schemes other than the accepted ones, a space inside the host and an
    // address with nothing after the scheme. None of them may reach the opener, so the count below
    // stays at 2.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://"})
        EXPECT_FALSE(Application::openURL(world, bad)) << bad;
    EXPECT_EQ(opened, world.system<Application>().openedUrls());
    EXPECT_EQ(opened.size(), 2u);

    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(world.quitRequested());
    // Quitting only raises a request on the world, which the test can still read afterwards.
    Application::quit(world);
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace sl::test

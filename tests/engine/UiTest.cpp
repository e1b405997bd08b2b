/*
 * Plays scripted mouse and touch input, and direct calls, against UI widgets in a small world,
 * then checks what came out of them. Tests build widgets under the fixture's canvas, queue steps
 * on `input` and run frames to play them. Results are read from a Receiver that bindings call by
 * name, from a Listener's record of events, from widget state, or from the EventSystem's raycast
 * and draw list. Queued input has no effect until frames run, while direct calls such as setValue
 * or click are checked at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Dropdown.h"
#include "engine/EventSystem.h"
#include "engine/EventTrigger.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/LayoutGroup.h"
#include "engine/PointerHandler.h"
#include "engine/RectTransform.h"
#include "engine/ScriptedInput.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace sl::test {
namespace {

// What the widgets call.
class Receiver : public Behaviour {
public:
    static constexpr const char* kTypeName = "Receiver";
    // The strings are the operation names that bindings use. A name not registered here, such as
    // "Missing" in the last test, cannot be called and ends in a logged error.
    static void reflect(TypeBuilder<Receiver>& t) {
        t.op("Add", &Receiver::Add).op("SetFlag", &Receiver::SetFlag).op("Ping", &Receiver::Ping);
    }
    void Add(int amount) { total += amount; }
    void SetFlag(bool value) { flags.push_back(value); }
    void Ping() { ++pings; }
    int total = 0;
    int pings = 0;
    // Keeps the values in the order they came, so a test checks both what was reported and how
    // often.
    std::vector<bool> flags;
};

// Writes down the pointer events it hears.
class Listener : public Behaviour, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Listener";
    void onPointerEnter(const PointerEvent&) override { heard.push_back("enter"); }
    void onPointerExit(const PointerEvent&) override { heard.push_back("exit"); }
    void onPointerDown(const PointerEvent& e) override {
        // The id goes into the text so that a test can tell the mouse, which is -1, from a finger,
        // which has its touch id.
        heard.push_back("down " + std::to_string(e.pointerId));
    }
    void onPointerUp(const PointerEvent&) override { heard.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { heard.push_back("click"); }
    std::vector<std::string> heard;
};

// A 1280 x 720 screen under a canvas of the same reference size: one canvas unit is one pixel.
struct Ui : TestWorld, ::testing::Test {
    Ui() {
        world.types().add<Receiver>();
        world.screen() = Screen{1280, 720, 96};
        world.system<InputSystem>().setSource(&input);
        receiver = &world.createObject("Receiver").addComponent<Receiver>();
        canvas = &makeCanvas("Canvas", 0);
    }
    // `input` is a member of Ui, so it is destroyed before the TestWorld base. Clearing the source
    // first keeps the input system from holding a pointer to a dead object while the world shuts
    // down.
    ~Ui() override { world.system<InputSystem>().setSource(nullptr); }

    Canvas& makeCanvas(const char* name, int order) {
        Canvas& c = world.createObject(name).addComponent<Canvas>();
        c.referenceResolution = Vec2(1280, 720);
        // A higher order lies on top. The fixture's canvas has 0, so 5 goes in front of it and -1
        // behind it.
        c.sortingOrder = order;
        return c;
    }
    // A widget whose rect is exactly r in pixels, with an image that catches the pointer.
    GameObject& widget(const char* name, Rect r, GameObject* parent = nullptr) {
        Transform& under = parent ? parent->transform() : canvas->transform();
        GameObject& o = world.createObject(name, &under);
        auto& rt = o.addComponent<RectTransform>();
        // With anchors and pivot at zero, anchoredPosition runs from the parent's lower-left
        // corner to the widget's own. Anchors that coincide add no stretch, so sizeDelta is the
        // whole size.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
        rt.anchoredPosition = r.min();
        rt.sizeDelta = r.size();
        o.addComponent<Image>();
        return o;
    }
    Button& button(const char* name, Rect r, std::vector<UiBinding> onClick,
                   GameObject* parent = nullptr) {
        auto& b = widget(name, r, parent).addComponent<Button>();
        b.onClick = std::move(onClick);
        return b;
    }
    EventSystem& events() { return world.system<EventSystem>(); }
    void clickAt(Vec2 p) {
        input.click(p);
        // Two frames play both the press and the release, so callers can check the outcome as soon
        // as this returns.
        frames(2);
    }

    ScriptedInput input;
    Receiver* receiver = nullptr;
    Canvas* canvas = nullptr;
};

// Target, operation and arguments. A fixed argument like this 5 is what the operation receives;
// the dropdown and toggle tests leave the array empty, and then the widget's new value is passed
// instead.
const UiBinding kAddFive{"Receiver", "Add", nlohmann::json::array({5})};

TEST_F(Ui, ALayoutGroupLinesUpItsActiveChildrenEachAtItsOwnSize) {
    GameObject& row = widget("Row", {10, 10, 600, 96});
    LayoutGroup& layout = row.addComponent<LayoutGroup>();
    layout.spacing = 10;
    // All made at the same spot, as copies of one template are.
    GameObject& a = widget("a", {0, 0, 150, 96}, &row);
    GameObject& hidden = widget("hidden", {0, 0, 150, 96}, &row);
    GameObject& b = widget("b", {0, 0, 100, 96}, &row);
    GameObject& c = widget("c", {0, 0, 150, 96}, &row);
    hidden.setActive(false);
    frames(1);
    // Row starts at x 10, so a covers 10 to 160. The spacing of 10 puts b at 170, and its width of
    // 100 puts c at 280. The inactive child takes neither width nor spacing; if it did, b would
    // start at 330.
    EXPECT_EQ(a.getComponent<RectTransform>()->worldRect(), (Rect{10, 10, 150, 96}));
    EXPECT_EQ(b.getComponent<RectTransform>()->worldRect(), (Rect{170, 10, 100, 96}));
    EXPECT_EQ(c.getComponent<RectTransform>()->worldRect(), (Rect{280, 10, 150, 96}));

    // Top down: each line below the one before.
    GameObject& list = widget("List", {900, 300, 300, 400});
    LayoutGroup& lines = list.addComponent<LayoutGroup>();
    lines.vertical = true;
    lines.spacing = 2;
    std::vector<RectTransform*> made;
    for (const char* name : {"1", "2", "3"}) {
        GameObject& line = world.createObject(name, &list.transform());
        auto& rt = line.addComponent<RectTransform>();
        // The anchors span the parent's top edge, so a sizeDelta of 0 across means the full width
        // of 300. The pivot on the top edge makes the line hang down from its position.
        rt.anchorMin = Vec2(0, 1);
        rt.anchorMax = Vec2(1, 1);
        rt.pivot = Vec2(0.5f, 1);
        rt.sizeDelta = Vec2(0, 26);
        made.push_back(&rt);
    }
    frames(1);
    // y grows upwards, so the list's top is 300 + 400 = 700. The first line takes 26 below that
    // and starts at 674; each next one is 26 + 2 lower, at 646 and 618.
    EXPECT_EQ(made[0]->worldRect(), (Rect{900, 674, 300, 26}));
    EXPECT_EQ(made[1]->worldRect(), (Rect{900, 646, 300, 26}));
    EXPECT_EQ(made[2]->worldRect(), (Rect{900, 618, 300, 26}));
}

TEST_F(Ui, ButtonClickThroughThePointerCallsTheBoundOperation) {
    Button& play = button("Play", {100, 100, 200, 50}, {kAddFive});
    // One then() is one step, and a frame plays one step. Press and release are queued apart so
    // that the state between them can be checked.
    input.then([](InputSource& s) {
        s.movePointer({150, 120});
        s.setMouseButton(0, true);
    });
    frames(1);
    EXPECT_EQ(receiver->total, 0);  // nothing before the release
    // Selection comes with the press and outlasts the release; the bound operation waits for the
    // release.
    EXPECT_EQ(events().currentSelected(), &play.gameObject());
    EXPECT_EQ(play.state(), SelectionState::Pressed);
    input.then([](InputSource& s) { s.setMouseButton(0, false); });
    frames(1);
    EXPECT_EQ(receiver->total, 5);
    EXPECT_EQ(play.state(), SelectionState::Highlighted);  // the mouse still rests on it
    EXPECT_EQ(events().currentSelected(), &play.gameObject());
}

TEST_F(Ui, AClickNeedsPressAndReleaseOnTheSameButton) {
    struct Case {
        Vec2 down, up;
        int total;
    };
    // A adds 5 and B adds 100, so the total tells which button was clicked as well as whether one
    // was.
    button("A", {100, 100, 100, 50}, {kAddFive});
    button("B", {300, 100, 100, 50}, {{"Receiver", "Add", nlohmann::json::array({100})}});
    // A spans x 100 to 200 and B 300 to 400. Moving from 150 to 160 stays on A and still counts as
    // a click, giving 5. Pressing on A and releasing on B calls neither, and a press on empty
    // space at (20, 20) followed by a release on A gives 0 too.
    for (const Case& c : {Case{{150, 120}, {160, 130}, 5}, Case{{150, 120}, {350, 120}, 0},
                          Case{{350, 120}, {350, 120}, 100}, Case{{20, 20}, {150, 120}, 0}}) {
        receiver->total = 0;
        // Both steps capture `c` by reference, so they have to be played before the iteration
        // ends. The two frames below do that.
        input.then([&](InputSource& s) {
            s.movePointer(c.down);
            s.setMouseButton(0, true);
        });
        input.then([&](InputSource& s) {
            s.movePointer(c.up);
            s.setMouseButton(0, false);
        });
        frames(2);
        EXPECT_EQ(receiver->total, c.total) << c.down.x << " -> " << c.up.x;
    }
}

TEST_F(Ui, DisabledButtonsIgnoreClicks) {
    struct Case {
        const char* what;
        std::function<void(Button&)> disable;
    };
    const std::vector<Case> cases = {
        {"not interactable", [](Button& b) { b.setInteractable(false); }},
        {"under a locked group",
         [](Button& b) {
             // The group goes on the panel, not on the button, so this case shows that the lock
             // reaches down to children.
             b.transform().parent()->gameObject().addComponent<CanvasGroup>().interactable = false;
         }},
        {"component off", [](Button& b) { b.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        GameObject& panel = widget("Panel", {0, 0, 600, 400});
        Button& b = button("Go", {100, 100, 200, 50}, {kAddFive}, &panel);
        c.disable(b);
        receiver->total = 0;
        clickAt({150, 120});
        EXPECT_EQ(receiver->total, 0) << c.what;
        // A click from code is refused as well, and the return value says so.
        EXPECT_EQ(b.click(), false) << c.what;
        // State and tint are compared only while the component is on, which leaves out the last
        // case.
        if (b.enabled()) {
            EXPECT_EQ(b.state(), SelectionState::Disabled) << c.what;
            EXPECT_EQ(b.graphic()->tint(), b.disabledColor) << c.what;
        }
        // The next case puts a new panel and button in the same place, so the old ones go first
        // and a frame runs in between.
        world.destroy(panel);
        frames(1);
    }
}

TEST_F(Ui, PointerOverUiFollowsRaycastTargets) {
    struct Case {
        const char* what;
        std::function<void(GameObject& panel)> setup;
        Vec2 pointer;
        bool over;
    };
    // The panel covers x 0 to 400 and y 0 to 300. A pointer at exactly x 400 is already outside.
    // Being seen and being hit are separate matters: a group with alpha 0 still blocks the
    // pointer, while blocksRaycasts = false lets it through.
    const std::vector<Case> cases = {
        {"inside", [](GameObject&) {}, {200, 150}, true},
        {"outside", [](GameObject&) {}, {700, 150}, false},
        {"right edge is outside", [](GameObject&) {}, {400, 150}, false},
        {"panel hidden", [](GameObject& p) { p.setActive(false); }, {200, 150}, false},
        {"image not a target",
         [](GameObject& p) { p.getComponent<Image>()->raycastTarget = false; },
         {200, 150},
         false},
        {"group lets rays through",
         [](GameObject& p) { p.addComponent<CanvasGroup>().blocksRaycasts = false; },
         {200, 150},
         false},
        {"invisible group still blocks",
         [](GameObject& p) { p.addComponent<CanvasGroup>().alpha = 0; },
         {200, 150},
         true},
        {"canvas off", [this](GameObject&) { canvas->setEnabled(false); }, {200, 150}, false},
    };
    for (const Case& c : cases) {
        GameObject& panel = widget("Panel", {0, 0, 400, 300});
        c.setup(panel);
        input.then([&](InputSource& s) { s.movePointer(c.pointer); });
        frames(1);
        EXPECT_EQ(events().isPointerOverUI(), c.over) << c.what;
        // Without an id the question covers touches too, as the next test shows; with kMouse it is
        // about the mouse alone.
        EXPECT_EQ(events().isPointerOverUI(PointerEvent::kMouse), c.over) << c.what;
        world.destroy(panel);
        // The canvas belongs to the fixture and outlives the case, so the "canvas off" change has
        // to be undone here or the following frame and cases would run without it.
        canvas->setEnabled(true);
        frames(1);
    }
}

TEST_F(Ui, TouchesArePointersToo) {
    widget("Panel", {0, 0, 400, 300});
    input.then([](InputSource& s) { s.touch(3, {100, 100}); });
    frames(1);
    EXPECT_TRUE(events().isPointerOverUI());
    EXPECT_TRUE(events().isPointerOverUI(3));
    // The same id again moves the finger already down and does not start a second touch. x 900 is
    // well past the panel's right edge at 400.
    input.then([](InputSource& s) { s.touch(3, {900, 100}); });
    frames(1);
    EXPECT_FALSE(events().isPointerOverUI());
}

TEST_F(Ui, LaterSiblingsAndHigherCanvasesAreOnTop) {
    GameObject& under = widget("Under", {0, 0, 200, 200});
    GameObject& over = widget("Over", {100, 100, 200, 200});
    // (150, 150) lies in both widgets, since Under covers 0 to 200 and Over 100 to 300 on each
    // axis. The later sibling wins; (50, 50) is in Under alone.
    EXPECT_EQ(events().raycast(world, {150, 150}), &over);
    EXPECT_EQ(events().raycast(world, {50, 50}), &under);
    over.transform().setParent(nullptr);  // outside every canvas: not UI
    EXPECT_EQ(events().raycast(world, {150, 150}), &under);

    Canvas& front = makeCanvas("Front", 5);
    GameObject& popup = widget("Popup", {0, 0, 100, 100}, &front.gameObject());
    Canvas& back = makeCanvas("Back", -1);  // made later, drawn first
    widget("Backdrop", {0, 0, 1280, 720}, &back.gameObject());
    // Three widgets cover (50, 50): Popup at order 5, Under at 0 and Backdrop at -1. Order
    // decides, not the time of creation, for Back was made last and still loses.
    EXPECT_EQ(events().raycast(world, {50, 50}), &popup);
    EXPECT_EQ(events().raycast(world, {1000, 600})->name(), "Backdrop");
    const auto& list = events().drawList(world);
    ASSERT_FALSE(list.empty());
    // The list runs from back to front: the first entry is drawn first and the last one ends up on
    // top.
    EXPECT_EQ(list.front().object->name(), "Backdrop");
    EXPECT_EQ(list.back().object, &popup);
}

TEST_F(Ui, ChildOfAButtonPassesTheClickUp) {
    Button& play = button("Play", {100, 100, 200, 50}, {kAddFive});
    GameObject& label = widget("Label", {120, 110, 50, 20}, &play.gameObject());
    label.addComponent<Text>().setText("Play");
    clickAt({130, 115});
    EXPECT_EQ(receiver->total, 5);
}

TEST_F(Ui, SliderFillFollowsTheValue) {
    GameObject& bar = widget("Bar", {100, 100, 400, 20});
    Image& fill = *widget("Fill", {100, 100, 400, 20}, &bar).getComponent<Image>();
    // The fill is there to show the value. Taken out of raycasts, it leaves the pointer to the
    // bar, whose object holds the Slider.
    fill.raycastTarget = false;
    Slider& slider = bar.addComponent<Slider>();
    slider.fillRect = Ref<Image>(&fill);
    slider.maxValue = 10;
    std::vector<float> heard;
    slider.addListener([&](float v) { heard.push_back(v); });

    struct Case {
        float set;
        bool whole;
        float value, fill;
    };
    // The range is 0 to 10, and the fill is the value's share of it: 2.5 gives 0.25. 20 and -3 are
    // cut to the ends, 2.6 rounds to 3 with whole numbers on, and NaN becomes 0 and never reaches
    // the fill.
    for (const Case& c :
         {Case{2.5f, false, 2.5f, 0.25f}, Case{20, false, 10, 1}, Case{-3, false, 0, 0},
          Case{2.6f, true, 3, 0.3f}, Case{std::nanf(""), false, 0, 0}}) {
        slider.wholeNumbers = c.whole;
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.value) << c.set;
        EXPECT_FLOAT_EQ(fill.fillAmount, c.fill) << c.set;
    }
    // Listeners get the value after clamping and rounding, not the one passed in. Each case ends
    // on a value different from the one before, so there are five calls.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10, 0, 3, 0}));

    slider.wholeNumbers = false;
    slider.value = 12;  // written directly: tidied at the end of the frame
    frames(1);
    EXPECT_FLOAT_EQ(slider.value, 10);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1);

    // The bar runs from x 100 to 500, so 200 is (200 - 100) / 400 = 0.25 along, which is 2.5 in a
    // range of 10.
    clickAt({200, 110});  // a quarter of the way along
    EXPECT_FLOAT_EQ(slider.value, 2.5f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);

    // The other fields the fill depends on, written directly, show at the end of the frame too.
    slider.maxValue = 5;
    // The value stays at 2.5, but against the new maximum of 5 it is half of the range.
    frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);
    Image& other = *widget("Other", {100, 100, 400, 20}, &bar).getComponent<Image>();
    other.raycastTarget = false;
    slider.fillRect = Ref<Image>(&other);
    frames(1);
    EXPECT_FLOAT_EQ(other.fillAmount, 0.5f);
}

TEST_F(Ui, DropdownStepsThroughItsOptionsOnItsButton) {
    // A click on the button calls Next on the Dropdown that is added to the same object below.
    Button& next = button("Choice", {100, 100, 200, 40}, {{"", "Next", nlohmann::json::array()}});
    GameObject& caption = widget("Caption", {100, 100, 200, 40}, &next.gameObject());
    caption.getComponent<Image>()->raycastTarget = false;
    Text& label = caption.addComponent<Text>();
    Dropdown& choice = next.gameObject().addComponent<Dropdown>();
    choice.options = {"Off", "Two", "Four"};
    choice.captionText = Ref<Text>(&label);
    // With no fixed argument Add receives the new index, so the receiver's total is the sum of the
    // indices reported.
    choice.onValueChanged = {{"Receiver", "Add", nlohmann::json::array()}};
    // Three options give indices 0 to 2, so 7 is cut to 2. The caption is updated even though no
    // listener is called.
    choice.setValueWithoutNotify(7);
    EXPECT_EQ(choice.value, 2) << "brought inside the options";
    EXPECT_EQ(label.text, "Four");
    EXPECT_EQ(receiver->total, 0) << "shown, nobody told";
    clickAt({150, 120});
    EXPECT_EQ(choice.value, 0) << "after the last comes the first";
    EXPECT_EQ(label.text, "Off");
    clickAt({150, 120});
    EXPECT_EQ(choice.value, 1);
    EXPECT_EQ(receiver->total, 1) << "told the new index each time: 0, then 1";
    choice.setValue(1);
    EXPECT_EQ(receiver->total, 1) << "no change, no news";
    choice.options.clear();
    choice.Next();
    EXPECT_EQ(choice.value, 1) << "nothing to step through";
}

TEST_F(Ui, ToggleReportsItsNewState) {
    GameObject& box = widget("Box", {100, 100, 40, 40});
    Image& check = *widget("Check", {104, 104, 32, 32}, &box).getComponent<Image>();
    Toggle& toggle = box.addComponent<Toggle>();
    toggle.graphic = Ref<Graphic>(&check);
    // Both bindings run on one change. SetFlag takes the new state as its argument, and Ping,
    // which has no parameter, can be bound to the same event.
    toggle.onValueChanged = {{"Receiver", "SetFlag", nlohmann::json::array()},
                             {"Receiver", "Ping", nlohmann::json::array()}};
    frames(1);
    // The toggle starts on with its check mark fully shown, so the first click below turns it off.
    EXPECT_FLOAT_EQ(check.fade(), 1);

    clickAt({120, 120});
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FLOAT_EQ(check.fade(), 0);
    clickAt({120, 120});
    toggle.setIsOn(true);  // no change: nobody hears it
    // The second argument turns the report off. The state and the check mark still change, as the
    // fade of 0 below shows, but flags and pings stay at the two clicks.
    toggle.setIsOn(false, false);
    EXPECT_EQ(receiver->flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(receiver->pings, 2);
    EXPECT_FLOAT_EQ(check.fade(), 0);
}

TEST_F(Ui, BehavioursHearThePointer) {
    auto& mouse = widget("Stats", {0, 0, 100, 100}).addComponent<Listener>();
    input.then([](InputSource& s) {
             s.movePointer({50, 50});
         })
        .then([](InputSource& s) { s.setMouseButton(0, true); })
        .then([](InputSource& s) { s.setMouseButton(0, false); })
        .then([](InputSource& s) {
            s.movePointer({500, 500});
        });
    // Four queued steps need four frames. The release gives both "up" and "click", in that order.
    frames(4);
    EXPECT_EQ(mouse.heard, (std::vector<std::string>{"enter", "down -1", "up", "click", "exit"}));

    auto& finger = widget("Pad", {200, 0, 100, 100}).addComponent<Listener>();
    input.then([](InputSource& s) {
             s.touch(4, {250, 50});
         })
        .then([](InputSource& s) {
            s.touch(4, {500, 50});
        })
        .then([](InputSource& s) { s.releaseTouch(4); });
    frames(3);
    // A finger does not hover, so its first contact brings "enter" and "down" together. After it
    // slides off to x 500, the release still reaches the widget that was pressed, as "up" but
    // without a "click".
    EXPECT_EQ(finger.heard, (std::vector<std::string>{"enter", "down 4", "exit", "up"}));
}

TEST_F(Ui, EventTriggersSeeDownAndUp) {
    GameObject& pan = widget("Pan left", {0, 0, 100, 100});
    auto& trigger = pan.addComponent<EventTrigger>();
    // Down adds 1 and up adds 10, so the total shows how many of each arrived: 11 means one of
    // both.
    trigger.triggers = {{EventTriggerType::PointerDown, {{"Receiver", "Add", {1}}}},
                        {EventTriggerType::PointerUp, {{"Receiver", "Add", {10}}}}};
    // The touch takes one frame and the wait three more. The total is still 1 after all four, so a
    // finger held down does not repeat its down event.
    input.then([](InputSource& s) { s.touch(0, {50, 50}); }).wait(3);
    frames(4);
    EXPECT_EQ(receiver->total, 1);
    input.then([](InputSource& s) { s.releaseTouch(0); });
    frames(1);
    EXPECT_EQ(receiver->total, 11);
}

TEST_F(Ui, CanvasScalesWithTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    canvas->referenceResolution = Vec2(800, 600);
    GameObject& box = world.createObject("Box", &canvas->transform());
    auto& rt = box.addComponent<RectTransform>();
    // Box sets no anchors and is expected around the middle of the screen, moved 10 canvas units
    // to the right.
    rt.sizeDelta = Vec2(100, 50);
    rt.anchoredPosition = Vec2(10, 0);
    GameObject& inset = world.createObject("Inset", &canvas->transform());
    auto& stretch = inset.addComponent<RectTransform>();
    stretch.anchorMin = Vec2(0, 0);
    stretch.anchorMax = Vec2(1, 1);
    // Stretched over the whole canvas and then made 20 smaller each way, which leaves a margin of
    // 10 units on every side.
    stretch.sizeDelta = Vec2(-20, -20);
    GameObject& corner = world.createObject("Corner", &inset.transform());
    auto& topRight = corner.addComponent<RectTransform>();
    topRight.anchorMin = topRight.anchorMax = topRight.pivot = Vec2(1, 1);
    topRight.sizeDelta = Vec2(30, 30);

    // Match 0 takes the ratio of widths and match 1 that of heights. For 1600 x 600 against 800 x
    // 600 these are 2 and 1. Halfway between, the scale is sqrt(2 * 1), about 1.414, a geometric
    // mean and not the average 1.5.
    for (const Case& c : {Case{800, 600, 0, 1}, Case{1600, 1200, 0, 2}, Case{1600, 600, 0, 2},
                          Case{1600, 600, 1, 1}, Case{1600, 600, 0.5f, std::sqrt(2.0f)}}) {
        // No frame runs inside the loop, so the scale and the rects have to follow the new screen
        // as soon as they are read.
        world.screen() = Screen{c.width, c.height, 96};
        canvas->matchWidthOrHeight = c.match;
        const float s = c.scale;
        const Vec2 mid(c.width / 2.0f, c.height / 2.0f);
        EXPECT_FLOAT_EQ(canvas->currentScaleFactor(), s);
        const Rect r = rt.worldRect();
        EXPECT_NEAR(r.center().x, mid.x + 10 * s, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(r.center().y, mid.y, 1e-3);
        EXPECT_NEAR(r.width, 100 * s, 1e-3);
        EXPECT_NEAR(r.height, 50 * s, 1e-3);
        const Rect in = stretch.worldRect();
        EXPECT_NEAR(in.x, 10 * s, 1e-3);
        EXPECT_NEAR(in.max().y, c.height - 10 * s, 1e-3);
        const Rect k = topRight.worldRect();
        EXPECT_NEAR(k.max().x, c.width - 10 * s, 1e-3);
        // The corner piece hangs 10 units below the screen's top because of the inset's margin and
        // is 30 high, so its lower edge is 40 units down.
        EXPECT_NEAR(k.y, c.height - 40 * s, 1e-3);
    }
}

TEST_F(Ui, DrawListCombinesTintFadeAndGroupAlpha) {
    GameObject& panel = widget("Panel", {0, 0, 400, 300});
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    Button& b = button("Go", {10, 10, 100, 40}, {}, &panel);
    b.gameObject().getComponent<Image>()->color = Color(1, 0, 0, 1);
    b.setInteractable(false);
    const auto& list = events().drawList(world);
    ASSERT_EQ(list.size(), 2u);
    // Panel comes first and the button second, as parents are drawn before children. The button's
    // color is its image color times the disabled tint times the panel group's alpha of 0.5, and
    // it is right without a frame having run.
    EXPECT_EQ(list[1].color, Color(1, 0, 0, 1) * b.disabledColor * Color(1, 1, 1, 0.5f));
    EXPECT_EQ(list[1].rect, (Rect{10, 10, 100, 40}));
}

TEST_F(Ui, WorldSpaceCanvasesDrawInTheirPlaneAndTakeNoPointer) {
    GameObject& health = world.createObject("Health");
    auto& c = health.addComponent<Canvas>();
    c.renderMode = CanvasRenderMode::WorldSpace;
    auto& rt = health.addComponent<RectTransform>();
    rt.sizeDelta = Vec2(2, 0.5f);
    GameObject& bar = world.createObject("Healthbar", &health.transform());
    auto& fill = bar.addComponent<RectTransform>();
    fill.anchorMin = Vec2(0, 0);
    fill.anchorMax = Vec2(1, 1);
    fill.sizeDelta = Vec2(-0.2f, 0);
    bar.addComponent<Image>();
    // Doubles the height alone: the stretched bar is 0.5 high and is drawn 1.0 high. Its width is
    // 2 - 0.2 = 1.8, centered on the origin, so it starts at x -0.9.
    bar.transform().setLocalScale(Vec3(1, 2, 1));
    const auto& list = events().drawList(world);
    // The fixture's own canvas has no widgets and adds nothing, so the bar's image is the one
    // entry.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].canvas, &c);
    EXPECT_NEAR(list[0].rect.x, -0.9f, 1e-6);
    EXPECT_NEAR(list[0].rect.width, 1.8f, 1e-6);
    EXPECT_NEAR(list[0].rect.height, 1.0f, 1e-6);  // scaled about its pivot
    EXPECT_FALSE(list[0].raycast);
}

TEST_F(Ui, WidgetsFromDataClickByName) {
    GameObject* menu = world.instantiate("Ui/Menu", Vec3(0));
    ASSERT_NE(menu, nullptr) << world.templates().lastError();
    // click() by name accepts the request and returns; the clicking is done by the frames that
    // follow, one request after the other. Six frames are enough for both.
    EXPECT_TRUE(events().click(world, "Play"));
    EXPECT_TRUE(events().click(world, "Sound"));  // waits for the first
    frames(6);
    EXPECT_FALSE(events().clicking());
    EXPECT_EQ(receiver->total, 3);
    EXPECT_EQ(receiver->flags, (std::vector<bool>{false}));
    EXPECT_EQ(menu->transform().find("Sound/Check")->gameObject().getComponent<Image>()->fade(), 0);

    // A name that matches nothing is refused at once and not queued.
    EXPECT_FALSE(events().click(world, "Nowhere"));
    // One faulty binding makes the whole template fail: nothing is returned, and lastError() holds
    // the reason.
    EXPECT_EQ(world.instantiate("Ui/BadBinding", Vec3(0)), nullptr);
    EXPECT_NE(world.templates().lastError().find("needs an \"op\""), std::string::npos)
        << world.templates().lastError();
}

TEST_F(Ui, BindingFailuresAreLogged) {
    std::vector<std::string> errors;
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    // Three bindings fail in different ways: unknown target, unknown operation and an argument of
    // the wrong type. The good one comes last to show that failures before it do not stop the run.
    Button& b = button("Go", {0, 0, 100, 100},
                       {{"Nobody", "Add", {1}},
                        {"Receiver", "Missing", {}},
                        {"Receiver", "Add", {"five"}},
                        kAddFive});
    // True means that the button took the click, not that its bindings worked. They run inside
    // this call, so no frame is needed before the checks, and the errors come in binding order.
    EXPECT_TRUE(b.click());
    EXPECT_EQ(receiver->total, 5);  // the good binding still runs
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Nobody"), std::string::npos);
    EXPECT_NE(errors[1].find("Missing"), std::string::npos);
    EXPECT_NE(errors[2].find("Add"), std::string::npos);
}

}  // namespace
}  // namespace sl::test

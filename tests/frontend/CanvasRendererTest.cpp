/*
 * Checks how a tree of widgets becomes the frame's list of UI commands. Tests create widgets under
 * a canvas and call build(), which steps the world and hands the event system's draw list to the
 * renderer; they then compare order, rects, tints and text settings. Widgets are placed in canvas
 * units counted up from the bottom left, while the commands' rects count down from the top left of
 * the window. The last test ties drawing to input by asking the event system for the widget under
 * a grid of points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Outline.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/World.h"
#include "frontend/CanvasRenderer.h"

namespace sl::frontend {
namespace {

// A 1280 x 720 screen; the canvas is 640 x 360 units, so one unit is two pixels.
struct Widgets : ::testing::Test {
    World world{WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/assets", 1}};
    // Members are destroyed in reverse order, so the scope must stay below the world it refers to.
    World::Scope scope{world};
    Canvas* canvas = nullptr;
    CanvasRenderer renderer;
    RenderFrame frame;
    Viewport viewport{1280, 720, 1280.0f, 720.0f};

    Widgets() {
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
        world.screen() = Screen{1280, 720, 96};
        canvas = &world.createObject("Canvas").addComponent<Canvas>();
        canvas->referenceResolution = Vec2(640, 360);
    }
    // A widget at r in canvas units from the bottom left.
    GameObject& widget(const char* name, Rect r, GameObject* parent = nullptr) {
        Transform& under = parent ? parent->transform() : canvas->transform();
        GameObject& o = world.createObject(name, &under);
        auto& rt = o.addComponent<RectTransform>();
        // With anchors and pivot all in the parent's bottom-left corner, anchoredPosition is the
        // offset from that corner and sizeDelta is the plain size.
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
        rt.anchoredPosition = r.min();
        rt.sizeDelta = r.size();
        return o;
    }
    Image& image(const char* name, Rect r, Color c, GameObject* parent = nullptr) {
        Image& i = widget(name, r, parent).addComponent<Image>();
        i.color = c;
        return i;
    }
    // build() and the pointer test read the same list, which is what lets the latter match
    // commands to widgets by index.
    const std::vector<UiElement>& elements() { return world.system<EventSystem>().drawList(world); }
    void build() {
        world.step(0);
        // The list is emptied between builds so that the counts and indexes in a test refer to the
        // latest build alone.
        frame.ui.clear();
        renderer.build(world, elements(), viewport, frame);
    }
};

void expectRect(const UiRect& r, UiRect e) {
    EXPECT_FLOAT_EQ(r.x, e.x);
    EXPECT_FLOAT_EQ(r.y, e.y);
    EXPECT_FLOAT_EQ(r.width, e.width);
    EXPECT_FLOAT_EQ(r.height, e.height);
}

TEST_F(Widgets, ImagesDrawInOrderWithTheScreenTurnedTopDown) {
    image("Back", {10, 20, 100, 30}, {0, 0, 0, 0.5f});
    // The same rect as Back, so only the order of creation decides which lies on top: Bar comes
    // second and must be command 1.
    Image& bar = image("Bar", {10, 20, 100, 30}, {1, 0.8f, 0.2f, 1});
    bar.setFillAmount(0.4f);
    build();
    ASSERT_EQ(frame.ui.size(), 2u);
    ASSERT_EQ(frame.ui[0].kind, UiCommandKind::Image);
    // 20 units up is 40 pixels up: the rect's top is 720 - (40 + 60) from the window's top.
    expectRect(frame.ui[0].image.rect, {20, 620, 200, 60});
    EXPECT_EQ(frame.ui[0].image.tint, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(frame.ui[1].image.fillAmount, 0.4f);
    EXPECT_EQ(frame.ui[1].image.fillOrigin, FillOrigin::Left);

    // A window whose logical size differs from the engine's screen still lines up.
    viewport = {2560, 1440, 640.0f, 360.0f};
    build();
    // The rects follow the viewport's second pair of numbers. 640 across for 640 canvas units
    // makes one unit each, so x stays 10 and the top is 360 - (20 + 30) = 310.
    expectRect(frame.ui[0].image.rect, {10, 310, 100, 30});
}

TEST_F(Widgets, ButtonStatesGroupsAndHiddenBranchesShowAsTheWidgetsSay) {
    Image& face = image("Play", {100, 100, 80, 40}, {0.2f, 0.7f, 0.3f, 1});
    Button& button = face.gameObject().addComponent<Button>();
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    GameObject& panel = widget("Panel", {0, 0, 640, 360});
    panel.addComponent<CanvasGroup>().alpha = 0.25f;
    image("Faded", {0, 0, 10, 10}, {1, 1, 1, 1}, &panel);
    GameObject& gone = widget("Gone", {0, 0, 10, 10});
    gone.setActive(false);
    image("Under gone", {0, 0, 10, 10}, {1, 1, 1, 1}, &gone);
    build();
    // Five widgets give two commands: Panel has no image and draws nothing itself, and the
    // inactive Gone hides the image under it as well.
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[0].image.tint, glm::vec4(0.2f, 0.7f, 0.3f, 1));
    // The group's alpha multiplies the image's own: 1 * 0.25.
    EXPECT_FLOAT_EQ(frame.ui[1].image.tint.a, 0.25f);

    button.interactable = false;
    build();
    // The disabled colour multiplies the image's colour instead of replacing it, so green becomes
    // 0.7 * 0.5 = 0.35 and alpha 1 * 0.5 = 0.5.
    const glm::vec4 disabled = glm::vec4(0.2f, 0.7f, 0.3f, 1) * glm::vec4(0.5f, 0.5f, 0.5f, 0.5f);
    const glm::vec4 tint = frame.ui[0].image.tint;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(tint[i], disabled[i], 1e-5f);
    }
}

TEST_F(Widgets, TextsKeepTheirAlignmentSizeAndOutline) {
    struct Case {
        TextAnchor anchor;
        HorizontalAlign horizontal;
        VerticalAlign vertical;
    };
    // The first three cases move both directions in step. MiddleLeft breaks that pattern, so a
    // mapping that derived one direction from the other would fail.
    const Case cases[] = {
        {TextAnchor::UpperLeft, HorizontalAlign::Left, VerticalAlign::Top},
        {TextAnchor::MiddleCenter, HorizontalAlign::Centre, VerticalAlign::Middle},
        {TextAnchor::LowerRight, HorizontalAlign::Right, VerticalAlign::Bottom},
        {TextAnchor::MiddleLeft, HorizontalAlign::Left, VerticalAlign::Middle},
    };
    Text& text = widget("Gold", {20, 300, 200, 40}).addComponent<Text>();
    text.text = "Gold: 243";
    text.fontSize = 18;
    text.color = {1, 0.86f, 0.4f, 1};
    // One text is changed and rebuilt for each case, so the alignment must be read anew by every
    // build.
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        build();
        ASSERT_EQ(frame.ui.size(), 1u);
        const UiText& t = frame.ui[0].text;
        EXPECT_EQ(t.horizontal, c.horizontal);
        EXPECT_EQ(t.vertical, c.vertical);
        EXPECT_EQ(t.text, "Gold: 243");
        EXPECT_FLOAT_EQ(t.fontSize, 36);  // canvas units to pixels
        EXPECT_FLOAT_EQ(t.outline, 0);
    }
    Outline& outline = text.gameObject().addComponent<Outline>();
    outline.effectColor = {0, 0, 0, 1};
    outline.effectDistance = {1.5f, -1.5f};
    build();
    // The distance goes from units to pixels like the font size, and the negative y does not make
    // it negative: 1.5 * 2 = 3.
    EXPECT_FLOAT_EQ(frame.ui[0].text.outline, 3);
    EXPECT_EQ(frame.ui[0].text.outlineColour, glm::vec4(0, 0, 0, 1));
    // An empty text must give no command at all, even with its outline still attached.
    text.text.clear();
    build();
    EXPECT_TRUE(frame.ui.empty());
}

TEST_F(Widgets, AnOutlinedImageGetsABorderBehindIt) {
    Image& play = image("Play", {100, 100, 80, 40}, {0.2f, 0.7f, 0.3f, 1});
    Outline& outline = play.gameObject().addComponent<Outline>();
    outline.effectColor = {1, 1, 1, 0.8f};
    outline.effectDistance = {3, -3};
    build();
    // The border has to be command 0: drawn after the image, the filled rect would cover it.
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[0].kind, UiCommandKind::FilledRect);
    // The image covers 160 x 80 pixels at x = 200, with its top at 720 - (200 + 80) = 440. The
    // border adds 3 units, or 6 pixels, on every side: 200 - 6 = 194, 440 - 6 = 434, 160 + 12 =
    // 172 and 80 + 12 = 92.
    expectRect(frame.ui[0].filled.rect, {194, 434, 172, 92});
    EXPECT_EQ(frame.ui[0].filled.colour, glm::vec4(1, 1, 1, 0.8f));
    outline.setEnabled(false);
    build();
    EXPECT_EQ(frame.ui.size(), 1u);
}

TEST_F(Widgets, SpritesAreLookedUpByName) {
    image("Icon", {0, 0, 48, 48}, {1, 1, 1, 1}).sprite = "UnitIcons/Archer";
    image("Plain", {60, 0, 48, 48}, {1, 1, 1, 1});
    std::vector<std::string> asked;
    // The lookup holds a reference to the local list and is called from build(), so no build may
    // run once this test's body has ended.
    renderer.setSpriteLookup([&](const std::string& name) {
        asked.push_back(name);
        return TextureId{7};
    });
    build();
    // Exactly one question in one build: Plain has no sprite name, so it is never looked up and
    // keeps texture 0.
    EXPECT_EQ(asked, std::vector<std::string>{"UnitIcons/Archer"});
    EXPECT_EQ(frame.ui[0].image.texture, 7u);
    EXPECT_EQ(frame.ui[1].image.texture, 0u);
}

// What the pointer finds is the top-most widget drawn under it, wherever it is.
TEST_F(Widgets, PointerHitsWhatIsDrawnOnTop) {
    image("Back", {0, 0, 640, 60}, {0, 0, 0, 0.35f});
    for (int i = 0; i < 5; ++i) {
        // The slots start at x = 10, 120, 230, 340 and 450 and are 96 wide, which leaves gaps of
        // 14 units where the pointer must find Back.
        GameObject& slot =
            image("Slot", {10.0f + 110.0f * static_cast<float>(i), 6, 96, 48}, {1, 1, 1, 1})
                .gameObject();
        slot.setName("Slot " + std::to_string(i));
        slot.addComponent<Button>();
        Text& price = widget("Price", {0, 0, 96, 12}, &slot).addComponent<Text>();
        price.text = "10";
        // The price is drawn over its slot. With the flag off, a point on the text must find the
        // slot behind it.
        price.raycastTarget = false;
    }
    Canvas& top = world.createObject("Dialog").addComponent<Canvas>();
    top.referenceResolution = Vec2(640, 360);
    // The higher order puts this canvas over the first one. Its cover spans x = 200 to 300, so it
    // takes the right end of slot 1 and the left part of slot 2, half transparent or not.
    top.sortingOrder = 5;
    GameObject& cover = world.createObject("Cover", &top.transform());
    auto& rt = cover.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
    rt.anchoredPosition = {200, 0};
    rt.sizeDelta = {100, 100};
    cover.addComponent<Image>().color = {0, 0, 1, 0.5f};
    build();

    const std::vector<UiElement>& drawn = elements();
    // The loop below pairs commands and elements by index, which needs one command for each
    // element. An Outline on any widget here would add a command and break the pairing.
    ASSERT_EQ(frame.ui.size(), drawn.size());
    EventSystem& events = world.system<EventSystem>();
    for (float y = 1; y < 720; y += 23) {
        for (float x = 1; x < 1280; x += 31) {
            // The last command drawn over the point that belongs to a pointer target.
            const GameObject* expected = nullptr;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const UiRect& r = frame.ui[i].kind == UiCommandKind::Text ? frame.ui[i].text.rect
                                                                          : frame.ui[i].image.rect;
                // Pointer positions count up from the bottom and the rects down from the top.
                const float wy = 720 - y;
                // A rect includes its left and bottom edges but not its right and top ones.
                // Turning y around swaps the open side, hence > at the top and <= at the bottom: a
                // pointer at y = 0 gives wy = 720, which still belongs to a rect resting on the
                // bottom edge.
                if (drawn[i].raycast && x >= r.x && x < r.x + r.width && wy > r.y &&
                    wy <= r.y + r.height) {
                    // The search goes on after a match because later elements lie on top, so the
                    // last match wins.
                    expected = drawn[i].object;
                }
            }
            // Where no target lies under the point, expected is still null and the raycast must
            // find nothing too.
            EXPECT_EQ(events.raycast(world, {x, y}), expected) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace sl::frontend

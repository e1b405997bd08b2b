/*
 * Checks the minimap against a small field: units in the two static lists of GameModel have to
 * show up as coloured dots, and the main camera's view of the ground as a frame. The fixture
 * builds the map under a canvas and fixes the field's bounds. A test then places objects, runs
 * frames so that the map redraws itself, and reads the anchors of the map's child objects, where 0
 * is one edge of the field and 1 the opposite one.
 */
#include <vector>

#include "PresentationFixture.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "model/GameModel.h"
#include "model/TroopList.h"
#include "presentation/MinimapView.h"

namespace sl::test {
namespace {

class Minimap : public PresentationTest {
protected:
    MinimapView* map = nullptr;

    Minimap() {
        world.screen().width = 1280;
        world.screen().height = 720;
        GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& panel = world.createObject("Minimap", &canvas.transform());
        RectTransform& rt = panel.addComponent<RectTransform>();
        rt.sizeDelta = {300, 60};
        // The field is 200 units wide in x and 40 deep in z, and the expected anchors in the tests
        // are worked out from these bounds.
        map = &make<MinimapView>(panel, [](MinimapView& m) {
            m.worldMin = {-100, -20};
            m.worldMax = {100, 20};
        });
    }
    GameObject& unitAt(Vec3 at) {
        GameObject& u = world.createObject("Unit");
        u.transform().setPosition(at);
        return u;
    }
    // Counts active dots only, so a dot that is kept but hidden after its unit has gone does not
    // show up here. The order is that of the map's children.
    std::vector<GameObject*> shownDots() {
        std::vector<GameObject*> out;
        for (Transform* t : map->gameObject().transform().children()) {
            if (t->gameObject().name() == "Dot" && t->gameObject().activeSelf())
                out.push_back(&t->gameObject());
        }
        return out;
    }
};

TEST_F(Minimap, EveryUnitIsADotOfItsSideWhereItStands) {
    GameObject& a = unitAt({-100, 0, -20});
    GameObject& b = unitAt({50, 0, 10});
    GameObject& enemy = unitAt({100, 0, 20});
    GameModel::PlayerAllUnits = TroopList(std::vector<ObjectRef>{ObjectRef(&a), ObjectRef(&b)});
    GameModel::EnemyAllUnits = TroopList(std::vector<ObjectRef>{ObjectRef(&enemy)});
    frames(1);
    // Player units come before enemy units, so dots 0 and 1 are a and b. For b, x gives (50 + 100)
    // / 200 = 0.75 and z gives (10 + 20) / 40 = 0.75.
    const std::vector<GameObject*> dots = shownDots();
    ASSERT_EQ(dots.size(), 3u);
    const auto at = [](GameObject* d) { return d->getComponent<RectTransform>()->anchorMin; };
    EXPECT_EQ(at(dots[0]), Vec2(0, 0));
    EXPECT_EQ(at(dots[1]), Vec2(0.75f, 0.75f));
    EXPECT_EQ(at(dots[2]), Vec2(1, 1));
    EXPECT_EQ(dots[0]->getComponent<Image>()->color, map->playerColour);
    EXPECT_EQ(dots[2]->getComponent<Image>()->color, map->enemyColour);

    // A unit gone, another off the field's edge: the dots follow, clamped to the map.
    world.destroy(b);
    enemy.transform().setPosition({400, 0, -90});
    frames(2);  // the unit is gone at the end of the frame
    ASSERT_EQ(shownDots().size(), 2u);
    // With b gone the enemy is second. Its x of 400 is cut to 1 and its z of -90 to 0.
    EXPECT_EQ(at(shownDots()[1]), Vec2(1, 0));
    EXPECT_EQ(map->dotsShown(), 2u);
}

TEST_F(Minimap, TheFrameShowsThePartOfTheFieldInView) {
    GameObject& eye = world.createObject("Main Camera");
    eye.setTag("MainCamera");
    Camera& camera = eye.addComponent<Camera>();
    camera.fieldOfView = 50;
    eye.transform().setPosition({-40, 30, -40});
    eye.transform().setRotation(Quat(glm::radians(Vec3(35, 0, 0))));
    frames(1);
    GameObject* frame = nullptr;
    for (Transform* t : map->gameObject().transform().children()) {
        if (t->gameObject().name() == "View frame")
            frame = &t->gameObject();
    }
    // The pointer is used again after the camera turns, so the map has to hide this object rather
    // than destroy it.
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->activeSelf());
    const RectTransform* rt = frame->getComponent<RectTransform>();
    // The camera stands at x = -40 looking along +z: the view is centred there on the map.
    EXPECT_NEAR((rt->anchorMin.x + rt->anchorMax.x) / 2, 0.3f, 1e-3f);
    EXPECT_LT(rt->anchorMin.x, 0.3f);
    EXPECT_GT(rt->anchorMax.x, 0.3f);

    // Looking up at the sky there is no ground in view, and no frame.
    eye.transform().setRotation(Quat(glm::radians(Vec3(-30, 0, 0))));
    frames(1);
    EXPECT_FALSE(frame->activeSelf());
}

}  // namespace
}  // namespace sl::test

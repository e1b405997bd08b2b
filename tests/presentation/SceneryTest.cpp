/*
 * Checks the helpers and components behind the scenery: colour functions, the published scenery
 * root, the animation starter, the enemy house sign and the name tables of two enumerations. Most
 * tests configure a component through make and read its effect without stepping a frame, because
 * the work is done during set-up. The sign takes its picture from a static field of GameModel,
 * which the test has to clear again.
 */
#include <cmath>

#include <glm/common.hpp>

#include "PresentationFixture.h"
#include "engine/Animator.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "model/GameModel.h"
#include "presentation/BackgroundSceneryTypes.h"
#include "presentation/RoadTypes.h"
#include "presentation/SceneVisuals.h"
#include "presentation/SetAnimatorAnimationSpeed.h"
#include "presentation/SetEnemyHouseGameImage.h"
#include "presentation/Utils.h"

namespace sl::test {
namespace {

using Scenery = PresentationTest;

// Alpha is left out here and in minChannel. For a colour made from HSV the largest channel is the
// value, and the smallest is value * (1 - saturation).
float maxChannel(Color c) {
    return std::max({c.r, c.g, c.b});
}
float minChannel(Color c) {
    return std::min({c.r, c.g, c.b});
}

TEST_F(Scenery, RandomColoursKeepSaturationAndValue) {
    Random random(3);
    for (int i = 0; i < 50; ++i) {
        // Saturation 0.5 at value 0.8 gives a smallest channel of 0.8 * (1 - 0.5) = 0.4, whatever
        // the hue.
        const Color c = Utils::RandomColor(0.5f, 0.8f, random);
        EXPECT_NEAR(maxChannel(c), 0.8f, 1e-4f);
        EXPECT_NEAR(minChannel(c), 0.4f, 1e-4f);
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST_F(Scenery, CharacterColoursRepeatEveryHundredCodes) {
    EXPECT_EQ(Utils::GetColorFromChar(U'A'), Utils::GetColorFromChar(U'A' + 100));
    EXPECT_NE(Utils::GetColorFromChar(U'A'), Utils::GetColorFromChar(U'B'));
    // The hue is the character code modulo 100, divided by 100: 'A' is 65 and gives 0.65, and so
    // does 165.
    const Color c = Utils::GetColorFromChar(U'A');
    EXPECT_EQ(c, math::hsvToRgb(0.65f, 1, 1));
    // Code 100 wraps to hue 0: pure red.
    EXPECT_EQ(Utils::GetColorFromChar(U'd'), Color(1, 0, 0, 1));
}

TEST_F(Scenery, NewestSceneryRootIsPublished) {
    auto& first = make<SceneVisuals>("first");
    EXPECT_EQ(SceneVisuals::Instance.get(), &first);
    // The first root still exists at this point; the later one takes over the static handle all
    // the same.
    auto& second = make<SceneVisuals>("second");
    EXPECT_EQ(SceneVisuals::Instance.get(), &second);
}

TEST_F(Scenery, AnimationStartsInTheNamedStateAtTheSetSpeed) {
    GameObject& mill = world.createObject("mill");
    auto& animator = mill.addComponent<Animator>();
    for (const char* name : {"Idle", "Turn"}) {
        AnimatorState state;
        state.name = name;
        animator.addState(state);
    }
    // The default differs from the configured state, so ending up in "Turn" must be the
    // component's doing.
    animator.setDefaultState("Idle");
    make<SetAnimatorAnimationSpeed>(mill, [&](SetAnimatorAnimationSpeed& s) {
        s._animator = Ref<Animator>(&animator);
        s._animationName = "Turn";
        s._speed = 2.5f;
    });
    EXPECT_TRUE(animator.isInState("Turn"));
    EXPECT_EQ(animator.speed(), 2.5f);
}

TEST_F(Scenery, AnimationStarterWithoutAnimatorReportsIt) {
    // No animator is assigned. Set-up has to report that once and carry on.
    make<SetAnimatorAnimationSpeed>("sign");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Scenery, EnemyHouseSignShowsTheMissionPictureWhenThereIsOne) {
    for (const char* picture : {"", "HouseOrc"}) {
        SCOPED_TRACE(picture);
        GameModel::EnemyHouseSprite = picture;
        GameObject& sign = world.createObject("Sign");
        auto& renderer = sign.addComponent<MeshRenderer>();
        // A known starting material tells a sign that was left alone from one that was given a
        // picture.
        renderer.setMaterial(Material{"Placeholder", Color(1, 1, 1, 1)});
        make<SetEnemyHouseGameImage>(sign, [&](SetEnemyHouseGameImage& s) {
            s._spriteRenderer = Ref<MeshRenderer>(&renderer);
        });
        EXPECT_EQ(renderer.material().name, *picture ? picture : "Placeholder");
    }
    // The field is static and would otherwise carry the picture into later tests.
    GameModel::EnemyHouseSprite.clear();
}

// The names are indexed by the enumerator's number, so adding, removing or moving an enumerator
// without its name breaks a size or a lookup here.
TEST(SceneryKinds, EnumerationsNameEveryValueInOrder) {
    EXPECT_EQ(EnumTraits<BackgroundSceneryTypes>::names.size(), 18u);
    EXPECT_EQ(EnumTraits<BackgroundSceneryTypes>::names[int(BackgroundSceneryTypes::SciFiA)],
              "SciFiA");
    EXPECT_EQ(EnumTraits<RoadTypes>::names.size(), 24u);
    EXPECT_EQ(EnumTraits<RoadTypes>::names[int(RoadTypes::PostApocManyObelisks)],
              "PostApocManyObelisks");
    EXPECT_EQ(EnumTraits<RoadTypes>::names[int(RoadTypes::MythicalTownRoad)], "MythicalTownRoad");
}

}  // namespace
}  // namespace sl::test

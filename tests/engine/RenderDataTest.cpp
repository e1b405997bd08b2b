/*
 * Checks that mesh and light data from templates reach their components, and that loading a scene
 * resets the render settings. Each test gets a fresh world from TestWorld and reads the components
 * directly, with nothing drawn.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Probe.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/RenderSettingsSystem.h"

namespace sl::test {
namespace {

class RenderDataTest : public ::testing::Test, public TestWorld {};

TEST_F(RenderDataTest, TemplateNamesShapesLightsAndMaterials) {
    GameObject* lamp = world.instantiate("Anim/Lamp", Vec3(2, 0, 0));
    ASSERT_NE(lamp, nullptr);
    auto* mesh = lamp->getComponent<MeshRenderer>();
    auto* light = lamp->getComponent<Light>();
    // Stops the test if either component is missing, since both pointers are used below.
    ASSERT_TRUE(mesh && light);
    EXPECT_EQ(mesh->mesh, MeshKind::Capsule);
    EXPECT_EQ(mesh->material(), (Material{"Enemy", Color(1, 0, 0, 1)}));
    EXPECT_EQ(light->lightType, LightType::Point);
    EXPECT_FLOAT_EQ(light->range, 15);
    // The unit capsule's top (0, 1, 0) lands at the object, raised by the offset and scaled.
    const Vec4 top = mesh->localToWorldMatrix() * Vec4(0, 1, 0, 1);
    // Measures the distance between the points, which allows for rounding in the matrix product.
    EXPECT_NEAR(glm::length(Vec3(top) - Vec3(2, 3, 0)), 0, 1e-5);
}

TEST_F(RenderDataTest, UnknownShapeIsALoadError) {
    LogCapture log(world.log());
    EXPECT_EQ(world.instantiate("Anim/BadMesh", Vec3(0)), nullptr);
    EXPECT_TRUE(log.contains("unknown member \"Hexagon\""));
}

TEST_F(RenderDataTest, EachSceneStartsFromDefaultLighting) {
    RenderSettings& settings = world.system<RenderSettingsSystem>().settings();
    // Moves the settings away from their defaults, so the reset can be seen. The reference is read
    // again after the load, so the reset must happen in the same object.
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.ambientLight = Color(0.7f, 0.7f, 0.7f, 1);
    ASSERT_TRUE(world.loadSceneNow("First"));
    EXPECT_FALSE(settings.fog);
    EXPECT_EQ(settings.ambientLight, RenderSettings().ambientLight);
}

}  // namespace
}  // namespace sl::test

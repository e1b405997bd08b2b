/*
 * Loads the unit and effect templates from the assets directory and checks that they carry the
 * children, components and references that the unit code uses. The unit kinds come from the files
 * on disk, so a new file is picked up by itself but also changes the expected total. Other tests
 * load the paths named by the catalogue and compare an enemy knight with a player's one.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/Slider.h"
#include "model/UnitsRegistry.h"

namespace sl::test {
namespace {

using UnitTemplates = UnitsTest;

// The file name without its extension is the kind, which spawn turns back into a template path.
// Directory order is unspecified, so sorting keeps the unit positions the same from run to run.
std::vector<std::string> unitFiles() {
    std::vector<std::string> kinds;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SIEGELINE_ASSETS_DIR) + "/Units")) {
        if (entry.path().extension() == ".json")
            kinds.push_back(entry.path().stem().string());
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

TEST_F(UnitTemplates, EveryUnitLoadsAndCarriesWhatTheUnitNeeds) {
    const auto kinds = unitFiles();
    ASSERT_EQ(kinds.size(), 16u);  // fifteen trainable kinds and the summoned skeleton
    float x = 0;
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        // The step of 10 keeps the units apart, from x 10 for the first to x 160 for the
        // sixteenth.
        Character& unit = spawn(kind, Vec3(x += 10, 0, 0));
        GameObject& o = unit.gameObject();
        EXPECT_EQ(o.tag(), "Knight");
        EXPECT_EQ(unitTypeName(unit.UnitType), kind);
        EXPECT_TRUE(unit.dieParticles);
        ASSERT_NE(o.getComponent<NavAgent>(), nullptr);
        Animator* animator = o.getComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        Transform* bar = o.transform().find("Health/Healthbar");
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->gameObject().getComponent<Slider>(), nullptr);
        EXPECT_NE(o.transform().find("selected object"), nullptr);
        EXPECT_FALSE(o.getComponentsInChildren<MeshRenderer>().empty());
        // Only a wizard needs these references, since it creates skeletons at a spawn point with
        // an effect.
        if (unit.wizard) {
            EXPECT_TRUE(unit.skeleton);
            EXPECT_TRUE(unit.spawnEffect);
            EXPECT_TRUE(unit._skeletonSpawnPos);
        }
    }
    frames(2);  // creation steps
    // Walks the whole world, so the check covers whatever carries a Character by now. Health bar
    // and selection marker must be hidden until something shows them.
    for (GameObject* o : world.objects()) {
        if (Character* unit = o->getComponent<Character>()) {
            EXPECT_FALSE(unit->health->activeSelf()) << o->name();
            EXPECT_FALSE(unit->selectedObject->activeSelf()) << o->name();
            EXPECT_EQ(unit->animators.front()->currentState(), Character::IDLE) << o->name();
        }
    }
    // The streamed message is evaluated only when the check fails, and then errors has a first
    // entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UnitTemplates, CatalogueAndEffectPathsNameTemplates) {
    // Init fills the static catalogue whose prefab paths are added below; the clear at the end
    // leaves it empty when the test finishes.
    UnitsRegistry::Init();
    std::vector<std::string> paths{"Game/Explosion", "Game/EnergyBall", "Game/Arrow",
                                   "Game/CastlePiece", "Game/DieParticles"};
    for (const auto& [kind, info] : UnitsRegistry::UnitsInfo.entries())
        paths.push_back(info.PrefabPath);
    for (const std::string& path : paths)
        EXPECT_NE(world.templates().load(path), nullptr) << path << ": " << errors.back();
    UnitsRegistry::UnitsInfo.clear();
}

TEST_F(UnitTemplates, OpponentUnitsAreRetaggedAndRecoloured) {
    Character& enemy = spawn("UnarmedKnight", Vec3(0), true);
    Character& player = spawn("UnarmedKnight", Vec3(5, 0, 0));
    frames(1);
    EXPECT_EQ(enemy.gameObject().tag(), Character::ENEMY);
    EXPECT_EQ(enemy.attackCastleTag, "Player Castle");
    EXPECT_EQ(player.gameObject().tag(), "Knight");
    ASSERT_FALSE(enemy._renderers.empty());
    // Materials are compared by name: the enemy must wear its _enemyMaterial and the player's
    // knight must not.
    EXPECT_EQ(enemy._renderers.front()->material().name, enemy._enemyMaterial.name);
    EXPECT_NE(player._renderers.front()->material().name, player._enemyMaterial.name);
}

}  // namespace
}  // namespace sl::test

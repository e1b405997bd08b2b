#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/FormationButtonsVisuals.h"
#include "battle/Manager.h"
#include "battle/NotificationUI.h"
#include "campaign/LocationInfo.h"
#include "campaign/TutorialController.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "multiplayer/Mobile.h"
#include "presentation/GameSounds.h"
#include "presentation/PlayerCastleVisuals.h"
#include "production/CharacterManager.h"
#include "production/UnitsSelectUI.h"
#include "support/MakeConfigured.h"

namespace sl::test {

// A world with every game type on the real assets, a fixed 1/60 s frame, the battle model set up
// for a new battle and every scene-wide static at its start value. Unit rows point at a plain
// templated box, so production runs without the unit behaviour.
class ProductionTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 5}};
    World::Scope scope{world};
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    Template unitTemplate{"Test/Unit", {nlohmann::json::parse(R"({
        "name": "Unit", "tag": "Knight", "rotation": [0, 30, 0], "scale": [1, 1.5, 1],
        "components": [{"type": "BoxCollider", "size": [1, 2, 1]}],
        "children": [{"name": "Part", "components": [{"type": "BoxCollider"}]}]})")}};
    Template effectTemplate{"Test/Effect", {nlohmann::json::parse(R"({"name": "Effect"})")}};

    ProductionTest() {
        registerGameTypes(world.types());
        world.time().fixedStep = kFrame;
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Error ? errors : infos).emplace_back(text);
        });
        GameModel::InitGame();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    template <class T>
    T& make(GameObject& object, const std::function<void(T&)>& configure = {}) {
        return makeConfigured<T>(object, configure);
    }

    TemplateRef ref(const Template& tmpl) { return TemplateRef{tmpl.path(), &tmpl}; }

    // Ten rows priced 10, 20, ... 100, each with its own build time (row 9: the mounted row).
    std::vector<Troop> rows(float buildTime = 1.0f) {
        std::vector<Troop> out(10);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i].deployableTroops = ref(unitTemplate);
            out[i].troopCosts = static_cast<std::int32_t>(10 * (i + 1));
            out[i].buildTime = buildTime;
        }
        return out;
    }

    // The manager as a battle scene has it: the notices it finds by name, a castle gate, and the
    // first frame run so its set-up is done.
    CharacterManager& manager(std::vector<Troop> troops) {
        warning = &world.createObject("gold warning");
        addedGold = &world.createObject("added gold text");
        addedGold->addComponent<Text>();
        GameObject& castle = world.createObject("Castle");
        GameObject& gate = world.createObject("Gate", &castle.transform());
        gate.transform().setPosition(Vec3(-50, 0, 5));
        make<PlayerCastleVisuals>(
            castle, [&](PlayerCastleVisuals& c) { c.GatePosPlayer = ObjectRef(&gate); });
        CharacterManager& m =
            make<CharacterManager>(world.createObject("Manager"), [&](CharacterManager& c) {
                c.troops = std::move(troops);
                c.newUnitEffect = ref(effectTemplate);
            });
        frames(1);
        return m;
    }

    void useMissionRecord(std::int32_t availableUnitTypes) {
        GameModel::LocationInfo = std::make_shared<LocationInfo>("TestLocation", 0, 0, 0, 0, "",
                                                                 availableUnitTypes, 500, true);
    }

    std::size_t playerUnits() const { return GameModel::PlayerTroops->size(); }
    GameObject* playerUnit(std::size_t i) const { return (*GameModel::PlayerTroops)[i].get(); }
    bool warningShown() const { return warning && warning->activeSelf(); }

    GameObject* warning = nullptr;
    GameObject* addedGold = nullptr;
};

}  // namespace sl::test

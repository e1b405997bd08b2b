#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Manager.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/GameSounds.h"
#include "presentation/HUDFPS.h"
#include "presentation/PlayerCastleVisuals.h"
#include "units/Character.h"

namespace sl::test {

// A battle world on the game's own assets: every game type, a fixed 1/60 s frame, an initialised
// battle model and the shared statics at their start values.
class UnitsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 11}};
    World::Scope scope{world};
    std::vector<std::string> errors;
    std::vector<std::string> lines;

    UnitsTest() {
        registerGameTypes(world.types());
        world.time().fixedStep = kFrame;
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Error ? errors : lines).emplace_back(text);
        });
        GameModel::InitGame();
    }

    // A unit of `kind` created and registered as a producer does; it stands still unless told
    // otherwise (speed 0), so distances stay as placed.
    Character& spawn(const std::string& kind, Vec3 position, bool enemy = false,
                     bool still = true) {
        GameObject* unit = world.instantiate("Units/" + kind, position);
        EXPECT_NE(unit, nullptr) << kind << ": " << world.templates().lastError();
        Character* character = unit->getComponent<Character>();
        if (enemy)
            character->SetIsEnemy();
        if (still)
            unit->getComponent<NavAgent>()->setSpeed(0);
        if (enemy) {
            GameModel::AddEnemyTroop(&unit->transform());
        } else {
            GameModel::AddPlayerTroop(&unit->transform());
        }
        return *character;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    // Marker objects for both castles' defence points.
    void castles(Vec3 playerDefence, Vec3 enemyDefence) {
        GameObject& p = world.createObject("Player castle");
        GameObject& pd = world.createObject("Defence", &p.transform());
        pd.transform().setPosition(playerDefence);
        p.addComponent<PlayerCastleVisuals>().DefensePosPlayer = ObjectRef(&pd);
        GameObject& e = world.createObject("Enemy castle");
        GameObject& ed = world.createObject("Defence", &e.transform());
        ed.transform().setPosition(enemyDefence);
        e.addComponent<EnemyCastleVisuals>().DefensePosOpponent = ObjectRef(&ed);
    }

    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

}  // namespace sl::test

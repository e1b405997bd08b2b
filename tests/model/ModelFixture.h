#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "model/UnitsRegistry.h"

namespace sl::test {

// A world with every game type, a memory-only preference store and the model at program start.
class ModelTest : public ::testing::Test {
protected:
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 7}};
    World::Scope scope{world};
    std::vector<std::string> errors;
    std::vector<std::string> infos;

    ModelTest() {
        registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Error ? errors : infos).emplace_back(text);
        });
    }
};

}  // namespace sl::test

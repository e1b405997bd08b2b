/*
 * Gives presentation tests a fresh world per test, a way to step it by whole frames and a short
 * way to create configured components. Error messages from the world's log are collected in a
 * list, so a test can check both that a fault was reported and that nothing else was.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/GameTypes.h"
#include "support/MakeConfigured.h"

namespace sl::test {

// A world with every game type on the real assets and a fixed 1/60 s frame.
class PresentationTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 11}};
    // Declared after the world it refers to, so it is built later and torn down earlier.
    World::Scope scope{world};
    std::vector<std::string> errors;

    PresentationTest() {
        registerGameTypes(world.types());
        world.time().fixedStep = kFrame;
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error)
                errors.emplace_back(text);
        });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }

    // Tests read results straight after this returns, with no frame in between, so the
    // configuration has to be applied before the component's set-up uses it.
    template <class T>
    T& make(GameObject& object, const std::function<void(T&)>& configure = {}) {
        return makeConfigured<T>(object, configure);
    }
    template <class T>
    T& make(const std::string& name, const std::function<void(T&)>& configure = {}) {
        return make<T>(world.createObject(name), configure);
    }
};

// The tolerance applies to each axis separately, not to the distance between the points.
inline void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace sl::test

/*
 * Builds a world in its constructor from the Skirmish scene, a sun, an aimed camera and a grid of
 * units, then steps it once, so a benchmark starts from a populated field.
 */
#pragma once

// A field of units for the frame benchmarks, half of them enemies, all in front of the main
// camera: the desktop window's (bench/window.cpp) and the web page's (bench/web/field.cpp).

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/GameTypes.h"

namespace sl::bench {

struct UnitField {
    static constexpr const char* kKinds[] = {"Units/UnarmedKnight", "Units/ShieldKnight",
                                             "Units/Archer",        "Units/Goblin",
                                             "Units/Giant",         "Units/Wizard"};

    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 1}};
    // Declared after world, since members are built in order and destroyed in reverse: the scope
    // closes before its world goes.
    World::Scope scope{world};

    explicit UnitField(int units) {
        registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
        world.screen() = Screen{1280, 720, 96};
        world.loadSceneNow("Skirmish");
        GameObject& sun = world.createObject("Sun");
        sun.transform().setEulerAngles({50, -30, 0});
        sun.addComponent<Light>().intensity = 1.1f;
        if (GameObject* cam = world.find("Main Camera")) {
            cam->transform().setPosition({0, 62, -78});
            cam->transform().setEulerAngles({38, 0, 0});
        }
        // At 50 columns x runs from -44 to 44.2; 2001 units take 21 rows of 100 instead of 41 of
        // 50.
        const int columns = units > 2000 ? 100 : 50;
        for (int i = 0; i < units; ++i) {
            const float x =
                -0.88f * static_cast<float>(columns) + 1.8f * static_cast<float>(i % columns);
            const float z = -34.0f + 1.8f * static_cast<float>(i / columns);
            // Whole rows alternate sides: at 50 columns unit 49 is the player's and unit 50 an
            // enemy, so the sides match only with full rows, even in number.
            const bool enemy = (i / columns) % 2 == 1;
            GameObject* unit = world.instantiate(kKinds[i % 6], Vec3(x, 0, z),
                                                 math::euler(Vec3(0, enemy ? -90.0f : 90.0f, 0)));
            // A null unit leaves its cell empty; the others keep their places, which depend on i
            // alone.
            if (unit && enemy)
                world.callOperation(*unit, "SetIsEnemy");
        }
        world.step(0);
    }
};

}  // namespace sl::bench

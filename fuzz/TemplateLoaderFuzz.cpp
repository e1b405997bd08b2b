// The template and scene loader on any input: a scene when it has an "objects" key anywhere, else
// a template. Whatever loads is also built into the world, with every game type known, and run
// for a frame.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "NestingMutator.h"
#include "ScratchFolder.h"
#include "engine/World.h"
#include "game/GameTypes.h"

namespace {

struct Harness {
    sl::fuzz::ScratchFolder folder{"templates"};
    sl::World world{sl::WorldOptions{folder.path().string(), 1}};
    sl::World::Scope scope{world};
    Harness() {
        sl::registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* harness = new Harness();
    sl::World& world = harness->world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool scene = input.find("\"objects\"") != std::string_view::npos;
    static const uint8_t kEmpty[] = "{\"objects\": []}";
    harness->folder.clear();
    harness->folder.write("scenes/Empty.json", kEmpty, sizeof kEmpty - 1);
    harness->folder.write(scene ? "scenes/Input.json" : "Fuzz/Input.json", data, size);
    world.templates().setAssetsDir(harness->folder.path().string());
    if (scene) {
        if (world.loadSceneNow("Input"))
            world.step(0);
    } else if (world.instantiate("Fuzz/Input", sl::Vec3(0))) {
        world.step(0);
    }
    world.loadSceneNow("Empty");
    return 0;
}

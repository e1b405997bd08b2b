// Headless skirmish: the two armies of scenes/Skirmish fight until one side is gone (or two
// minutes pass), then the survivors are listed. Arguments: [seed] [Literal|Indexed|Checked].
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameModel.h"
#include "presentation/HUDFPS.h"
#include "units/Character.h"
#include "units/TargetSearchSystem.h"

namespace {

// Counts references whose object still lives; entries of dead units may remain in the list and add
// 0. The optional must hold a list, because it is dereferenced without a test.
std::size_t alive(const std::optional<sl::GameModel::TroopList>& list) {
    std::size_t n = 0;
    for (const sl::ObjectRef& o : *list)
        n += o.alive();
    return n;
}

// Dead references and objects without a Character are passed over. The map sorts by type name, so
// the output order does not depend on the order of the list.
void listSurvivors(const char* side, const sl::GameModel::TroopList& list) {
    std::map<std::string, int> kinds;
    for (const sl::ObjectRef& o : list) {
        if (const sl::Character* unit = o ? o->getComponent<sl::Character>() : nullptr)
            ++kinds[std::string(sl::unitTypeName(unit->UnitType))];
    }
    std::printf("%s:", side);
    if (kinds.empty())
        std::printf(" none");
    for (const auto& [kind, count] : kinds)
        std::printf(" %d %s", count, kind.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 1;
    // Optional second argument: how units find targets (Literal, Indexed, Checked).
    sl::TargetSearch search = sl::TargetSearch::Indexed;
    if (argc > 2) {
        const auto& names = sl::EnumTraits<sl::TargetSearch>::names;
        const auto it = std::find(names.begin(), names.end(), std::string_view(argv[2]));
        if (it == names.end()) {
            std::fprintf(stderr, "unknown target search \"%s\" (Literal, Indexed or Checked)\n",
                         argv[2]);
            return 2;
        }
        // The position of the name becomes the enum value, which holds only while names lists the
        // values in order, starting from 0.
        search = static_cast<sl::TargetSearch>(it - names.begin());
    }
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, seed});
    sl::World::Scope scope(world);
    world.system<sl::TargetSearchSystem>().setMode(search);
    sl::registerGameTypes(world.types());
    world.log().setStderrLevel(sl::LogLevel::Warning);
    world.time().fixedStep = 1.0f / 60.0f;
    // No frame-rate meter runs headless; count the device as smooth so wizards summon.
    sl::HUDFPS::fps = 60;

    sl::GameModel::InitGame();
    if (!world.loadSceneNow("Skirmish"))
        return 1;
    for (sl::Character* unit : world.findObjectsOfType<sl::Character>()) {
        // The side comes from the name of the parent object alone: units under "Red army" become
        // enemies and all others count as Blue. Each unit in the scene therefore needs a parent.
        const bool red = unit->transform().parent()->gameObject().name() == "Red army";
        if (red) {
            unit->SetIsEnemy();
            sl::GameModel::AddEnemyTroop(&unit->transform());
        } else {
            sl::GameModel::AddPlayerTroop(&unit->transform());
        }
    }
    std::printf("Blue %zu against Red %zu\n", alive(sl::GameModel::PlayerAllUnits),
                alive(sl::GameModel::EnemyAllUnits));

    bool ordered = false;
    while (world.time().time < 120) {
        world.step(0);
        // Both sides get the order once, between the same two steps, so neither starts a step
        // ahead. If the clock moves 1/60 s a step, this happens after step 14, at about 0.233 s.
        if (!ordered && world.time().time >= 0.22) {
            sl::GameModel::OnPlayerSelectAttackInvoke();
            sl::GameModel::OnOpponentSelectAttackInvoke();
            ordered = true;
        }
        // Tested only once the order is out. A side that is empty from the start ends the run
        // right after that, and otherwise the 120 second limit applies.
        if (ordered &&
            (alive(sl::GameModel::PlayerAllUnits) == 0 || alive(sl::GameModel::EnemyAllUnits) == 0))
            break;
    }
    std::printf("After %.1f s\n", world.time().time);
    listSurvivors("Blue", *sl::GameModel::PlayerAllUnits);
    listSurvivors("Red", *sl::GameModel::EnemyAllUnits);
    return 0;
}

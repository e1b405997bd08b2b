/*
 * Fills the world's unit catalogue from a fixed table of template path, price and build time in
 * seconds.
 */
#include "model/UnitsRegistry.h"

namespace sl {

void UnitsRegistry::Init() {
    // Has to come first: it empties the catalogue and marks it built, so a repeated Init starts
    // over.
    UnitsInfo.rebuild();
    // Random and Skeleton get no row here, so indexing the catalogue with either throws while find
    // returns nullptr. This row reads: cost 45, six seconds to build.
    UnitsInfo.add(UnitTypes::GoldMiner, UnitInfo("Units/GoldMiner", 45, 6));
    UnitsInfo.add(UnitTypes::UnarmedKnight, UnitInfo("Units/UnarmedKnight", 30, 6));
    UnitsInfo.add(UnitTypes::Archer, UnitInfo("Units/Archer", 70, 7));
    UnitsInfo.add(UnitTypes::Giant, UnitInfo("Units/Giant", 120, 7));
    UnitsInfo.add(UnitTypes::Goblin, UnitInfo("Units/Goblin", 20, 8));
    UnitsInfo.add(UnitTypes::Bot, UnitInfo("Units/Bot", 300, 9));
    UnitsInfo.add(UnitTypes::Wizard, UnitInfo("Units/Wizard", 100, 11));
    UnitsInfo.add(UnitTypes::ShieldKnight, UnitInfo("Units/ShieldKnight", 80, 12));
    UnitsInfo.add(UnitTypes::Cavalry, UnitInfo("Units/Cavalry", 150, 9));
    UnitsInfo.add(UnitTypes::GoblinCavalry, UnitInfo("Units/GoblinCavalry", 180, 11));
    UnitsInfo.add(UnitTypes::EnemyViking, UnitInfo("Units/EnemyViking", 30, 6));
    UnitsInfo.add(UnitTypes::GoldMinerAlien, UnitInfo("Units/GoldMinerAlien", 45, 6));
    UnitsInfo.add(UnitTypes::BotAlien, UnitInfo("Units/BotAlien", 300, 9));
    UnitsInfo.add(UnitTypes::GoblinAlien, UnitInfo("Units/GoblinAlien", 20, 8));
    UnitsInfo.add(UnitTypes::GiantAlien, UnitInfo("Units/GiantAlien", 120, 7));
}

}  // namespace sl

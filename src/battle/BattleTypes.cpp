#include "battle/BattleTypes.h"

#include "battle/Manager.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerBattleTypes(TypeRegistry& types) {
    types.add<Manager>();
}

}  // namespace sl

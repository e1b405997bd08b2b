#pragma once

namespace sl {

class TypeRegistry;

// Battle flow, castle-battle manager, controls and dialogs.
void registerBattleTypes(TypeRegistry& types);

}  // namespace sl

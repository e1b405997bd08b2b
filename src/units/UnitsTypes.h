#pragma once

namespace sl {

class TypeRegistry;

// Units, castles, projectiles and summons.
void registerUnitsTypes(TypeRegistry& types);

}  // namespace sl

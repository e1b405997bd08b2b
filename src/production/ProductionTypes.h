#pragma once

namespace sl {

class TypeRegistry;

// The player's production manager and the production widgets.
void registerProductionTypes(TypeRegistry& types);

}  // namespace sl

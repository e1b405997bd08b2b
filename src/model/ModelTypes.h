#pragma once

namespace sl {

class TypeRegistry;

// The battle model's behaviours.
void registerModelTypes(TypeRegistry& types);

}  // namespace sl

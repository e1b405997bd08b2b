#pragma once

namespace sl {

class TypeRegistry;

// Registers the behaviours of the platform services.
void registerPlatformTypes(TypeRegistry& types);

}  // namespace sl

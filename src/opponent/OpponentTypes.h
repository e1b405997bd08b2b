/*
 * Declares the registration call for the opponent types; a forward declaration of the registry is
 * enough here.
 */
#pragma once

namespace sl {

class TypeRegistry;

void registerOpponentTypes(TypeRegistry& types);

}  // namespace sl

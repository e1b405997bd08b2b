/*
 * Gives each argument kind the word that NetClass::signature() puts in its text. Peers compare
 * those signatures, so changing a word here makes them differ from a peer that still uses the old
 * one.
 */
#include "net/NetArg.h"

namespace sl {

std::string_view netArgKindName(NetArgKind kind) {
    switch (kind) {
        case NetArgKind::Float:
            return "float";
        case NetArgKind::Int:
            return "int";
        case NetArgKind::UInt:
            return "uint";
        case NetArgKind::Bool:
            return "bool";
        case NetArgKind::String:
            return "string";
        case NetArgKind::Vec3:
            return "position";
        case NetArgKind::Quat:
            return "rotation";
        case NetArgKind::Color:
            return "colour";
        case NetArgKind::Object:
            return "object";
        case NetArgKind::Id:
            return "netid";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace sl

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

// Unit kinds; data files name them by member name.
enum class UnitTypes : std::int32_t {
    GoldMiner,
    UnarmedKnight,
    Archer,
    Giant,
    Goblin,
    Bot,
    Wizard,
    ShieldKnight,
    Cavalry,
    GoblinCavalry,
    EnemyViking,
    GoldMinerAlien,
    BotAlien,
    GoblinAlien,
    GiantAlien,
    Random,    // resolved to a concrete kind before any lookup
    Skeleton,  // only ever summoned
};

template <>
struct EnumTraits<UnitTypes> {
    static constexpr std::array<std::string_view, 17> names{
        "GoldMiner",   "UnarmedKnight",  "Archer",       "Giant",       "Goblin",
        "Bot",         "Wizard",         "ShieldKnight", "Cavalry",     "GoblinCavalry",
        "EnemyViking", "GoldMinerAlien", "BotAlien",     "GoblinAlien", "GiantAlien",
        "Random",      "Skeleton"};
};

inline std::string_view unitTypeName(UnitTypes kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < EnumTraits<UnitTypes>::names.size() ? EnumTraits<UnitTypes>::names[index]
                                                       : std::string_view("?");
}

}  // namespace sl

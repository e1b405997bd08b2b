/*
 * Defines the two side-wide orders and their text names, listed in the order of the enumerators'
 * values.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

// A side-wide order.
enum class TacticTypes : std::int32_t { Defend = 0, Attack = 1 };

template <>
struct EnumTraits<TacticTypes> {
    static constexpr std::array<std::string_view, 2> names{"Defend", "Attack"};
};

}  // namespace sl

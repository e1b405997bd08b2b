#pragma once

#include <array>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

// How units and energy balls find their targets. Every mode makes the same choices; they differ
// only in cost.
enum class TargetSearch {
    Literal,  // walk the whole opposing list, as the rules read
    Indexed,  // ask a per-frame grid of the opposing units
    Checked,  // both; the walk decides and any disagreement is logged as an error
};

template <>
struct EnumTraits<TargetSearch> {
    static constexpr std::array<std::string_view, 3> names{"Literal", "Indexed", "Checked"};
};

}  // namespace sl

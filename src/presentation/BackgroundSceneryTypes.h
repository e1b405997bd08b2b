/*
 * Defines the backdrop kinds and a parallel table of their names, matched purely by position.
 */
#pragma once

#include <array>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

// Kinds of backdrop a battle scene can be dressed with.
enum class BackgroundSceneryTypes {
    // Values count up from 0 in this order, so inserting or moving an entry renumbers those after
    // it. Empty, for instance, is 3.
    Buildings,
    Trees,
    Cliffs,
    Empty,
    SpaceBuildings,
    City,
    GrassHills,
    Port,
    Industrial,
    MythicalWheatField,
    MythicalCornField,
    MythicalTown,
    SciFi,
    SciFi2,
    SciFi3,
    PostApoc1,
    PostApoc2,
    // The last value is 17, hence the 18 entries in the name table.
    SciFiA,
};

template <>
struct EnumTraits<BackgroundSceneryTypes> {
    // Must follow the enum's order: SciFi is 12, and names[12] is "SciFi". A 19th name would not
    // compile, but with fewer than 18 the tail is filled with empty views, so the compiler does
    // not report a forgotten name.
    static constexpr std::array<std::string_view, 18> names{"Buildings",
                                                            "Trees",
                                                            "Cliffs",
                                                            "Empty",
                                                            "SpaceBuildings",
                                                            "City",
                                                            "GrassHills",
                                                            "Port",
                                                            "Industrial",
                                                            "MythicalWheatField",
                                                            "MythicalCornField",
                                                            "MythicalTown",
                                                            "SciFi",
                                                            "SciFi2",
                                                            "SciFi3",
                                                            "PostApoc1",
                                                            "PostApoc2",
                                                            "SciFiA"};
};

}  // namespace sl

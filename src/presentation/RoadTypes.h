/*
 * Defines the road kinds and the text name of each one. The enum and the name table are two
 * separate lists tied together only by their order, so an edit to one needs the same edit to the
 * other.
 */
#pragma once

#include <array>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

// Kinds of road dressing along the battlefield.
enum class RoadTypes {
    // Values count up from 0 without gaps, so SciFi is 16 and the last kind is 23. A kind inserted
    // in the middle shifts all later values; one added at the end leaves them alone.
    Empty,
    Normal,
    ManyCars,
    ManyCarsNBarricades,
    SpaceManyCars,
    Forest,
    Test,
    ManyCarsNDumpsters,
    Port,
    CityPark,
    Industrial,
    MythicalWheatFieldRoad,
    MythicalCornFieldRoad,
    MythicalTownRoad,
    ManyCarsNPostBoxes,
    ManyCarsNObelisks,
    SciFi,
    PostApoc,
    PostApoc2,
    PostApoc3,
    PostApocObelisks,
    SciFi2,
    SciFiCars,
    PostApocManyObelisks,
};

// Each name sits at the index of its enumerator's value: Forest is 5 and names[5] is "Forest".
// Swapping two entries in one list would still compile but give both kinds the wrong name.
template <>
struct EnumTraits<RoadTypes> {
    // The size is written out and must grow with the enum. A name too many does not compile, but a
    // name too few leaves an empty one at the end without an error.
    static constexpr std::array<std::string_view, 24> names{"Empty",
                                                            "Normal",
                                                            "ManyCars",
                                                            "ManyCarsNBarricades",
                                                            "SpaceManyCars",
                                                            "Forest",
                                                            "Test",
                                                            "ManyCarsNDumpsters",
                                                            "Port",
                                                            "CityPark",
                                                            "Industrial",
                                                            "MythicalWheatFieldRoad",
                                                            "MythicalCornFieldRoad",
                                                            "MythicalTownRoad",
                                                            "ManyCarsNPostBoxes",
                                                            "ManyCarsNObelisks",
                                                            "SciFi",
                                                            "PostApoc",
                                                            "PostApoc2",
                                                            "PostApoc3",
                                                            "PostApocObelisks",
                                                            "SciFi2",
                                                            "SciFiCars",
                                                            "PostApocManyObelisks"};
};

}  // namespace sl

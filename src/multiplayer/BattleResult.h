#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace sl {

// What the result panel of a two-player battle shows to one player, from the values the host
// sends once a castle has fallen.
class BattleResult {
public:
    static constexpr const char* kVictory = "VICTORY";
    static constexpr const char* kDefeat = "DEFEAT";
    static inline const Color kVictoryColor{0, 0.7f, 0.8f, 0.95f};
    static inline const Color kDefeatColor{0.9f, 0.2f, 0.2f, 0.95f};

    enum class Outcome { Undecided, Victory, Defeat };

    // A player whose own castle fell lost, also when both fell; one whose opponent's fell won.
    static Outcome outcome(bool host, float player1Castle, float player2Castle);
    // Kills the player made and suffered: for the host player1kills / player2kills.
    static std::int32_t killedEnemies(bool host, std::int32_t player1kills,
                                      std::int32_t player2kills);
    static std::int32_t killedAllies(bool host, std::int32_t player1kills,
                                     std::int32_t player2kills);
    // One decimal and "s": 83.44 reads "83.4s", 7 reads "7.0s".
    static std::string durationText(float seconds);
    // A castle strength cut to a whole number: 1234.9 reads "1234".
    static std::string strengthText(float strength);
    // The kill-list line for a lost unit of this kind: "ENEMY KNIGHT KILLED".
    static std::string killLine(const std::string& unitType);
    // Numbers as the buttons write them, in the shortest general form: 25, 2.5.
    static std::string shortNumber(float v);
};

}  // namespace sl

/*
 * Turns the battle's closing values into one player's outcome and texts, with host choosing which
 * of the player 1 and player 2 values are the viewer's own.
 */
#include "multiplayer/BattleResult.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace sl {

BattleResult::Outcome BattleResult::outcome(bool host, float player1Castle, float player2Castle) {
    const float own = host ? player1Castle : player2Castle;
    const float other = host ? player2Castle : player1Castle;
    if (own <= 0)
        return Outcome::Defeat;
    if (other <= 0)
        return Outcome::Victory;
    return Outcome::Undecided;
}

std::int32_t BattleResult::killedEnemies(bool host, std::int32_t player1kills,
                                         std::int32_t player2kills) {
    return host ? player1kills : player2kills;
}

std::int32_t BattleResult::killedAllies(bool host, std::int32_t player1kills,
                                        std::int32_t player2kills) {
    return host ? player2kills : player1kills;
}

std::string BattleResult::durationText(float seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(seconds));
    return std::string(buf) + "s";
}

std::string BattleResult::strengthText(float strength) {
    // NaN and infinity have no whole-number value and casting them would be undefined, so they
    // read "0".
    if (!std::isfinite(strength))
        return "0";
    return std::to_string(static_cast<long long>(std::trunc(strength)));
}

std::string BattleResult::killLine(const std::string& unitType) {
    std::string upper = unitType;
    // toupper accepts unsigned char values or EOF, so a negative char has to be converted first.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "ENEMY " + upper + " KILLED";
}

std::string BattleResult::shortNumber(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 2.50 reads "2.5", but 1000000
    // reads "1e+06".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace sl

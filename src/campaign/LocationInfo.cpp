/*
 * Fills in a location record and reads and writes its progress in the preferences of the current
 * world. The scenery, gold and text have no setters, while completion is fetched from the store at
 * each call, so one record can answer differently as the current world changes. Without a current
 * world no location counts as completed and nothing is written.
 */
#include "campaign/LocationInfo.h"

#include <utility>

#include "engine/World.h"
#include "platform/AnalyticsIntegration.h"

namespace sl {

// With nine arguments the opponent starts with kDefaultOpponentStartGold, which is 100. The
// strings are moved on to the full constructor.
LocationInfo::LocationInfo(std::string prefsUniqueName, std::int32_t backgroundIndex,
                           std::int32_t playerCastleIndex, std::int32_t opponentCastleIndex,
                           std::int32_t starsToUnlock, std::string missionText,
                           std::int32_t playerAvailableUnitTypes, std::int32_t playerStartGold,
                           bool showUnitActionsDarkBackground)
    : LocationInfo(std::move(prefsUniqueName), backgroundIndex, playerCastleIndex,
                   opponentCastleIndex, starsToUnlock, std::move(missionText),
                   playerAvailableUnitTypes, playerStartGold, showUnitActionsDarkBackground,
                   kDefaultOpponentStartGold) {}

LocationInfo::LocationInfo(std::string prefsUniqueName, std::int32_t backgroundIndex,
                           std::int32_t playerCastleIndex, std::int32_t opponentCastleIndex,
                           std::int32_t starsToUnlock, std::string missionText,
                           std::int32_t playerAvailableUnitTypes, std::int32_t playerStartGold,
                           bool showUnitActionsDarkBackground, std::int32_t opponentStartGold)
    : _backgroundIndex(backgroundIndex),
      _playerCastleIndex(playerCastleIndex),
      _opponentCastleIndex(opponentCastleIndex),
      _starsToUnlock(starsToUnlock),
      _uniquePrefsName(std::move(prefsUniqueName)),
      _missionText(std::move(missionText)),
      _playerAvailableUnitTypes(playerAvailableUnitTypes),
      _playerStartGold(playerStartGold),
      _showUnitActionsDarkBackground(showUnitActionsDarkBackground),
      _opponentStartGold(opponentStartGold) {}

bool LocationInfo::IsCompleted() const {
    World* world = World::current();
    return world && world->prefs().getInt(completeKey(), 0) == 1;
}

// Clearing writes 0 rather than removing the key; IsCompleted reads a stored 0 and a missing key
// alike as false.
void LocationInfo::setIsCompleted(bool completed) {
    if (World* world = World::current())
        world->prefs().setInt(completeKey(), completed ? 1 : 0);
}

void LocationInfo::OnLogLevelComplete() {
    World* world = World::current();
    // Without a world there is nowhere to keep the flag, so no event is sent either.
    if (!world || world->prefs().getInt(logCompleteKey(), 0) == 1)
        return;
    // The flag is separate from completion, so clearing completion and winning again sends no
    // second event.
    AnalyticsIntegration::LogEvent("Completed " + _uniquePrefsName);
    world->prefs().setInt(logCompleteKey(), 1);
}

}  // namespace sl

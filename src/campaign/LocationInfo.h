#pragma once

#include <cstdint>
#include <string>

namespace sl {

// The record of one campaign location: its scenery and castle looks, starting gold, how many
// unit kinds the player may train, the mission text, and its completion, kept in the preferences
// store of the current world.
class LocationInfo {
public:
    static constexpr const char* COMPLETE = "COMPLETE";
    static constexpr const char* LOG_COMPLETE = "LOG_COMPLETE";
    static constexpr std::int32_t kDefaultOpponentStartGold = 100;

    LocationInfo(std::string prefsUniqueName, std::int32_t backgroundIndex,
                 std::int32_t playerCastleIndex, std::int32_t opponentCastleIndex,
                 std::int32_t starsToUnlock, std::string missionText,
                 std::int32_t playerAvailableUnitTypes, std::int32_t playerStartGold,
                 bool showUnitActionsDarkBackground);
    LocationInfo(std::string prefsUniqueName, std::int32_t backgroundIndex,
                 std::int32_t playerCastleIndex, std::int32_t opponentCastleIndex,
                 std::int32_t starsToUnlock, std::string missionText,
                 std::int32_t playerAvailableUnitTypes, std::int32_t playerStartGold,
                 bool showUnitActionsDarkBackground, std::int32_t opponentStartGold);

    std::int32_t BackgroundIndex() const { return _backgroundIndex; }
    std::int32_t PlayerCastleIndex() const { return _playerCastleIndex; }
    std::int32_t OpponentCastleIndex() const { return _opponentCastleIndex; }
    std::int32_t StarsToUnlock() const { return _starsToUnlock; }
    const std::string& MissionText() const { return _missionText; }
    std::int32_t PlayerAvailableUnitTypes() const { return _playerAvailableUnitTypes; }
    std::int32_t PlayerStartGold() const { return _playerStartGold; }
    bool ShowUnitActionsDarkBackground() const { return _showUnitActionsDarkBackground; }
    std::int32_t OpponentStartGold() const { return _opponentStartGold; }

    // Kept under the location key + "COMPLETE"; true only for a stored 1.
    bool IsCompleted() const;
    void setIsCompleted(bool completed);

    // Sends "Completed " + the location key to analytics the first time on this device.
    void OnLogLevelComplete();

    // The location key ("0_3"); the stem of its preferences keys.
    const std::string& prefsUniqueName() const { return _uniquePrefsName; }
    // The preferences keys of this location.
    std::string completeKey() const { return _uniquePrefsName + COMPLETE; }
    std::string logCompleteKey() const { return LOG_COMPLETE + _uniquePrefsName; }

private:
    std::int32_t _backgroundIndex;
    std::int32_t _playerCastleIndex;
    std::int32_t _opponentCastleIndex;
    std::int32_t _starsToUnlock;
    std::string _uniquePrefsName;
    std::string _missionText;
    std::int32_t _playerAvailableUnitTypes;
    std::int32_t _playerStartGold;
    bool _showUnitActionsDarkBackground;
    std::int32_t _opponentStartGold;
};

}  // namespace sl

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "campaign/MapZoneUI.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The campaign map: fills each zone with a button per location ("Mission Z_L"), shows what is won
// and what is locked, says why a locked one cannot be played, shows the zone-unlocked notice once
// per zone, and hands an open location to the castle battle.
class CampaignMap : public Behaviour {
public:
    static constexpr const char* kTypeName = "CampaignMap";
    static void reflect(TypeBuilder<CampaignMap>& t) {
        t.field("_zones", &CampaignMap::_zones)
            .field("_camera", &CampaignMap::_camera)
            .field("_locationButton", &CampaignMap::_locationButton)
            .field("_firstButtonY", &CampaignMap::_firstButtonY)
            .field("_buttonSpacing", &CampaignMap::_buttonSpacing)
            .field("_message", &CampaignMap::_message)
            .field("_notice", &CampaignMap::_notice)
            .field("_noticeText", &CampaignMap::_noticeText)
            .field("_colorWon", &CampaignMap::_colorWon)
            .field("_colorOpen", &CampaignMap::_colorOpen)
            .field("_colorLocked", &CampaignMap::_colorLocked)
            .field("_textWon", &CampaignMap::_textWon)
            .field("_textOpen", &CampaignMap::_textOpen)
            .field("_textLocked", &CampaignMap::_textLocked)
            .field("_textZoneLocked", &CampaignMap::_textZoneLocked)
            .field("_textLocationLocked", &CampaignMap::_textLocationLocked)
            .field("_textZoneUnlocked", &CampaignMap::_textZoneUnlocked)
            .field("_textContentMissing", &CampaignMap::_textContentMissing);
        t.op("PressMission", &CampaignMap::PressMission)
            .op("PressLockedZone", &CampaignMap::PressLockedZone)
            .op("OnZoneNoticeOk", &CampaignMap::OnZoneNoticeOk);
    }

    std::vector<Ref<MapZoneUI>> _zones;
    Ref<Camera> _camera;
    std::string _locationButton = "Map/LocationButton";
    float _firstButtonY = 0;
    float _buttonSpacing = 70;
    Ref<Text> _message;
    ObjectRef _notice;
    Ref<Text> _noticeText;
    Color _colorWon{0.75f, 0.6f, 0.15f, 1};
    Color _colorOpen{0.2f, 0.45f, 0.75f, 1};
    Color _colorLocked{0.3f, 0.3f, 0.33f, 1};
    // In the texts, {zone} is a zone's name, {previous} the zone before it, {mission} a location
    // key and {stars} the stars still needed.
    std::string _textWon = "Won";
    std::string _textOpen = "Play";
    std::string _textLocked = "Locked: {stars} more";
    std::string _textZoneLocked = "{zone} is locked: win {stars} more in {previous}.";
    std::string _textLocationLocked = "Mission {mission} is locked: win {stars} more in {zone}.";
    std::string _textZoneUnlocked = "{zone} is open! New missions await.";
    // Shown instead of the mission buttons when their template cannot be read.
    std::string _textContentMissing =
        "Some of the game's files are missing or damaged: the missions cannot be shown.";

    // "Z_L": plays that location, or says why it is locked.
    void PressMission(const std::string& key);
    void PressLockedZone(std::int32_t zone);
    void OnZoneNoticeOk();

    // Zones whose unlocked notice is still to come, the one on screen first.
    const std::vector<std::int32_t>& pendingNotices() const { return _pendingNotices; }

    void start() override;

private:
    void showZone(MapZoneUI& zone);
    // False when no button can be made (its template is broken), which has been said.
    bool addLocationButton(MapZoneUI& zone, std::int32_t location);
    void say(const std::string& text);
    void showNextNotice();
    bool noticeOpen() const;
    std::string zoneLockedText(std::int32_t zone) const;

    std::vector<std::int32_t> _pendingNotices;
    bool _buttonsMissing = false;
};

}  // namespace sl

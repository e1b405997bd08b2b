/*
 * Turns the campaign registry into the buttons, texts and notices of the map screen. On start it
 * fills the zones, then queues a notice for each newly opened zone and shows them one at a time. A
 * press on a mission button comes back as a "Z_L" key, is checked against the locks again, and
 * either puts a reason in the message text or stores the selection and loads the battle scene.
 * Progress is read from LocationMissionRegistry when needed; the map itself remembers the notice
 * queue and whether the button template failed to load.
 */
#include "campaign/CampaignMap.h"

#include <algorithm>
#include <exception>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"

namespace sl {

namespace {

// The search resumes after the inserted value, so a value that contains the field itself cannot
// loop forever: after a two-character value put in at 5 it goes on from 7.
void replaceAll(std::string& text, std::string_view field, const std::string& value) {
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
}

// The texts' fields; an unused one is left empty.
struct Fill {
    std::string zone;
    std::string previous;
    std::string mission;
    // Unlike the strings, an unset count is written out, as "0".
    std::int32_t stars = 0;
    Fill& inZone(std::string value) {
        zone = std::move(value);
        return *this;
    }
    Fill& after(std::string value) {
        previous = std::move(value);
        return *this;
    }
    Fill& of(std::string value) {
        mission = std::move(value);
        return *this;
    }
    Fill& needing(std::int32_t value) {
        stars = value;
        return *this;
    }
};

std::string fill(std::string text, const Fill& f) {
    replaceAll(text, "{zone}", f.zone);
    replaceAll(text, "{previous}", f.previous);
    replaceAll(text, "{mission}", f.mission);
    replaceAll(text, "{stars}", std::to_string(f.stars));
    return text;
}

// Empty for an index outside the table, and also for a campaign that could not be read, whose
// names are blank.
std::string zoneName(std::int32_t zone) {
    const auto& names = LocationMissionRegistry::ZoneNames();
    return zone >= 0 && zone < static_cast<std::int32_t>(names.size())
               ? names[static_cast<std::size_t>(zone)]
               : std::string();
}

// Stars the zone before still has to earn before this zone opens.
std::int32_t starsToOpenZone(std::int32_t zone) {
    // Ask only for zone 1 and up: zone 0 has no zone before it, and GetStarsCount(-1) throws. With
    // 5 stars needed and 3 won this gives 2; the max keeps an already open zone at 0.
    return std::max(0, LocationMissionRegistry::GetNeededStarsToUnlockZone(zone) -
                           LocationMissionRegistry::GetStarsCount(zone - 1));
}

std::int32_t starsToOpenLocation(std::int32_t zone, std::int32_t location) {
    return std::max(0, LocationMissionRegistry::GetLocationInfo(zone, location)->StarsToUnlock() -
                           LocationMissionRegistry::GetStarsCount(zone));
}

// Looks at direct children only and stops at the first with this name; nullptr if there is none or
// it has no Text.
Text* childText(GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().name() == name)
            return child->gameObject().getComponent<Text>();
    }
    return nullptr;
}

}  // namespace

void CampaignMap::start() {
    LocationMissionRegistry::Init();
    for (const Ref<MapZoneUI>& ref : _zones) {
        if (MapZoneUI* zone = ref.get())
            showZone(*zone);
    }
    _pendingNotices.clear();
    // Zone 0 is left out since it is never locked. The queue is rebuilt from the preferences, so a
    // notice not yet confirmed comes back the next time the map starts.
    for (std::int32_t zone = 1; zone < LocationMissionRegistry::kZoneCount; ++zone) {
        if (!LocationMissionRegistry::IsZoneLocked(zone) &&
            !LocationMissionRegistry::IsZoneUnlockedNotificationShowed(zone))
            _pendingNotices.push_back(zone);
    }
    showNextNotice();
}

void CampaignMap::showZone(MapZoneUI& zone) {
    const std::int32_t z = zone.zoneIndex;
    // Checked first because the registry throws for a zone outside its table; this way a wrong
    // index costs that zone alone and the others are still filled.
    if (z < 0 || z >= LocationMissionRegistry::kZoneCount) {
        world().log().error("CampaignMap: \"" + zone.gameObject().name() + "\" has zone " +
                            std::to_string(z) + ", which is not in the campaign");
        return;
    }
    const bool locked = LocationMissionRegistry::IsZoneLocked(z);
    zone.Init(_camera.get(), locked);
    if (Text* name = zone._nameText.get())
        name->setText(zoneName(z));
    if (Text* stars = zone._starsText.get())
        stars->setText(std::to_string(LocationMissionRegistry::GetStarsCount(z)) + " / " +
                       std::to_string(LocationMissionRegistry::GetStarsMax(z)));
    if (Text* lockedText = zone._lockedText.get())
        lockedText->setText(locked ? zoneLockedText(z) : std::string());
    // A location is worth one star, so the most stars a zone can give is also its number of
    // locations.
    const std::int32_t count = LocationMissionRegistry::GetStarsMax(z);
    for (std::int32_t location = 0; location < count; ++location) {
        if (!addLocationButton(zone, location))
            break;
    }
}

bool CampaignMap::addLocationButton(MapZoneUI& zone, std::int32_t location) {
    GameObject* holder = zone._buttons.get();
    if (!holder) {
        world().log().error("CampaignMap: zone \"" + zone.gameObject().name() +
                            "\" has no object for its buttons");
        return false;
    }
    // Once a load has failed, the flag skips further attempts, so later zones do not log the error
    // and show the message again.
    const Template* tmpl = _buttonsMissing ? nullptr : world().templates().load(_locationButton);
    if (!tmpl) {
        if (!_buttonsMissing) {
            world().log().error("CampaignMap: cannot load the location button \"" +
                                _locationButton + "\": no missions shown");
            say(_textContentMissing);
        }
        _buttonsMissing = true;
        return false;
    }
    GameObject* button =
        world().instantiate(*tmpl, Vec3(0), Quat(1, 0, 0, 0), &holder->transform());
    if (!button)
        return false;
    const std::int32_t z = zone.zoneIndex;
    const std::string key = LocationMissionRegistry::LocationKey(z, location);
    const std::shared_ptr<LocationInfo> record =
        LocationMissionRegistry::GetLocationInfo(z, location);
    button->setName("Mission " + key);
    // Buttons run downwards: with the default 0 and 70, location 2 sits at y = -140.
    if (auto* rect = button->getComponent<RectTransform>())
        rect->anchoredPosition =
            Vec2(0, _firstButtonY - _buttonSpacing * static_cast<float>(location));

    const bool won = record->IsCompleted();
    const bool locked = LocationMissionRegistry::GetIsLocationLocked(z, location);
    // Won is tested before locked, so a completed location keeps the won colour even if its lock
    // condition holds.
    if (Image* image = button->getComponent<Image>())
        image->setColor(won ? _colorWon : locked ? _colorLocked : _colorOpen);
    if (Text* label = childText(*button, "Label")) {
        label->setText(key + "  " + record->MissionText());
        label->gameObject().setName("Mission " + key + " label");
    }
    if (Text* status = childText(*button, "Status")) {
        std::string text = won ? _textWon : _textOpen;
        // In a locked zone the count is of stars missing in the zone before; in an open one, of
        // those missing in this zone. With 2 missing the default text reads "Locked: 2 more".
        if (locked && !won)
            text = fill(_textLocked, Fill().needing(LocationMissionRegistry::IsZoneLocked(z)
                                                        ? starsToOpenZone(z)
                                                        : starsToOpenLocation(z, location)));
        status->setText(text);
        status->gameObject().setName("Mission " + key + " status");
    }
    if (Button* press = button->getComponent<Button>()) {
        // The listener holds a Ref and its own copy of the key, and does nothing if the map is
        // gone by the time of the press.
        Ref<CampaignMap> self(this);
        press->addListener([self, key] {
            if (CampaignMap* map = self.get())
                map->PressMission(key);
        });
    }
    return true;
}

std::string CampaignMap::zoneLockedText(std::int32_t zone) const {
    return fill(
        _textZoneLocked,
        Fill().inZone(zoneName(zone)).after(zoneName(zone - 1)).needing(starsToOpenZone(zone)));
}

void CampaignMap::PressMission(const std::string& key) {
    std::int32_t zone = 0;
    std::int32_t location = 0;
    // Must come before the lock test, which can throw for a location outside the table.
    if (!LocationMissionRegistry::ParseLocationKey(key, zone, location)) {
        world().log().error("CampaignMap: no campaign location \"" + key + "\"");
        return;
    }
    if (noticeOpen())
        return;
    if (LocationMissionRegistry::GetIsLocationLocked(zone, location)) {
        say(LocationMissionRegistry::IsZoneLocked(zone)
                ? zoneLockedText(zone)
                : fill(_textLocationLocked, Fill()
                                                .inZone(zoneName(zone))
                                                .of(key)
                                                .needing(starsToOpenLocation(zone, location))));
        return;
    }
    say("");
    // Has to run before the lines below: the log reads the record that Store puts in GameModel,
    // and the battle scene is loaded for that selection.
    CampaignSelection::Store(zone, location);
    world().log().info("CampaignMap: mission " + key + " \"" +
                       GameModel::LocationInfo->MissionText() + "\"");
    GameModel::OnPressMissionInvoke();
    world().loadScene(CampaignSelection::kBattleScene);
}

void CampaignMap::PressLockedZone(std::int32_t zone) {
    if (zone < 0 || zone >= LocationMissionRegistry::kZoneCount) {
        world().log().error("CampaignMap: no campaign zone " + std::to_string(zone));
        return;
    }
    if (noticeOpen() || !LocationMissionRegistry::IsZoneLocked(zone))
        return;
    say(zoneLockedText(zone));
}

void CampaignMap::say(const std::string& text) {
    // An empty text clears the message and leaves no line in the log.
    if (!text.empty())
        world().log().info("CampaignMap: " + text);
    if (Text* message = _message.get())
        message->setText(text);
}

// A map without a notice object counts as having none open, so presses are not blocked there.
bool CampaignMap::noticeOpen() const {
    const GameObject* notice = _notice.get();
    return notice && notice->activeSelf();
}

void CampaignMap::showNextNotice() {
    GameObject* notice = _notice.get();
    if (!notice)
        return;
    if (_pendingNotices.empty()) {
        notice->setActive(false);
        return;
    }
    if (Text* text = _noticeText.get())
        text->setText(fill(_textZoneUnlocked, Fill().inZone(zoneName(_pendingNotices.front()))));
    notice->setActive(true);
}

void CampaignMap::OnZoneNoticeOk() {
    if (_pendingNotices.empty()) {
        showNextNotice();
        return;
    }
    // Recorded on confirmation, not on display, and before the erase, which removes the entry
    // being read.
    LocationMissionRegistry::SetZoneUnlockedNotificationShowed(_pendingNotices.front());
    _pendingNotices.erase(_pendingNotices.begin());
    showNextNotice();
}

}  // namespace sl

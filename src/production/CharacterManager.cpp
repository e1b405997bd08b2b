/*
 * Runs the player's unit production, gold and bomb. A production button calls selectUnit, which
 * pays for a row and queues it; update then counts down the front entry through a member function
 * pointer and spawns the finished unit at the castle gate. The formation battle instead calls the
 * slot overload of SpawnCharacter, which pays at the moment of placement. Both ways of spawning
 * read selectedUnit, so it must hold the intended row before either is called. Troop rows, button
 * lists and queue entries share one index, and start must run before buttons are made because it
 * finds their parent and clears the lists.
 */
#include "production/CharacterManager.h"
#include "production/UnitButton.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "campaign/LocationInfo.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Cursor.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/PhysicsSystem.h"
#include "engine/RaycastHit.h"
#include "engine/Slider.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "model/ManagerShared.h"
#include "model/MobileShared.h"
#include "model/TutorialControllerShared.h"
#include "model/UnitCatalogueFile.h"
#include "presentation/GameSounds.h"
#include "presentation/PlayerCastleVisuals.h"
#include "production/buttonStats.h"
#include "units/Character.h"

namespace sl {

namespace {

const Color kButtonWhite{1, 1, 1, 1};
const Color kButtonGrey{0.7f, 0.7f, 0.7f, 1};
const Color kSelectionOn{1, 0, 0, 1};
const Color kSelectionOff{1, 1, 1, 1};
// A troop row number, so it must follow the unit if the table is reordered. Both scales multiply
// the template's own: a template at 0.5 ends at 1.0 in an ordinary row and at 0.85 in this one.
constexpr std::int32_t kMountedRow = 9;
constexpr float kMountedScale = 1.7f;
constexpr float kUnitScale = 2.0f;

void setShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

void setImageColor(GameObject* object, Color color) {
    if (!object)
        return;
    if (Image* image = object->getComponent<Image>())
        image->setColor(color);
}

// Units sit on the layer ray casts skip, so that taps reach the slots beside them.
void setLayerRecursively(Transform& t, int layer) {
    t.gameObject().setLayer(layer);
    for (Transform* child : t.children())
        setLayerRecursively(*child, layer);
}

}  // namespace

void CharacterManager::reflect(TypeBuilder<CharacterManager>& t) {
    t.field("rectangleStyle", &CharacterManager::rectangleStyle)
        .field("newUnitEffect", &CharacterManager::newUnitEffect)
        .field("cursorTexture", &CharacterManager::cursorTexture)
        .field("cursorTexture1", &CharacterManager::cursorTexture1)
        .field("highlightSelectedButton", &CharacterManager::highlightSelectedButton)
        .field("buttonHighlight", &CharacterManager::buttonHighlight)
        .field("button", &CharacterManager::button)
        .field("bombLoadingSpeed", &CharacterManager::bombLoadingSpeed)
        .field("BombRange", &CharacterManager::BombRange)
        .field("bombExplosion", &CharacterManager::bombExplosion)
        .field("bombDamage", &CharacterManager::bombDamage)
        .field("troops", &CharacterManager::troops)
        .field("knights", &CharacterManager::knights);
    // SpawnCharacter is overloaded, so the cast is needed to choose the version without arguments,
    // the one that spawns at the gate.
    t.op("OnSelectUnit", &CharacterManager::OnSelectUnit)
        .op("selectUnit", &CharacterManager::selectUnit)
        .op("AddCharacterToBuildQueue", &CharacterManager::AddCharacterToBuildQueue)
        .op("SpawnCharacter",
            static_cast<void (CharacterManager::*)()>(&CharacterManager::SpawnCharacter))
        .op("selectCharacters", &CharacterManager::selectCharacters)
        .op("placeBomb", &CharacterManager::placeBomb)
        .op("SelectUnit1", &CharacterManager::SelectUnit1)
        .op("addCharacterButtons", &CharacterManager::addCharacterButtons);
}

void CharacterManager::awake() {
    // A catalogued unit costs and takes what the catalogue says; other rows keep their own.
    const UnitCatalogueFile& catalogue = UnitCatalogueFile::of(world());
    for (Troop& troop : troops) {
        // Rows are matched by template path. This has to be done before addCharacterButtons, which
        // writes each price on its button once and does not refresh it.
        if (const UnitCatalogueFile::Row* row =
                catalogue.findByPrefab(troop.deployableTroops.path)) {
            troop.troopCosts = row->troopCosts;
            troop.buildTime = static_cast<float>(row->buildTime);
        }
    }
    characterParent = ObjectRef(&world().createObject("Characters"));
    selectButton = ObjectRef(world().find("Character selection button"));
}

void CharacterManager::start() {
    GameModel::OnPlayerSelectDefenseInvoke();
    // Published in start, not in awake, so code that runs earlier does not find this manager yet;
    // ButtonSelectCharacter delays its price for this reason.
    Instance = this;
    // The callback outlives this call, so it holds a Ref instead of a bare pointer: a delivery
    // that arrives after the manager is gone does nothing.
    GameModel::PlayerGoldDelivery = [self = Ref<CharacterManager>(this)](std::int32_t amount) {
        if (CharacterManager* manager = self.get())
            manager->AddGold(amount, true);
    };
    buildQueue.clear();
    characterBuildSliders.clear();
    characterButtonStatsList.clear();
    // update calls through this pointer without a check, so it must always name a method. It also
    // serves as the idle flag that AddCharacterToBuildQueue tests.
    _characterBuildAction = &CharacterManager::ActionNoBuild;
    Cursor::setCursor(world(), cursorTexture, Vec2(0, 0), CursorMode::Auto);

    World& w = world();
    characterList = ObjectRef(w.find("Character buttons"));
    goldText = ObjectRef(w.find("gold text"));
    addedGoldText = ObjectRef(w.find("added gold text"));
    goldWarning = ObjectRef(w.find("gold warning"));
    // It has to start hidden: GoldWarning takes an active object as a warning already being timed
    // and returns at once.
    setShown(goldWarning, false);
    bombLoadingBar = ObjectRef(w.find("Loading bar"));
    bombButton = ObjectRef(w.find("Bomb button"));
    bombRange = ObjectRef(w.find("Bomb range"));
    // The blast marker shows only while a bomb is being aimed.
    setShown(bombRange, false);

    isPlacingBomb = false;
    // The same row as ButtonSelectCharacter::kInitialRow, whose square starts shown; change the
    // two together.
    selectedUnit = 1;
}

// Building and the bomb advance independently, so the bomb goes on charging while the queue is
// empty.
void CharacterManager::update() {
    (this->*_characterBuildAction)();
    updateBomb();
}

// Indices arrive from buttons and named operations, so they are checked here and a bad one is
// logged with the caller's name. The pointer leads into troops and is valid only until that vector
// is resized.
const Troop* CharacterManager::row(std::int32_t index, const char* operation) const {
    if (index < 0 || index >= static_cast<std::int32_t>(troops.size())) {
        world().log().error(std::string("CharacterManager.") + operation + ": no unit row " +
                            std::to_string(index) + " (" + std::to_string(troops.size()) +
                            " rows)");
        return nullptr;
    }
    return &troops[static_cast<std::size_t>(index)];
}

// The mission decides how many rows are offered, limited to the rows that exist: 12 allowed types
// with a table of 10 give 10. Without a location there are no buttons at all.
std::int32_t CharacterManager::buttonRows() const {
    if (!GameModel::LocationInfo)
        return 0;
    return std::clamp(GameModel::LocationInfo->PlayerAvailableUnitTypes(), 0,
                      static_cast<std::int32_t>(troops.size()));
}

std::int32_t CharacterManager::GetUnitPrice(std::int32_t index) const {
    const Troop* troop = row(index, "GetUnitPrice");
    return troop ? troop->troopCosts : 0;
}

void CharacterManager::OnSelectUnit(std::int32_t index) {
    selectedUnit = index;
}

// A 4 second build with 1 second left gives 1 - 1/4 = 0.75. A maximum of zero, as for a unit that
// takes no time, returns 0 and avoids the division.
float CharacterManager::CurrentBuildProgress() const {
    if (_currentCharacterBuildTimeMax <= 0)
        return 0;
    return 1 - _currentCharacterBuildTimeRemaining / _currentCharacterBuildTimeMax;
}

void CharacterManager::placeBomb() {
    // A bomb still charging cannot be armed.
    if (bombProgress < 1)
        return;
    isPlacingBomb = true;
    setShown(bombRange, true);
}

void CharacterManager::updateBomb() {
    // A speed of 0.1 fills the bomb in ten seconds. The cap makes the charge end at exactly 1, the
    // value placeBomb asks for; with a speed of 0 or less it does not charge.
    if (bombLoadingSpeed > 0 && bombProgress < 1)
        bombProgress = std::min(1.0f, bombProgress + bombLoadingSpeed * world().time().deltaTime);
    if (GameObject* bar = bombLoadingBar.get()) {
        if (Image* fill = bar->getComponent<Image>())
            fill->fillAmount = bombProgress;
    }
    if (!isPlacingBomb)
        return;
    const InputSystem* input = world().findSystem<InputSystem>();
    const Camera* camera = Camera::main(world());
    const PhysicsSystem* physics = world().findSystem<PhysicsSystem>();
    if (!input || !camera || !physics)
        return;
    RaycastHit hit;
    if (!physics->raycast(camera->screenPointToRay(input->mousePosition()), hit))
        return;
    // The height of the hit is dropped, so the marker and the blast stay at ground level even when
    // the ray strikes something tall.
    const Vec3 ground(hit.point.x, 0, hit.point.z);
    if (Transform* marker = bombRange.transform()) {
        // The small lift keeps the marker from lying in the same plane as ground at height 0.
        marker->setPosition(ground + Vec3(0, 0.05f, 0));
        marker->setLocalScale(Vec3(BombRange, 1, BombRange));
    }
    const EventSystem* events = world().findSystem<EventSystem>();
    // Clicks over the interface are ignored, so pressing a button while aiming does not also drop
    // the bomb.
    if (input->getMouseButtonDown(0) && !(events && events->isPointerOverUI()))
        explodeBomb(ground);
}

void CharacterManager::explodeBomb(Vec3 point) {
    // Aiming ends and the charge is spent together, so placeBomb refuses another bomb until
    // updateBomb has filled the charge again.
    isPlacingBomb = false;
    bombProgress = 0;
    setShown(bombRange, false);
    if (const Template* blast = bombExplosion.get())
        world().instantiate(*blast, point, Quat(1, 0, 0, 0));
    if (!GameModel::EnemyTroops)
        return;
    for (const ObjectRef& entry : *GameModel::EnemyTroops) {
        GameObject* unit = entry.get();
        Character* character = unit ? unit->getComponent<Character>() : nullptr;
        // Distance is measured in three dimensions from the ground point, and a unit exactly at
        // BombRange is still hit. Damage does not fall off with distance; it is only taken from
        // lives here, and nothing is destroyed in this loop.
        if (character && math::distance(unit->transform().position(), point) <= BombRange)
            character->lives -= bombDamage;
    }
}

// Makes one button per offered row. The slider and stats lists are appended to and cleared only in
// start, so a second call would add entries that no longer line up with the troop rows.
void CharacterManager::addCharacterButtons() {
    const Template* tmpl = button.get();
    if (!tmpl) {
        world().log().error("CharacterManager.addCharacterButtons: no production button template");
        return;
    }
    GameObject* list = characterList.get();
    if (!list)
        world().log().error("CharacterManager.addCharacterButtons: no \"Character buttons\"");
    const std::int32_t rows = buttonRows();
    for (std::int32_t i = 0; i < rows; ++i) {
        Troop& troop = troops[static_cast<std::size_t>(i)];
        GameObject* copy = world().instantiate(*tmpl, Vec3(0), Quat(1, 0, 0, 0));
        if (!copy)
            return;
        // The copy keeps the template's own local pose under the list.
        const Vec3 localPosition = copy->transform().localPosition();
        const Quat localRotation = copy->transform().localRotation();
        if (list)
            copy->transform().setParent(&list->transform(), false);
        copy->transform().setLocalPosition(localPosition);
        copy->transform().setLocalRotation(localRotation);

        const Ref<CharacterManager> manager(this);
        UnitButton::Dress(*copy, i, troop.buttonImage, {buttonHighlight, highlightSelectedButton},
                          "production", [manager](std::int32_t unit) {
                              if (CharacterManager* m = manager.get())
                                  m->selectUnit(unit);
                          });

        Slider* slider = copy->getComponentInChildren<Slider>(true);
        buttonStats* stats = copy->getComponentInChildren<buttonStats>(true);
        // Entries are added even when the copy has no slider or stats, because position i in both
        // lists must stay troop row i. Readers therefore check each entry for null.
        characterBuildSliders.emplace_back(slider);
        characterButtonStatsList.emplace_back(stats);
        if (stats)
            setShown(stats->BuildQueueVisuals, false);
        if (slider)
            slider->gameObject().setActive(false);
        if (Text* price = copy->getComponentInChildren<Text>(true))
            price->setText(std::to_string(troop.troopCosts));
        troop.button = ObjectRef(copy);
    }
}

void CharacterManager::selectUnit(std::int32_t unit) {
    if (highlightSelectedButton) {
        std::vector<GameObject*> buttons;
        const std::int32_t rows = buttonRows();
        for (std::int32_t i = 0; i < rows; ++i)
            buttons.push_back(troops[static_cast<std::size_t>(i)].button.get());
        UnitButton::HighlightFocused(world(), buttons);
    }
    // Set before the call below, which takes the price from selectedUnit and the unit to build
    // from its argument; here the two are the same row.
    selectedUnit = unit;
    AddCharacterToBuildQueue(unit);
}

void CharacterManager::AddCharacterToBuildQueue(std::int32_t characterIndex) {
    // The first mission: the campaign's zone, never the stored formation level.
    if (GameModel::IsFirstMission()) {
        if (characterIndex == 1)
            ++TutorialControllerShared::TrainedSoldiers;
        else if (characterIndex == 0)
            ++TutorialControllerShared::TrainedGoldMiners;
    }
    playButtonSound();
    const Troop* paid = row(selectedUnit, "AddCharacterToBuildQueue");
    if (!paid || !row(characterIndex, "AddCharacterToBuildQueue"))
        return;
    if (GameModel::Gold < paid->troopCosts) {
        startCoroutine(GoldWarning());
        return;
    }
    // Gold is taken when the unit is queued, not when it appears. With 50 gold and a price of 30,
    // the first press leaves 20 and the second gives the warning and queues nothing.
    GameModel::Gold -= paid->troopCosts;
    buildQueue.push_back(characterIndex);
    // Only an idle queue needs starting. During a build the new entry waits, and
    // ActionBuildCharacter reaches it once those ahead are finished.
    if (_characterBuildAction == &CharacterManager::ActionNoBuild)
        NextCharacterBuildStart();
    UpdateBuildQueueVisuals();
    UpdateCharacterButtonsGrey();
}

void CharacterManager::NextCharacterBuildStart() {
    // The queue must not be empty here. The entry stays at the front while it is built, so the
    // count on its button includes the unit in progress. Its index was checked when it was queued,
    // so troops is read without another check.
    _currentCharacterBuildIndex = buildQueue.front();
    const float buildTime = troops[static_cast<std::size_t>(_currentCharacterBuildIndex)].buildTime;
    _currentCharacterBuildTimeRemaining = buildTime;
    _currentCharacterBuildTimeMax = buildTime;
    _characterBuildAction = &CharacterManager::ActionBuildCharacter;
    // Hiding all sliders first leaves at most one on show, the one for the row now being built.
    for (const Ref<Slider>& slider : characterBuildSliders) {
        if (slider)
            slider->gameObject().setActive(false);
    }
    setSliderShown(_currentCharacterBuildIndex, true);
    UpdateBuildQueueVisuals();
}

void CharacterManager::ActionBuildCharacter() {
    _currentCharacterBuildTimeRemaining -= world().time().deltaTime;
    // A unit is finished on the first frame that takes the time below zero; exactly zero waits one
    // more frame. The overshoot is not carried into the next build, which starts with its full
    // time.
    if (!(_currentCharacterBuildTimeRemaining < 0))
        return;
    // SpawnCharacter takes its row from selectedUnit, so the finished row replaces the current
    // selection here; selectUnit sets it again before the next purchase.
    selectedUnit = buildQueue.front();
    SpawnCharacter();
    // The entry is removed even if SpawnCharacter returned without making a unit, so a failed
    // spawn cannot hold up the queue.
    buildQueue.erase(buildQueue.begin());
    if (buildQueue.empty())
        _characterBuildAction = &CharacterManager::ActionNoBuild;
    else
        NextCharacterBuildStart();
    UpdateBuildQueueVisuals();
    UpdateCharacterButtonsGrey();
}

// Checked against the slider list and not troops, because a row without a production button has no
// slider.
void CharacterManager::setSliderShown(std::int32_t index, bool shown) {
    if (index < 0 || index >= static_cast<std::int32_t>(characterBuildSliders.size()))
        return;
    if (Slider* slider = characterBuildSliders[static_cast<std::size_t>(index)].get())
        slider->gameObject().setActive(shown);
}

void CharacterManager::playButtonSound() const {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlayButtonSound();
}

void CharacterManager::playReadySound() const {
    GameSounds* sounds = GameSounds::Instance.get();
    if (!sounds)
        return;
    // The cases are troop row numbers, so reordering the table means changing them too. Rows not
    // named here share the soldier sound with 1.0.
    switch (selectedUnit) {
        case 0:
            sounds->PlaySoldierReadySound(1.2f);
            break;
        case 4:
            sounds->PlaySoldierReadySound(0.7f);
            break;
        case 5:
            sounds->PlayGoblinReadySound();
            break;
        case 6:
            sounds->PlayRobotReadySound();
            break;
        case 7:
            sounds->PlayWizardReadySound();
            break;
        default:
            sounds->PlaySoldierReadySound(1.0f);
            break;
    }
}

// The common part of both spawns: the unit at its template's root rotation, plus an optional
// effect at the same spot. On null no effect was made, and callers stop before registering a unit
// or taking gold.
GameObject* CharacterManager::createUnit(const Troop& troop, Vec3 position) {
    const Template* tmpl = troop.deployableTroops.get();
    if (!tmpl) {
        world().log().error("CharacterManager: unit row " + std::to_string(selectedUnit) +
                            " has no unit template");
        return nullptr;
    }
    GameObject* unit = world().instantiate(*tmpl, position, tmpl->rootRotation());
    if (!unit)
        return nullptr;
    if (const Template* effect = newUnitEffect.get())
        world().instantiate(*effect, position, Quat(1, 0, 0, 0));
    return unit;
}

// Spawns a finished unit of the queue at the gate. No gold is touched, because
// AddCharacterToBuildQueue has already taken it.
void CharacterManager::SpawnCharacter() {
    if (ManagerShared::gameOver)
        return;
    const Troop* troop = row(selectedUnit, "SpawnCharacter");
    if (!troop)
        return;
    PlayerCastleVisuals* castle = PlayerCastleVisuals::Instance.get();
    Transform* gate = castle ? castle->GatePosPlayer.transform() : nullptr;
    if (!gate) {
        world().log().error("CharacterManager.SpawnCharacter: no player castle gate");
        return;
    }
    // Victory silences the ready sound only; the unit is still made. Game over, tested above,
    // stops the spawn altogether.
    if (!ManagerShared::victory)
        playReadySound();
    GameObject* unit = createUnit(*troop, gate->position());
    if (!unit)
        return;
    // Gate-built units take up the battle at once; collectors deliver at this gate.
    if (Character* character = unit->getComponent<Character>()) {
        // The gate is handed over before the unit joins the battle, so its delivery point is known
        // by the time it starts.
        character->SetResourceGatePosition(gate);
        character->JoinCastleBattle();
    }
    if (GameObject* parent = characterParent.get())
        unit->transform().setParent(&parent->transform());
    const float scale = selectedUnit == kMountedRow ? kMountedScale : kUnitScale;
    unit->transform().setLocalScale(unit->transform().localScale() * scale);
    setSliderShown(_currentCharacterBuildIndex, false);
    GameModel::AddPlayerTroop(&unit->transform());
}

// Places a unit directly on a formation slot, without queue or build time. Unlike the gate version
// it charges for the unit itself, does not call JoinCastleBattle and does not parent the unit
// under characterParent.
void CharacterManager::SpawnCharacter(Transform* slot) {
    char line[64];
    std::snprintf(line, sizeof line, "SpawnCharacter!%g", world().time().timeSinceLevelLoad);
    world().log().info(line);
    if (ManagerShared::gameOver)
        return;
    if (!slot) {
        world().log().error("CharacterManager.SpawnCharacter: no slot");
        return;
    }
    const Troop* troop = row(selectedUnit, "SpawnCharacter");
    if (!troop)
        return;
    const std::int32_t price = troop->troopCosts;
    if (GameModel::Gold < price) {
        startCoroutine(GoldWarning());
        return;
    }
    if (!ManagerShared::victory)
        playReadySound();
    GameObject* unit = createUnit(*troop, slot->position());
    if (!unit)
        return;
    const float scale = selectedUnit == kMountedRow ? kMountedScale : kUnitScale;
    unit->transform().setLocalScale(unit->transform().localScale() * scale);
    // Replaces the template's root rotation, so units placed on slots share one heading: a quarter
    // turn about the vertical axis.
    unit->transform().setEulerAngles(Vec3(0, 90, 0));
    GameModel::AddPlayerTroop(&unit->transform());
    // Taken only once the unit exists, so a missing template or a failed instantiation costs
    // nothing.
    GameModel::Gold -= price;
    // Hiding the used slot takes it out of play, so the same place is not filled twice.
    slot->gameObject().setActive(false);
    setLayerRecursively(unit->transform(), kIgnoreRaycastLayer);
}

void CharacterManager::AddGold(std::int32_t amount, bool showNotification) {
    // Any amount may arrive: gold stops at the ends of its range rather than wrapping round.
    const std::int64_t sum = std::int64_t{GameModel::Gold} + amount;
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 2147483600 plus 100
    // is 2147483700, which is stored as 2147483647.
    GameModel::Gold = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    UpdateCharacterButtonsGrey();
    // AddedGoldText takes no argument and reads the amount from this field, so it must be set
    // before the coroutine starts.
    amountAdded = amount;
    if (showNotification)
        startCoroutine(AddedGoldText());
}

Task CharacterManager::AddedGoldText() {
    GameObject* notice = addedGoldText.get();
    if (!notice) {
        world().log().error("CharacterManager: no \"added gold text\"");
        co_return;
    }
    if (Text* text = notice->getComponentInChildren<Text>(true))
        text->setText("+" + std::to_string(amountAdded));
    notice->setActive(true);
    co_await WaitForSeconds{kAddedGoldSeconds};
    // Goes through the ObjectRef again and not the earlier pointer, since the object may have been
    // destroyed during the wait.
    setShown(addedGoldText, false);
}

Task CharacterManager::GoldWarning() {
    GameObject* warning = goldWarning.get();
    if (!warning) {
        world().log().error("CharacterManager: no \"gold warning\"");
        co_return;
    }
    // An active warning is already being timed by another run, so repeated presses neither stack
    // up nor lengthen it.
    if (warning->activeSelf())
        co_return;
    warning->setActive(true);
    co_await WaitForSeconds{kGoldWarningSeconds};
    setShown(goldWarning, false);
}

void CharacterManager::UpdateBuildQueueVisuals() {
    // The smaller count is used because the stats list is empty until addCharacterButtons has run,
    // while the mission may already offer rows.
    const std::int32_t rows =
        std::min(buttonRows(), static_cast<std::int32_t>(characterButtonStatsList.size()));
    for (std::int32_t i = 0; i < rows; ++i) {
        buttonStats* stats = characterButtonStatsList[static_cast<std::size_t>(i)].get();
        if (!stats)
            continue;
        // Counts how often the row occurs anywhere in the queue: a queue of 1, 0, 1 shows 2 on row
        // 1 and 1 on row 0, and hides the counter on the others.
        const auto count = std::count(buildQueue.begin(), buildQueue.end(), i);
        setShown(stats->BuildQueueVisuals, count > 0);
        if (count > 0 && stats->BuildQueueText)
            stats->BuildQueueText->setText(std::to_string(count));
    }
}

void CharacterManager::UpdateCharacterButtonsGrey() {
    const std::int32_t rows = buttonRows();
    for (std::int32_t i = 0; i < rows; ++i) {
        const Troop& troop = troops[static_cast<std::size_t>(i)];
        // A queued row stays white even when another unit of it is too dear. With 20 gold and a
        // price of 30 the button is grey, unless one is already in the queue.
        const bool queued = std::find(buildQueue.begin(), buildQueue.end(), i) != buildQueue.end();
        const bool affordable = GameModel::Gold >= troop.troopCosts;
        setImageColor(troop.button.get(), affordable || queued ? kButtonWhite : kButtonGrey);
    }
}

// Each call flips the selection mode. Turning it on changes the button colour and cursor and stops
// the mobile camera; turning it off undoes these, deselects the listed knights and hides the
// target.
void CharacterManager::selectCharacters() {
    selectionMode = !selectionMode;
    GameObject* mobile = world().find("Mobile");
    if (selectionMode) {
        setImageColor(selectButton.get(), kSelectionOn);
        Cursor::setCursor(world(), cursorTexture1, Vec2(0, 0), CursorMode::Auto);
        if (mobile) {
            // The operation is a toggle, so it is called only when deploy mode is on; calling it
            // otherwise would switch the mode on.
            if (MobileShared::deployMode)
                world().callOperation(*mobile, "toggleDeployMode");
            MobileShared::camEnabled = false;
        }
        return;
    }
    setImageColor(selectButton.get(), kSelectionOff);
    Cursor::setCursor(world(), cursorTexture, Vec2(0, 0), CursorMode::Auto);
    for (const ObjectRef& knight : knights) {
        GameObject* k = knight.get();
        if (Character* character = k ? k->getComponent<Character>() : nullptr)
            character->selected = false;
    }
    setShown(target, false);
    if (mobile)
        MobileShared::camEnabled = true;
}

}  // namespace sl

/*
 * Runs a castle battle from the set-up of its scene to the load of the next one. awake takes the
 * chosen location's record and mission, creates the scenery, finds the widgets by name and
 * measures both castles, then lets the clock run. From then on update measures the castles again
 * each frame, refreshes the labels and bars, and passes the numbers to the static rules such as
 * Judge. A result is latched in gameOver or victory, and the first frame that sees it schedules
 * the way out through invoke. The start panel's fade runs beside this and decides when the
 * in-battle panel appears.
 */
#include "battle/Manager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "campaign/CampaignFile.h"
#include "campaign/LocationInfo.h"
#include "campaign/Settings.h"
#include "campaign/TutorialController.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"
#include "model/UnitTypes.h"
#include "model/UnitsRegistry.h"
#include "opponent/EnemySpawner.h"
#include "presentation/GameSounds.h"
#include "production/CharacterManager.h"
#include "units/Castle.h"
#include "units/Character.h"

namespace sl {

namespace {

void setShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

// An empty reference counts as hidden, so a missing panel never blocks the checks in update.
bool shown(const ObjectRef& object) {
    const GameObject* o = object.get();
    return o && o->activeSelf();
}

Text* firstText(const ObjectRef& object) {
    GameObject* o = object.get();
    return o ? o->getComponentInChildren<Text>(true) : nullptr;
}

void setText(const ObjectRef& object, const std::string& text) {
    if (Text* t = firstText(object))
        t->setText(text);
}

void setFill(const ObjectRef& object, float fill) {
    if (GameObject* o = object.get()) {
        if (Image* image = o->getComponent<Image>())
            image->fillAmount = fill;
    }
}

// By name alone: a few of the battle's names hold a slash, which World::find reads as a path.
GameObject* findNamed(World& world, const std::string& name) {
    if (GameObject* found = world.find(name))
        return found;
    for (GameObject* o : world.objects()) {
        // Inactive objects are passed over, so a widget has to be active, with its parents, at the
        // moment it is looked up.
        if (!o->destroyed() && o->activeInHierarchy() && o->name() == name)
            return o;
    }
    return nullptr;
}

// The sum of the live pieces' lives among the objects with this tag.
float strengthOf(World& world, const char* tag) {
    float sum = 0;
    for (GameObject* object : world.findGameObjectsWithTag(tag)) {
        // Pieces at or below zero are left out so that overkill on one does not eat into the
        // others: lives of 50 and -20 give 50, not 30. The Castle has to sit on the tagged object
        // itself.
        if (const Castle* piece = object->getComponent<Castle>(); piece && piece->lives > 0)
            sum += piece->lives;
    }
    return sum;
}

}  // namespace

void Manager::reflect(TypeBuilder<Manager>& t) {
    t.field("destroyCastle", &Manager::destroyCastle)
        .field("killEnemies", &Manager::killEnemies)
        .field("timeSeconds", &Manager::timeSeconds)
        .field("fadespeed", &Manager::fadespeed)
        .field("minimap", &Manager::minimap)
        .field("Minimap", &Manager::Minimap)
        .field("showMinimap", &Manager::showMinimap);
    // LoadMap, LoadOutro and ShowVictory are also named as strings in the invoke calls below, so
    // keep both spellings in step.
    t.op("startGame", &Manager::startGame)
        .op("openMissionPanel", &Manager::openMissionPanel)
        .op("closeMissionPanel", &Manager::closeMissionPanel)
        .op("endGame", &Manager::endGame)
        .op("surrender", &Manager::surrender)
        .op("showHideUnits", &Manager::showHideUnits)
        .op("showHideMinimap", &Manager::showHideMinimap)
        .op("LoadMap", &Manager::LoadMap)
        .op("LoadOutro", &Manager::LoadOutro)
        .op("ShowVictory", &Manager::ShowVictory);
}

// ---- Rules
// ---------------------------------------------------------------------------------------

Manager::Judged Manager::Judge(bool destroyCastle, std::int32_t killEnemies,
                               std::int32_t timeSeconds, std::int32_t killed, float seconds,
                               float playerStrength, float enemyStrength) {
    Judged j;
    // Loss and victory are worked out independently, so both can be true in the same frame.
    j.gameOver = playerStrength <= 0;
    const bool kills = killEnemies >= 1;
    const bool timed = timeSeconds >= 1;
    // A destroyed castle is enough by itself; otherwise the kill and time goals that are set must
    // all be met. With 10 kills and 60 seconds asked, 10 kills at exactly 60 s is not yet a win,
    // but at 60.1 s it is. With destroyCastle off and both counts below 1, victory stays false.
    j.victory = (destroyCastle && enemyStrength <= 0) ||
                (kills && timed && killed >= killEnemies && seconds > float(timeSeconds)) ||
                (kills && !timed && killed >= killEnemies) ||
                (!kills && timed && seconds > float(timeSeconds));
    return j;
}

std::string Manager::MissionText(bool destroyCastle, std::int32_t killEnemies,
                                 std::int32_t timeSeconds) {
    // The castle goal is named alone, whatever the two counts hold. Without it, 10 kills and 60
    // seconds give the two-line text at the end, and a count below 1 drops its line.
    if (destroyCastle)
        return "Destroy castle of the opponent";
    const bool kills = killEnemies >= 1;
    const bool timed = timeSeconds >= 1;
    if (!kills && !timed)
        return "No mission";
    if (!kills)
        return "Battle at least " + std::to_string(timeSeconds) + " seconds.";
    if (!timed)
        return "Kill " + std::to_string(killEnemies) + " enemies.";
    return "- Kill " + std::to_string(killEnemies) + " enemies. \n- Battle at least " +
           std::to_string(timeSeconds) + " seconds.";
}

std::string Manager::StrengthText(float strength) {
    // Converting an infinity or NaN to an integer is undefined in C++, so those are caught first.
    // Other values lose their fraction: 99.7 reads "99", and 0.4 reads "0" although Judge still
    // counts that castle as standing.
    if (!std::isfinite(strength))
        return "0";
    return std::to_string(static_cast<long long>(std::trunc(strength)));
}

float Manager::StrengthFill(float strength, float start) {
    // A castle that started with nothing shows an empty bar rather than 0 / 0.
    if (!(start > 0))
        return 0;
    // A castle that started with 600 and has 150 left gives 0.25. The result is not clamped, so
    // strength above the starting value gives more than 1.
    return strength / start;
}

const char* Manager::SceneAfterVictory(std::int32_t zone, std::int32_t location) {
    // Both conditions must hold for the outro: the last zone, and a location index above
    // kLastZoneOutroAfter. The constant itself is returned, which ShowVictory relies on when it
    // compares pointers.
    return location > kLastZoneOutroAfter && zone == kLastZone ? kOutroScene : kMapScene;
}

bool Manager::isFirstMission() const {
    return GameModel::IsFirstMission();
}

// ---- Set-up
// --------------------------------------------------------------------------------------

void Manager::applyObjective(const MissionPlan& objective) {
    // All three are copied without a check, so a mission replaces the scene's values even where
    // its own are zero or false.
    destroyCastle = objective.destroyCastle;
    killEnemies = objective.killEnemies;
    timeSeconds = objective.timeSeconds;
}

void Manager::awake() {
    World& w = world();
    Instance = this;
    UnitsRegistry::Init();
    // Covers a battle scene entered with no location chosen; the rest of awake can then
    // dereference the record freely.
    if (!GameModel::LocationInfo) {
        GameModel::LocationInfo =
            std::make_shared<LocationInfo>("0_1", 0, 0, 0, 0, "Default", 6, 600, false, 100);
        // The default record is location 0_1, so it is not taken for the tutorial mission.
        GameModel::CurrentZoneIndex = 0;
        GameModel::CurrentLocationIndex = 1;
    }
    const LocationInfo& record = *GameModel::LocationInfo;
    w.log().info("GameModel.LocationInfo.BackgroundIndex = " +
                 std::to_string(record.BackgroundIndex()));

    // Every castle battle starts fresh: empty lists and the mission's own gold.
    GameModel::InitGame();
    GameModel::Gold = record.PlayerStartGold();

    const CampaignFile::Location* location = CampaignFile::of(w).find(record.prefsUniqueName());
    // Points into the campaign file's entry rather than to a copy, and stays null when the
    // location is unknown or has no mission.
    const MissionPlan* objective = location && location->mission ? &*location->mission : nullptr;
    if (objective)
        applyObjective(*objective);
    else
        w.log().warning("Manager: no objective for mission \"" + record.prefsUniqueName() +
                        "\"; the scene's own is played");

    // The castles have to exist before the producer and the lives are set below, and before
    // GetCastleStrength takes the starting values.
    createScenery();
    if (GameObject* castle = enemyCastle_.get()) {
        if (EnemySpawner* spawner = castle->getComponentInChildren<EnemySpawner>(true)) {
            if (objective) {
                // Each opponent setting is optional: an empty list or an absent value leaves what
                // the castle's template brought.
                if (!objective->opponentUnits.empty())
                    spawner->_unitTypes = objective->opponentUnits;
                if (objective->opponentBuildAddMin)
                    spawner->_timerBuildAddMin = *objective->opponentBuildAddMin;
                if (objective->opponentBuildAddMax)
                    spawner->_timerBuildAddMax = *objective->opponentBuildAddMax;
                if (objective->opponentAttackInterval)
                    spawner->_attackInterval = *objective->opponentAttackInterval;
                if (objective->opponentMinGoldMiners)
                    spawner->_minGoldMiners = *objective->opponentMinGoldMiners;
            }
        } else {
            w.log().error("Manager: the enemy castle has no producer");
        }
        if (objective && objective->enemyCastleLives) {
            // The number goes to every piece, not to the castle as a whole: 200 on a castle of
            // three pieces makes 600 in all. It has to happen before the starting strength is
            // measured, or the bar would be scaled to the template's lives.
            for (Castle* piece : castle->getComponentsInChildren<Castle>(true))
                piece->lives = *objective->enemyCastleLives;
        }
    }

    findWidgets();
    // Holds only for the rest of awake, since startGame at the end sets the scale back to 1.
    w.time().timeScale = 0;
    // All four panels are looked up before any is hidden, and the references kept here are how
    // they are reached afterwards.
    StartMenu = ObjectRef(w.find("Start panel"));
    GameOverMenu = ObjectRef(w.find("Game over panel"));
    VictoryMenu = ObjectRef(w.find("Victory panel"));
    GamePanel = ObjectRef(w.find("Game panel"));
    setShown(StartMenu, true);
    setShown(GameOverMenu, false);
    setShown(VictoryMenu, false);
    // The in-battle panel goes in start(): the production manager looks up its widgets there
    // first, and a hidden object cannot be found by name.
    gameOver = false;
    victory = false;
    enemiesKilled = 0;
    alpha = 1;
    if (GameObject* start = StartMenu.get()) {
        // The fade begins at the panel's own opacity, so a half-transparent panel is gone in half
        // the time. Without an image it still runs from 1, purely as a delay.
        if (const Image* image = start->getComponent<Image>())
            alpha = image->color.a;
    }
    GetCastleStrength();
    // These stay fixed for the battle as the divisors of the strength bars.
    playerCastleStrengthStart = playerCastleStrength;
    enemyCastleStrengthStart = enemyCastleStrength;
    missionPanel = ObjectRef(w.find("Mission"));
    if (GameObject* panel = missionPanel.get()) {
        // The text is filled in while the panel is still showing; the panel is hidden right after
        // and comes back through openMissionPanel.
        if (Transform* text = panel->transform().find("Mission text")) {
            if (Text* widget = text->gameObject().getComponent<Text>())
                widget->setText(MissionText(destroyCastle, killEnemies, timeSeconds));
        }
    }
    setShown(missionPanel, false);
    time = 0;
    // The battle starts by itself, with no press of a button, while the start panel is still
    // fading out.
    startGame();
}

void Manager::start() {
    // The flag is set once the fade has ended and the panel's turn has come, so a late start does
    // not hide it again.
    if (!_setGameUIAfterAlpha)
        setShown(GamePanel, false);
}

void Manager::layOutProductionButtons(CharacterManager& production) {
    // Places the buttons from left to right by their own widths. Widths of 100 and 80 put the
    // first three at 0, 100 + kButtonGap and 180 + 2 * kButtonGap. A troop without a button or a
    // RectTransform is skipped and leaves no hole.
    float x = 0;
    for (const Troop& troop : production.troops) {
        GameObject* button = troop.button.get();
        RectTransform* rect = button ? button->getComponent<RectTransform>() : nullptr;
        if (!rect)
            continue;
        rect->anchoredPosition = Vec2(x, 0);
        x += rect->sizeDelta.x + kButtonGap;
    }
}

void Manager::createScenery() {
    const LocationInfo& record = *GameModel::LocationInfo;
    const Vec3 origin(0, 0, 0);
    // A missing template stops the set-up of the scenery there, as the log says.
    if (!GameFactory::CreateGameObject(kBackgroundPath + std::to_string(record.BackgroundIndex()),
                                       origin))
        return;
    GameObject* enemy = GameFactory::CreateGameObject(
        kEnemyCastlePath + std::to_string(record.OpponentCastleIndex()), origin);
    if (!enemy)
        return;
    // Set only once the castle exists; while it is empty, awake skips the producer and the lives
    // altogether.
    enemyCastle_ = ObjectRef(enemy);
    // Judge reads a player strength of zero as a loss, so if nothing in the world carries a living
    // player piece, the first update ends the battle.
    GameFactory::CreateGameObject(kPlayerCastlePath + std::to_string(record.PlayerCastleIndex()),
                                  origin);
}

// Has to run while the widgets are still active, because they are found by name. A name that is
// not found leaves an empty reference, which the helpers above ignore.
void Manager::findWidgets() {
    World& w = world();
    characterButtons = ObjectRef(w.find("Character panel"));
    showHideUnitsButton = ObjectRef(findNamed(w, "Show/hide units"));
    showHideMinimapButton = ObjectRef(findNamed(w, "Show/hide minimap"));
    unitsLabel = ObjectRef(w.find("Amount of units label"));
    playerCastleStrengthText = ObjectRef(w.find("Player castle strength text"));
    enemyCastleStrengthText = ObjectRef(w.find("Enemy castle strength text"));
    playerCastleStrengthBar = ObjectRef(w.find("Player castle strength bar"));
    enemyCastleStrengthBar = ObjectRef(w.find("Enemy castle strength bar"));
    goldText = ObjectRef(w.find("gold text"));
}

void Manager::GetCastleStrength() {
    enemyCastleStrength = strengthOf(world(), "Enemy Castle");
    playerCastleStrength = strengthOf(world(), "Player Castle");
}

void Manager::startGame() {
    if (GameObject* start = StartMenu.get()) {
        // Only the children go; the panel itself stays active because update still has to fade its
        // image.
        for (Transform* child : start->transform().children())
            child->gameObject().setActive(false);
    }
    world().time().timeScale = 1;
    fading = true;
}

// ---- Per frame
// -----------------------------------------------------------------------------------

void Manager::update() {
    World& w = world();
    const float dt = w.time().deltaTime;

    if (!buttonsBuilt_) {
        // The production manager has found its widgets by now (starts run before updates).
        if (CharacterManager* production = CharacterManager::Instance.get()) {
            // Tried again each frame until the production manager exists, then done once. The
            // buttons have to be added before they can be laid out.
            production->addCharacterButtons();
            layOutProductionButtons(*production);
            buttonsBuilt_ = true;
        }
    }

    _addGoldTimer -= dt;
    // A trickle of gold for a player who has no collectors left. While there are some, the timer
    // keeps falling below zero without being reset, so the first grant comes in the very frame the
    // list is found empty.
    if (_addGoldTimer < 0 && GameModel::PlayerGoldCollectors &&
        GameModel::PlayerGoldCollectors->empty()) {
        if (CharacterManager* production = CharacterManager::Instance.get())
            production->AddGold(w.random().range(5, 10), false);
        _addGoldTimer = float(w.random().range(5, 11));
    }

    // Measured before Judge runs, so the labels, the bars and the verdict of a frame all rest on
    // the same numbers.
    GetCastleStrength();
    setText(playerCastleStrengthText, StrengthText(playerCastleStrength));
    setText(enemyCastleStrengthText, StrengthText(enemyCastleStrength));
    setFill(enemyCastleStrengthBar, StrengthFill(enemyCastleStrength, enemyCastleStrengthStart));
    setFill(playerCastleStrengthBar, StrengthFill(playerCastleStrength, playerCastleStrengthStart));
    setText(goldText, std::to_string(GameModel::Gold));

    time += dt;
    const Judged judged = Judge(destroyCastle, killEnemies, timeSeconds, enemiesKilled, time,
                                playerCastleStrength, enemyCastleStrength);
    // Once true, a result stays true even if the numbers change back. This also keeps the loss
    // that surrender sets, which Judge knows nothing about.
    gameOver = gameOver || judged.gameOver;
    victory = victory || judged.victory;

    if (gameOver && !_showedDefeat) {
        // The result stays latched, so without this flag every later frame would schedule another
        // LoadMap.
        _showedDefeat = true;
        setShown(GamePanel, false);
        setShown(GameOverMenu, true);
        w.log().info("Castle battle lost after " + std::to_string(time) + " s");
        invoke("LoadMap", kDefeatMapDelay);
    }
    if (victory && !_showedVictory && !(VictoryMenu && shown(VictoryMenu))) {
        // The victory panel opens only after kVictoryDelay, so until then this flag is what keeps
        // ShowVictory from being scheduled again.
        _showedVictory = true;
        if (isFirstMission())
            GameModel::SetTutorialFinished(true);
        w.log().info("Castle battle won after " + std::to_string(time) + " s");
        invoke("ShowVictory", kVictoryDelay);
    }

    if (fading && alpha > 0) {
        // From an alpha of 1 with a fadespeed of 0.5, frames of 0.1 s take off 0.05 each, so the
        // fade lasts about 20 frames. The branch below then runs in the frame after alpha has
        // reached zero, or at once if the panel started fully transparent.
        alpha -= dt * fadespeed;
        if (GameObject* start = StartMenu.get()) {
            if (Image* image = start->getComponent<Image>())
                image->color.a = alpha;
        }
    } else if (alpha <= 0 && !_setGameUIAfterAlpha) {
        fading = false;
        setShown(StartMenu, false);
        // The first mission's tutorial brings the panel in itself (without one, it comes now).
        if (!isFirstMission() || !w.findObjectOfType<TutorialController>())
            setShown(GamePanel, true);
        // Makes the switch a single event; otherwise the panel would be shown again after a result
        // has hidden it.
        _setGameUIAfterAlpha = true;
    }

    // With no settings menu registered, the settings count as closed.
    const GameObject* settings = Settings::settingsMenuStatic.get();
    const bool settingsOpen = settings && settings->activeInHierarchy();
    // Worked out anew each frame, so other code changes showMinimap rather than the object, whose
    // active state would be overwritten here. The minimap also stays away until the start panel
    // has faded.
    setShown(Minimap, showMinimap && !shown(StartMenu) && !settingsOpen && !shown(GameOverMenu) &&
                          !shown(VictoryMenu));

    updateUnitsLabel();
}

void Manager::updateUnitsLabel() {
    Text* label = firstText(unitsLabel);
    // Leaving here spares the tag searches below, which otherwise run every frame.
    if (!label)
        return;
    World& w = world();
    const std::vector<GameObject*> knights = w.findGameObjectsWithTag("Knight");
    std::size_t selected = 0;
    for (GameObject* knight : knights) {
        // An object tagged as a knight but without a Character still counts as a player unit, just
        // never as a selected one.
        if (const Character* unit = knight->getComponent<Character>(); unit && unit->selected)
            ++selected;
    }
    const std::size_t enemies = w.findGameObjectsWithTag("Enemy").size();
    label->setText("Player Units: " + std::to_string(knights.size()) + "  |  Enemy Units: " +
                   std::to_string(enemies) + "  |  Selected Units: " + std::to_string(selected));
}

// ---- Results
// -------------------------------------------------------------------------------------

void Manager::ShowVictory() {
    // Runs kVictoryDelay after the win was noticed. The location is marked completed here, before
    // the next scene is scheduled.
    setShown(GamePanel, false);
    setShown(VictoryMenu, true);
    if (GameModel::LocationInfo) {
        GameModel::LocationInfo->setIsCompleted(true);
        GameModel::LocationInfo->OnLogLevelComplete();
    }
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlayVictorySound();
    const char* next =
        SceneAfterVictory(GameModel::CurrentZoneIndex, GameModel::CurrentLocationIndex);
    // A comparison of pointers, not of text. It works because SceneAfterVictory hands back the
    // constant itself, so a copied name would always lead to the map.
    invoke(next == kOutroScene ? "LoadOutro" : "LoadMap", kVictorySceneDelay);
}

void Manager::LoadMap() {
    world().loadScene(kMapScene);
}

void Manager::LoadOutro() {
    world().loadScene(kOutroScene);
}

// ---- Buttons
// -------------------------------------------------------------------------------------

void Manager::openMissionPanel() {
    setShown(missionPanel, true);
}

void Manager::closeMissionPanel() {
    setShown(missionPanel, false);
}

void Manager::endGame() {
    Application::quit(world());
}

void Manager::surrender() {
    // Time runs on so that the defeat panel's way back to the map comes (a stopped clock would
    // hold the player there for good).
    world().time().timeScale = 1;
    // Only latches the loss; the next update shows the defeat panel and schedules the return to
    // the map.
    gameOver = true;
}

void Manager::showHideUnits() {
    GameObject* panel = characterButtons.get();
    if (!panel)
        return;
    // The sign on the button tells what the next press does: "-" while the panel is open, "+"
    // while it is closed. The reference from awake is needed because a hidden panel could not be
    // found by name.
    panel->setActive(!panel->activeSelf());
    setText(showHideUnitsButton, panel->activeSelf() ? "-" : "+");
}

void Manager::showHideMinimap() {
    // Flips the wish only; the next update shows or hides the minimap itself, and an open menu can
    // still keep it away.
    showMinimap = !showMinimap;
    setText(showHideMinimapButton, showMinimap ? "-" : "+");
}

}  // namespace sl

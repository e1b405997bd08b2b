#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "model/ManagerShared.h"

namespace sl {

class CharacterManager;
struct MissionPlan;

// The castle battle: builds the scenery and both castles from the mission record, judges the
// mission's objective, shows the castles' strength and the unit counts, gives the player a
// trickle of gold while no collector of theirs mines, and returns to the campaign map (or the
// outro after the last mission). Its result state is shared scene-wide through the statics.
class Manager : public Behaviour, public ManagerShared {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<Manager> Instance;
    };
    static constexpr const char* kTypeName = "Manager";
    static void reflect(TypeBuilder<Manager>& t);

    static constexpr const char* kMapScene = "Map";
    static constexpr const char* kOutroScene = "Outro0";
    static constexpr const char* kBackgroundPath = "Backgrounds/Background";
    static constexpr const char* kEnemyCastlePath = "EnemyCastles/EnemyCastle";
    static constexpr const char* kPlayerCastlePath = "PlayerCastles/PlayerCastle";
    static constexpr float kFirstTrickleSeconds = 30;
    static constexpr float kDefeatMapDelay = 3;
    static constexpr float kVictoryDelay = 1.4f;
    static constexpr float kVictorySceneDelay = 4;
    static constexpr std::int32_t kLastZone = 3;
    static constexpr std::int32_t kLastZoneOutroAfter =
        4;  // a location index above this ends the game

    static constexpr auto Instance = worldValue<&State::Instance>;

    // Objective (design-time; a campaign mission's entry replaces them at set-up).
    bool destroyCastle = true;
    std::int32_t killEnemies = 0;
    std::int32_t timeSeconds = 0;
    float fadespeed = 1;
    std::string minimap;
    ObjectRef Minimap;
    bool showMinimap = false;

    // Found at set-up.
    ObjectRef GameOverMenu;
    ObjectRef VictoryMenu;
    ObjectRef GamePanel;
    ObjectRef characterButtons;
    bool fading = false;
    float alpha = 1;
    ObjectRef showHideUnitsButton;
    ObjectRef showHideMinimapButton;
    ObjectRef unitsLabel;
    ObjectRef playerCastleStrengthText;
    ObjectRef enemyCastleStrengthText;
    ObjectRef playerCastleStrengthBar;
    ObjectRef enemyCastleStrengthBar;
    ObjectRef missionPanel;
    ObjectRef goldText;
    float playerCastleStrengthStart = 0;
    float enemyCastleStrengthStart = 0;
    float playerCastleStrength = 0;
    float enemyCastleStrength = 0;
    float time = 0;

    // Buttons.
    void startGame();
    void openMissionPanel();
    void closeMissionPanel();
    void endGame();
    void surrender();
    void showHideUnits();
    void showHideMinimap();

    // The rules, from outside the scene too.
    struct Judged {
        bool gameOver = false;
        bool victory = false;
    };
    static Judged Judge(bool destroyCastle, std::int32_t killEnemies, std::int32_t timeSeconds,
                        std::int32_t killed, float seconds, float playerStrength,
                        float enemyStrength);
    static std::string MissionText(bool destroyCastle, std::int32_t killEnemies,
                                   std::int32_t timeSeconds);
    // The whole part of a strength, as the read-out shows it.
    static std::string StrengthText(float strength);
    // The bar's fill: empty when the castle started with nothing.
    static float StrengthFill(float strength, float start);
    // Where a won mission leads.
    static const char* SceneAfterVictory(std::int32_t zone, std::int32_t location);

    // Applies a mission's objective (and its opponent's values) to this battle.
    void applyObjective(const MissionPlan& objective);

    void awake() override;
    void start() override;
    void update() override;

    void LoadMap();
    void LoadOutro();
    void ShowVictory();

private:
    static constexpr float kButtonGap = 8;
    void GetCastleStrength();
    void layOutProductionButtons(CharacterManager& production);
    void createScenery();
    void findWidgets();
    void updateUnitsLabel();
    bool isFirstMission() const;

    float _addGoldTimer = kFirstTrickleSeconds;
    bool _showedVictory = false;
    bool _showedDefeat = false;
    bool _setGameUIAfterAlpha = false;
    bool buttonsBuilt_ = false;
    ObjectRef enemyCastle_;
};

}  // namespace sl

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/Task.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "model/Troop.h"

namespace sl {

class Slider;
class Transform;
class buttonStats;

// The player's production in a single-player battle: pays from GameModel::Gold, places units on
// formation slots, trains units through a queue at the castle gate, shows the gold notices and
// toggles unit-selection mode. Indices are rows of `troops`, not UnitTypes values.
class CharacterManager : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<CharacterManager> Instance;
        Vec3 clickedPos{0, 0, 0};
        ObjectRef target;
        bool selectionMode = false;
    };
    static constexpr const char* kTypeName = "CharacterManager";
    static void reflect(TypeBuilder<CharacterManager>& t);

    static constexpr auto Instance = worldValue<&State::Instance>;
    static constexpr auto clickedPos = worldValue<&State::clickedPos>;
    static constexpr auto target = worldValue<&State::target>;
    static constexpr auto selectionMode = worldValue<&State::selectionMode>;

    static constexpr float kGoldWarningSeconds = 2.0f;
    static constexpr float kAddedGoldSeconds = 0.7f;

    // Design-time.
    std::string rectangleStyle;  // drag rectangle style; nothing draws it
    TemplateRef newUnitEffect;
    std::string cursorTexture;   // pointer image, selection mode off
    std::string cursorTexture1;  // pointer image, selection mode on
    bool highlightSelectedButton = false;
    Color buttonHighlight{1, 1, 0, 1};
    TemplateRef button;          // one production button, copied per row
    float bombLoadingSpeed = 0;  // share of a charge per second
    float BombRange = 0;         // radius of the blast
    TemplateRef bombExplosion;
    float bombDamage = 0;  // lives every enemy unit within the blast loses
    std::vector<Troop> troops;
    std::vector<ObjectRef> knights;

    // Run time.
    std::vector<std::int32_t> buildQueue;  // element 0 is being built
    std::vector<Ref<Slider>> characterBuildSliders;
    std::vector<Ref<buttonStats>> characterButtonStatsList;
    Vec2 mouseDownPos{0, 0};
    Vec2 mouseLastPos{0, 0};
    bool visible = false;
    bool isDown = false;
    std::int32_t selectedUnit = 1;
    ObjectRef goldText;
    ObjectRef goldWarning;
    ObjectRef addedGoldText;
    ObjectRef characterList;
    ObjectRef characterParent;
    ObjectRef selectButton;
    ObjectRef bombLoadingBar;
    ObjectRef bombButton;
    float bombProgress = 0;
    bool isPlacingBomb = false;
    ObjectRef bombRange;
    float _currentCharacterBuildTimeRemaining = 0;
    float _currentCharacterBuildTimeMax = 0;
    std::int32_t _currentCharacterBuildIndex = 0;
    std::int32_t amountAdded = 0;

    void AddGold(std::int32_t amount, bool showNotification);
    // 0, with an error in the log, for a row that does not exist.
    std::int32_t GetUnitPrice(std::int32_t index) const;
    void OnSelectUnit(std::int32_t index);
    void selectUnit(std::int32_t unit);
    void AddCharacterToBuildQueue(std::int32_t characterIndex);
    void SpawnCharacter();
    void SpawnCharacter(Transform* slot);
    void selectCharacters();
    // Arms the bomb once it is charged; the next press on the battlefield drops it there.
    void placeBomb();
    // Drops it now: the blast and its damage to enemy units within BombRange of `point`.
    void explodeBomb(Vec3 point);
    void SelectUnit1() {}
    // 0 while nothing has a build time to count (before the first build, or a build time of 0).
    float CurrentBuildProgress() const;

    // The production buttons of the training queue. Whoever sets up a battle that trains at the
    // gate runs it once, after `troops` and GameModel::LocationInfo are in place.
    void addCharacterButtons();

    using BuildStep = void (CharacterManager::*)();
    BuildStep characterBuildAction() const { return _characterBuildAction; }
    bool isBuilding() const {
        return _characterBuildAction == &CharacterManager::ActionBuildCharacter;
    }

    void ActionNoBuild() {}
    void ActionBuildCharacter();

    void awake() override;
    void start() override;
    void update() override;

private:
    const Troop* row(std::int32_t index, const char* operation) const;
    // The first rows that get production buttons: PlayerAvailableUnitTypes of the mission record,
    // never more than there are rows.
    std::int32_t buttonRows() const;
    void updateBomb();
    void NextCharacterBuildStart();
    void UpdateBuildQueueVisuals();
    void UpdateCharacterButtonsGrey();
    void playReadySound() const;
    void playButtonSound() const;
    void setSliderShown(std::int32_t index, bool shown);
    GameObject* createUnit(const Troop& troop, Vec3 position);
    Task GoldWarning();
    Task AddedGoldText();

    BuildStep _characterBuildAction = &CharacterManager::ActionNoBuild;
};

}  // namespace sl

#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// Switches the formation battle's panels: set-up, battle, pause, the two results and the black
// cover shown while the scene reloads.
class GameUI : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<GameUI> Instance;
    };
    static constexpr const char* kTypeName = "GameUI";
    static void reflect(TypeBuilder<GameUI>& t) {
        t.field("_gameUI", &GameUI::_gameUI)
            .field("_goldText", &GameUI::_goldText)
            .field("_victoryUI", &GameUI::_victoryUI)
            .field("_youLostUI", &GameUI::_youLostUI)
            .field("_battleUI", &GameUI::_battleUI)
            .field("_pauseUI", &GameUI::_pauseUI)
            .field("_blackLoadingOverlay", &GameUI::_blackLoadingOverlay)
            .field("_levelText", &GameUI::_levelText)
            .field("_textLevel", &GameUI::_textLevel);
        t.op("UpdateGold", &GameUI::UpdateGold)
            .op("SetBattleUI", &GameUI::SetBattleUI)
            .op("SetVictoryUI", &GameUI::SetVictoryUI)
            .op("SetYouLostUI", &GameUI::SetYouLostUI)
            .op("SetPausedUI", &GameUI::SetPausedUI)
            .op("SetBlackOverlay", &GameUI::SetBlackOverlay);
    }

    // Replaced by each new panel set, kept after it is destroyed.
    static constexpr auto Instance = worldValue<&State::Instance>;

    ObjectRef _gameUI;
    Ref<Text> _goldText;
    ObjectRef _victoryUI;
    ObjectRef _youLostUI;
    ObjectRef _battleUI;
    ObjectRef _pauseUI;
    ObjectRef _blackLoadingOverlay;
    Ref<Text> _levelText;
    std::string _textLevel;

    void UpdateGold();
    void SetBattleUI();
    void SetVictoryUI();
    void SetYouLostUI();
    void SetPausedUI();
    void SetBlackOverlay();

    // From the last level on the label stays empty.
    static std::string LevelLabel(const std::string& word, int level);

    void awake() override;

private:
    void DisableUI();
};

}  // namespace sl

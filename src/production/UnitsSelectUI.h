#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// The formation battle's unit bar: locks the buttons whose unlock level is above the stored Level
// and clears the selection squares before a new choice is marked.
class UnitsSelectUI : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<UnitsSelectUI> Instance;
    };
    static constexpr const char* kTypeName = "UnitsSelectUI";
    static void reflect(TypeBuilder<UnitsSelectUI>& t) {
        t.field("_unitsSelect", &UnitsSelectUI::_unitsSelect)
            .field("_unitsButtons", &UnitsSelectUI::_unitsButtons)
            .field("_lockedSprite", &UnitsSelectUI::_lockedSprite)
            .field("_unitUnlockLevel", &UnitsSelectUI::_unitUnlockLevel);
        t.op("DisableAllSelectUI", &UnitsSelectUI::DisableAllSelectUI);
    }

    static constexpr auto Instance = worldValue<&State::Instance>;

    std::vector<ObjectRef> _unitsSelect;   // selection squares
    std::vector<ObjectRef> _unitsButtons;  // in bar order
    std::string _lockedSprite;
    std::vector<std::int32_t> _unitUnlockLevel;  // per entry of _unitsButtons

    void DisableAllSelectUI();

    void start() override;

private:
    void lock(GameObject& button);
};

}  // namespace sl

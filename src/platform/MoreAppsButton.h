#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Image.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// Cross-promotion for the maker's other game, Cravenholt. Shown from the fourth scene start of a
// run, and only from level 4 on, with a picture picked at random.
class MoreAppsButton : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        MoreAppsButton* Instance = nullptr;
    };
    static constexpr const char* kTypeName = "MoreAppsButton";
    static void reflect(TypeBuilder<MoreAppsButton>& t) {
        t.field("_buttonGO", &MoreAppsButton::_buttonGO)
            .field("_image", &MoreAppsButton::_image)
            .field("_sprites", &MoreAppsButton::_sprites);
        t.op("OnPressMoreApps", &MoreAppsButton::OnPressMoreApps)
            .op("SetButtonActive", &MoreAppsButton::SetButtonActive);
    }

    static constexpr const char* kPressedEvent = "Pressed More Apps - Cravenholt";
    static constexpr std::int32_t kFirstShownStart = 4;
    static constexpr std::int32_t kFirstShownLevel = 4;

    static constexpr auto Instance = worldValue<&State::Instance>;
    ObjectRef _buttonGO;
    Ref<Image> _image;
    std::vector<std::string> _sprites;

    void OnPressMoreApps();
    void SetButtonActive(bool isActive);

    void start() override;
    void onDestroy() override;
};

}  // namespace sl

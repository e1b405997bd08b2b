#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "model/MobileMultiplayerShared.h"

namespace sl {

// The on-screen controls of the two-player battle on a touch screen: four buttons that pan the
// camera while held, the deploy-mode button and the switch between drawing a selection box and
// sending the selected units. Its flags are read scene-wide by production, units and the camera.
class MobileMultiplayer : public Behaviour, public MobileMultiplayerShared {
public:
    static constexpr const char* kTypeName = "MobileMultiplayer";
    static constexpr const char* kObjectName = "Mobile multiplayer";
    static void reflect(TypeBuilder<MobileMultiplayer>& t);

    bool moveRight = false;
    bool moveLeft = false;
    bool moveUp = false;
    bool moveDown = false;
    ObjectRef buttons;
    ObjectRef switchSelectionModeButton;
    std::string moveUnits;    // the switch button's sprite while a tap sends the units
    std::string selectUnits;  // and while it draws a box

    void moveCameraButtonDown(std::string direction);
    void moveCameraButtonUp(std::string direction);
    void toggleDeployMode();
    void switchSelectionMode();

    void awake() override;
    void update() override;

private:
    bool* flag(std::string_view direction);
};

}  // namespace sl

#include "multiplayer/MobileMultiplayer.h"

#include "campaign/Settings.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "presentation/CamController.h"

namespace sl {

namespace {

const Color kDeployOn{1, 0, 0, 1};
const Color kDeployOff{1, 1, 1, 1};

void setShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

}  // namespace

void MobileMultiplayer::reflect(TypeBuilder<MobileMultiplayer>& t) {
    t.field("moveUnits", &MobileMultiplayer::moveUnits)
        .field("selectUnits", &MobileMultiplayer::selectUnits);
    t.op("moveCameraButtonDown", &MobileMultiplayer::moveCameraButtonDown)
        .op("moveCameraButtonUp", &MobileMultiplayer::moveCameraButtonUp)
        .op("toggleDeployMode", &MobileMultiplayer::toggleDeployMode)
        .op("switchSelectionMode", &MobileMultiplayer::switchSelectionMode);
}

void MobileMultiplayer::awake() {
    // The panel may wake while the scene is still being put together, before a lookup by name
    // sees its parts: its own children are looked at then.
    GameObject* switcher = world().find("Switch selection mode button");
    if (Transform* t =
            switcher ? nullptr : transform().find("Buttons/Switch selection mode button"))
        switcher = &t->gameObject();
    switchSelectionModeButton = ObjectRef(switcher);
    GameObject* panel = world().find("Buttons");
    if (Transform* t = panel ? nullptr : transform().find("Buttons"))
        panel = &t->gameObject();
    buttons = ObjectRef(panel);
}

bool* MobileMultiplayer::flag(std::string_view direction) {
    if (direction == "right")
        return &moveRight;
    if (direction == "left")
        return &moveLeft;
    if (direction == "up")
        return &moveUp;
    if (direction == "down")
        return &moveDown;
    return nullptr;
}

void MobileMultiplayer::moveCameraButtonDown(std::string direction) {
    if (bool* held = flag(direction))
        *held = true;
}

void MobileMultiplayer::moveCameraButtonUp(std::string direction) {
    if (bool* held = flag(direction))
        *held = false;
}

void MobileMultiplayer::update() {
    if (GameManagerMultiplayer::instanceCount(world()) != 2) {
        setShown(buttons, false);
        return;
    }
    if (camEnabled) {
        if (Camera* camera = Camera::main(world())) {
            Transform& t = camera->transform();
            const float step = CamController::movespeed * world().time().deltaTime;
            if (moveLeft)
                t.setPosition(t.position() - t.right() * step);
            if (moveRight)
                t.setPosition(t.position() + t.right() * step);
            if (moveUp)
                t.setPosition(t.position() + t.up() * step);
            if (moveDown)
                t.setPosition(t.position() - t.up() * step);
        }
    }
    const GameObject* settings = Settings::settingsMenuStatic.get();
    const bool settingsOpen = settings && settings->activeInHierarchy();
    setShown(buttons, !GameManagerMultiplayer::battleEnded && !settingsOpen);
    setShown(switchSelectionModeButton, CharacterManagerMultiplayer::selectionMode);
}

void MobileMultiplayer::toggleDeployMode() {
    deployMode = !deployMode;
    if (GameObject* button = world().find("Deploy units button")) {
        if (Image* image = button->getComponent<Image>())
            image->setColor(deployMode ? kDeployOn : kDeployOff);
    }
    if (!deployMode) {
        camEnabled = true;
        return;
    }
    if (CharacterManagerMultiplayer::selectionMode) {
        GameObject* local = world().find(GameManagerMultiplayer::kLocalObjectName);
        CharacterManagerMultiplayer* manager =
            local ? local->getComponent<CharacterManagerMultiplayer>() : nullptr;
        if (manager)
            manager->selectCharacters();
        else
            world().log().error("MobileMultiplayer: no production manager on \"" +
                                std::string(GameManagerMultiplayer::kLocalObjectName) + "\"");
    }
    camEnabled = false;
}

void MobileMultiplayer::switchSelectionMode() {
    selectionModeMove = !selectionModeMove;
    if (GameObject* button = switchSelectionModeButton.get()) {
        if (Image* image = button->getComponent<Image>())
            image->setSprite(selectionModeMove ? moveUnits : selectUnits);
    }
}

}  // namespace sl

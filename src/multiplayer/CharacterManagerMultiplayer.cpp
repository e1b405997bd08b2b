/*
 * Runs one player's side of the two-player battle: income, deploying, the bomb, box selection and
 * the kill tally. update() drives it after a single begin() and splits by role: the local player's
 * copy handles input and the HUD, while the server's copy of a client's player keeps that client's
 * account. A tap on the host creates the unit or explosion directly; on a client it becomes a
 * command, checked against the account before the same helper runs. Sides are told apart by object
 * tags, which an rpc hands out after a spawn and which later searches rely on.
 */
#include "multiplayer/CharacterManagerMultiplayer.h"

#include <algorithm>
#include <string>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Cursor.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/Light.h"
#include "engine/PhysicsSystem.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/BattleResult.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/CommandGuard.h"
#include "multiplayer/DeployRules.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "multiplayer/MobileMultiplayer.h"
#include "net/NetworkManager.h"
#include "production/UnitButton.h"

namespace sl {

namespace {

// White and grey tint the unit buttons by whether the gold suffices. Red marks a charging bomb bar
// and an active selection mode, and kCharged a full bomb bar.
const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.7f, 0.7f, 0.7f, 1};
const Color kRed{1, 0, 0, 1};
const Color kCharged{0, 1, 1, 1};
constexpr float kBombIndicatorHeight = 75;

// An empty reference is skipped, so a scene without one of the optional widgets still works.
void setShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

// Accepts a null object or one without an Image, so callers can pass a lookup result straight in.
void setImageColor(GameObject* object, Color color) {
    if (Image* image = object ? object->getComponent<Image>() : nullptr)
        image->setColor(color);
}

// An instance of a widget template under parent, keeping the template's own layout.
GameObject* placeUnder(World& world, const Template& tmpl, GameObject* parent) {
    GameObject* copy = world.instantiate(tmpl, Vec3(0), Quat(1, 0, 0, 0));
    if (!copy)
        return nullptr;
    // The local pose is read before the parent is set and written back afterwards, so attaching
    // can't shift the widget.
    const Vec3 localPosition = copy->transform().localPosition();
    const Quat localRotation = copy->transform().localRotation();
    if (parent)
        copy->transform().setParent(&parent->transform(), false);
    copy->transform().setLocalPosition(localPosition);
    copy->transform().setLocalRotation(localRotation);
    return copy;
}

bool pressedThisFrame(const InputSystem& input) {
    return input.getMouseButtonDown(0);
}

}  // namespace

void CharacterManagerMultiplayer::reflect(TypeBuilder<CharacterManagerMultiplayer>& t) {
    using C = CharacterManagerMultiplayer;
    // These are the design-time fields. gold is among them as the starting amount, which also
    // opens the server's account in begin().
    t.field("rectangleStyle", &C::rectangleStyle)
        .field("newUnitEffect", &C::newUnitEffect)
        .field("cursorTexture", &C::cursorTexture)
        .field("cursorTexture1", &C::cursorTexture1)
        .field("highlightSelectedButton", &C::highlightSelectedButton)
        .field("buttonHighlight", &C::buttonHighlight)
        .field("button", &C::button)
        .field("bombLoadingSpeed", &C::bombLoadingSpeed)
        .field("BombRange", &C::BombRange)
        .field("bombExplosion", &C::bombExplosion)
        .field("killLabel", &C::killLabel)
        .field("ownHalfOnly", &C::ownHalfOnly)
        .field("maxGold", &C::maxGold)
        .field("addGoldTime", &C::addGoldTime)
        .field("addGold", &C::addGold)
        .field("troops", &C::troops)
        .field("gold", &C::gold);
    // begin() starts the income timer with the string "AddGold", so a rename has to reach both
    // places.
    t.op("AddGold", &C::AddGold)
        .op("selectUnit", &C::selectUnit)
        .op("selectCharacters", &C::selectCharacters)
        .op("placeBomb", &C::placeBomb);
}

void CharacterManagerMultiplayer::netReflect(NetClassBuilder<CharacterManagerMultiplayer>& n) {
    using C = CharacterManagerMultiplayer;
    // The ids are the constants that sendCommand and sendRpc pass, and the arguments at those
    // calls have to fit the handler's parameters in order and type.
    n.command("CmdSpawnUnit", kCmdCmdSpawnUnit, &C::CmdSpawnUnit)
        .rpc("RpcAddTags", kRpcRpcAddTags, &C::RpcAddTags)
        .command("CmdEnemyUnitKilled", kCmdCmdEnemyUnitKilled, &C::CmdEnemyUnitKilled)
        .rpc("RpcEnemyUnitKilled", kRpcRpcEnemyUnitKilled, &C::RpcEnemyUnitKilled)
        .command("CmdSpawnExplosion", kCmdCmdSpawnExplosion, &C::CmdSpawnExplosion);
}

bool CharacterManagerMultiplayer::bothPlayersHere() const {
    // Income, bomb charging and the local player's input all wait for exactly two battle managers
    // in the world.
    return GameManagerMultiplayer::instanceCount(world()) == 2;
}

bool CharacterManagerMultiplayer::overUi() const {
    const EventSystem* events = world().findSystem<EventSystem>();
    // Without an event system the pointer counts as off the interface, so taps reach the
    // battlefield.
    return events && events->isPointerOverUI();
}

void CharacterManagerMultiplayer::onStartClient() {
    clientStarted_ = true;
}

void CharacterManagerMultiplayer::begin() {
    World& w = world();
    // Looked up before the roles part, because a kill message can arrive at a copy that isn't the
    // local player's and still has to add its line.
    killList = ObjectRef(w.find("Kills list"));
    if (isServer() && !isLocalPlayer()) {
        // The server's copy of a client's player: its own account of what that client may spend.
        serverAccount_ = PlayerAccount({maxGold, addGold, bombLoadingSpeed}, gold);
        // From here on AddGold() feeds the account and no longer the gold field, and serverStep()
        // charges the account's bomb.
        serverAccountOpen_ = true;
        // Same delay and interval as the local player's timer below, so the account grows at the
        // pace the client applies to itself.
        invokeRepeating("AddGold", 1, addGoldTime);
        return;
    }
    // What is left here is the opponent's player as seen on a client: it has no account and no
    // widgets to run.
    if (!isLocalPlayer())
        return;
    selectButton = ObjectRef(w.find("Character selection button"));
    target = ObjectRef(w.find("target"));
    setShown(target, false);
    Cursor::setCursor(w, cursorTexture, Vec2(0, 0), CursorMode::Auto);
    characterList = ObjectRef(w.find("Character buttons"));
    buildButtons();
    goldWarning = ObjectRef(w.find("gold warning"));
    setShown(goldWarning, false);
    invokeRepeating("AddGold", 1, addGoldTime);
    bombLoadingBar = ObjectRef(w.find("Loading bar"));
    bombButton = ObjectRef(w.find("Bomb button"));
    bombRange = ObjectRef(w.find("Bomb range"));
    setShown(bombRange, false);
    isPlacingBomb = false;
    GameObject* goldBarObject = w.find("Gold bar");
    goldBar = Ref<Image>(goldBarObject ? goldBarObject->getComponent<Image>() : nullptr);
    GameObject* goldTextObject = w.find("Gold text");
    goldText =
        Ref<Text>(goldTextObject ? goldTextObject->getComponentInChildren<Text>(true) : nullptr);
    deployWarning1 = ObjectRef(w.find("Unit deploy warning 1"));
    deployWarning2 = ObjectRef(w.find("Unit deploy warning 2"));
    setShown(deployWarning1, false);
    setShown(deployWarning2, false);
    // The listeners hold a Ref and test it at each click, so a button that outlives this component
    // does nothing.
    const Ref<CharacterManagerMultiplayer> self(this);
    if (Button* b = bombButton ? bombButton->getComponent<Button>() : nullptr) {
        b->addListener([self] {
            if (CharacterManagerMultiplayer* m = self.get())
                m->placeBomb();
        });
    }
    if (Button* b = selectButton ? selectButton->getComponent<Button>() : nullptr) {
        b->addListener([self] {
            if (CharacterManagerMultiplayer* m = self.get())
                m->selectCharacters();
        });
    }
}

void CharacterManagerMultiplayer::buildButtons() {
    const Template* tmpl = button.get();
    if (!tmpl) {
        world().log().error("CharacterManagerMultiplayer: no unit button template");
        return;
    }
    GameObject* list = characterList.get();
    // A missing list is logged but doesn't stop the loop: the buttons are then made without a
    // parent.
    if (!list)
        world().log().error("CharacterManagerMultiplayer: no \"Character buttons\"");
    for (std::size_t i = 0; i < troops.size(); ++i) {
        troop& row = troops[i];
        GameObject* copy = placeUnder(world(), *tmpl, list);
        // A failed copy ends the loop, and the remaining rows keep an empty button reference,
        // which the HUD tinting skips.
        if (!copy)
            return;
        const Ref<CharacterManagerMultiplayer> manager(this);
        // The row's index becomes the button's number. selectUnit() stores it and a client sends
        // it to the server as the unit to spawn, so both devices need the same rows in the same
        // order.
        UnitButton::Dress(*copy, static_cast<std::int32_t>(i), row.buttonImage,
                          {buttonHighlight, highlightSelectedButton}, "unit",
                          [manager](std::int32_t unit) {
                              if (CharacterManagerMultiplayer* m = manager.get())
                                  m->selectUnit(unit);
                          });
        // Both stay 0 for a row without a unit template, and the label then shows zeros.
        float damage = 0;
        float lives = 0;
        if (const Template* unit = row.deployableTroops.get())
            CharacterMultiplayer::statsOf(*unit, damage, lives);
        if (Text* label = copy->getComponentInChildren<Text>(true))
            label->setText("Price: " + std::to_string(row.troopCosts) +
                           "\n Damage: " + BattleResult::shortNumber(damage) +
                           "\n Lives: " + BattleResult::shortNumber(lives));
        row.button = ObjectRef(copy);
    }
}

void CharacterManagerMultiplayer::AddGold() {
    // The timer keeps firing while a player is alone, but those ticks add nothing and aren't made
    // up later.
    if (!bothPlayersHere())
        return;
    // The server's copy of a client's player books the income in the account and leaves its own
    // gold field as it was.
    if (serverAccountOpen_) {
        serverAccount_.addIncrement();
        return;
    }
    if (!isLocalPlayer())
        return;
    gold = PlayerAccount::nextGold(gold, addGold, maxGold);
}

void CharacterManagerMultiplayer::serverStep(float dt) {
    // Charges under the same two-player condition as bombProgress in update(), so the account's
    // bomb and the client's bar fill over the same stretch of play.
    if (serverAccountOpen_ && bothPlayersHere())
        serverAccount_.chargeBomb(dt);
}

Rect CharacterManagerMultiplayer::selectionRect() const {
    // Pointer positions count y from the bottom edge, the box from the top. On a screen 600 high,
    // a drag from (100, 500) to (300, 200) gives left 100, top 100, width 200, height 300. The
    // min, max and absolute values make the drag's direction irrelevant.
    const float screenHeight = static_cast<float>(world().screen().height);
    const float left = std::min(mouseDownPos.x, mouseLastPos.x);
    const float top = screenHeight - std::max(mouseDownPos.y, mouseLastPos.y);
    return Rect{left, top, std::abs(mouseDownPos.x - mouseLastPos.x),
                std::abs(mouseDownPos.y - mouseLastPos.y)};
}

void CharacterManagerMultiplayer::update() {
    // As the battle manager: the creation steps wait until the layer has said whose object this is.
    if (!begun_) {
        if (!clientStarted_)
            return;
        // Set before the call so that begin() runs a single time; a second run would double the
        // income timer and the button listeners.
        begun_ = true;
        begin();
    }
    World& w = world();
    const float dt = w.time().deltaTime;
    if (!isLocalPlayer()) {
        // Does nothing on a client's copy of the opponent, whose account was never opened.
        serverStep(dt);
        return;
    }
    if (!bothPlayersHere())
        return;
    // Bomb charge.
    if (bombProgress < 1) {
        // At a speed of 0.1 a full charge takes ten seconds. The last step may pass 1, say 0.99 to
        // 1.01; the next frame takes the other branch, sets it back to 1 and enables the button.
        bombProgress += dt * bombLoadingSpeed;
        setImageColor(bombLoadingBar.get(), kRed);
        if (Button* b = bombButton ? bombButton->getComponent<Button>() : nullptr)
            b->setInteractable(false);
    } else {
        bombProgress = 1;
        setImageColor(bombLoadingBar.get(), kCharged);
        if (Button* b = bombButton ? bombButton->getComponent<Button>() : nullptr)
            b->setInteractable(true);
    }
    if (Image* bar = bombLoadingBar ? bombLoadingBar->getComponent<Image>() : nullptr)
        bar->setFillAmount(bombProgress);

    const InputSystem& input = w.system<InputSystem>();
    const bool pressed = pressedThisFrame(input);
    RaycastHit hit;
    bool hasHit = false;
    if (Camera* camera = Camera::main(w)) {
        const Ray ray = camera->screenPointToRay(input.mousePosition());
        // Cast in every frame and not just on a press, because the bomb's range indicator follows
        // the pointer.
        hasHit = w.system<PhysicsSystem>().raycast(ray, hit);
    }
    if (hasHit && pressed) {
        // Has to come before bombStep(): tapWorld() refuses to deploy while isPlacingBomb is set,
        // and bombStep() clears that flag. The other way round, the tap that drops a bomb would
        // also deploy a unit.
        tapWorld(hit);
        bombStep(&hit, true);
    }
    // The range indicator follows the pointer while a bomb is being placed.
    if (hasHit && hit.collider && isPlacingBomb && !overUi()) {
        if (GameObject* range = bombRange.get()) {
            // The indicator follows the hit in x and z at a fixed height. BombRange is used twice:
            // as the light's cone angle here and, halved, as the reach in dropBomb().
            range->transform().setPosition(Vec3(hit.point.x, kBombIndicatorHeight, hit.point.z));
            if (Light* light = range->getComponentInChildren<Light>(true))
                light->spotAngle = BombRange;
            // Shown after it has been moved, so it doesn't appear first where the previous bomb
            // was aimed.
            range->setActive(true);
        }
    }
    selectionBox(pressed);

    // Rebuilt each frame from the tags, so a new unit joins once RpcAddTags() has tagged it and a
    // removed one drops out.
    allies.clear();
    for (GameObject* unit : w.findGameObjectsWithTag(host ? kPlayer1Unit : kPlayer2Unit)) {
        if (CharacterMultiplayer* c = unit->getComponent<CharacterMultiplayer>())
            allies.emplace_back(c);
    }
    // Runs after the selection box, so holding x wins over a box drawn in the same frame.
    if (input.getKey("x")) {
        for (const Ref<CharacterMultiplayer>& ally : allies) {
            if (CharacterMultiplayer* c = ally.get())
                c->selected = false;
        }
    }
    if (input.getKeyDown("space"))
        selectCharacters();
    refreshHud();
}

void CharacterManagerMultiplayer::refreshHud() {
    // A maximum of zero gives an empty bar and avoids the division; otherwise 25 gold of 100 fills
    // a quarter.
    if (Image* bar = goldBar.get())
        bar->setFillAmount(maxGold > 0 ? gold / maxGold : 0);
    if (Text* text = goldText.get())
        text->setText(BattleResult::shortNumber(gold));
    // A price equal to the gold counts as affordable, as in tapWorld(). The tint is display and
    // doesn't block the button.
    for (const troop& row : troops)
        setImageColor(row.button.get(),
                      gold >= static_cast<float>(row.troopCosts) ? kWhite : kGrey);
}

void CharacterManagerMultiplayer::tapWorld(const RaycastHit& hit) {
    World& w = world();
    const bool pointerOverUi = overUi();
    // A selection outside the list yields no row and a price of 0, and the tap then ends before
    // anything is deployed.
    const troop* row = selectedUnit >= 0 && static_cast<std::size_t>(selectedUnit) < troops.size()
                           ? &troops[static_cast<std::size_t>(selectedUnit)]
                           : nullptr;
    const float price = row ? static_cast<float>(row->troopCosts) : 0;
    // Tested before the ground and side checks, so any tap off the interface with too little gold
    // brings up the warning, wherever it lands.
    if (gold < price && !pointerOverUi)
        startCoroutine(GoldWarning());
    if (!hit.collider || !row)
        return;
    GameObject* mobile = w.find(MobileMultiplayer::kObjectName);
    const float ownX = transform().position().x;
    // Gathers every condition except the half of the field, so the wrong-side warning below
    // appears just when the side was the sole obstacle. Without a mobile control object the deploy
    // mode isn't consulted.
    const bool allButSide = hit.object && hit.object->compareTag(CommandGuard::kBattleGroundTag) &&
                            !selectionMode && !isPlacingBomb && !pointerOverUi && gold >= price &&
                            (!mobile || MobileMultiplayer::deployMode);
    const bool sideOk = !ownHalfOnly || DeployRules::onOwnHalf(ownX, hit.point.x);
    if (allButSide && sideOk) {
        if (host) {
            spawnUnit(*row, hit.point, true);
        } else {
            // A client sends the point and the row number, not the price; the server takes that
            // from its own rows.
            sendCommand(kCmdCmdSpawnUnit, hit.point, selectedUnit);
        }
        // Paid at once: a client doesn't wait for the server's answer, and CmdSpawnUnit() books
        // the same price in the server's account.
        gold -= price;
        return;
    }
    if (allButSide && ownHalfOnly) {
        const int warning = DeployRules::wrongSideWarning(ownX, hit.point.x);
        if (warning != 0)
            startCoroutine(deployWrongSideWarning(warning));
    }
}

// Shared by the host's own tap and by CmdSpawnUnit() on behalf of a client. A null result means no
// unit came into being, which the command uses to decide whether to charge.
GameObject* CharacterManagerMultiplayer::spawnUnit(const troop& row, Vec3 position, bool ofHost) {
    World& w = world();
    const Template* tmpl = row.deployableTroops.get();
    if (!tmpl) {
        w.log().error("CharacterManagerMultiplayer: a unit row has no unit template");
        return nullptr;
    }
    // With the authority of this player's connection, so its client may command the unit.
    GameObject* unit = NetworkManager::of(w).spawn(row.deployableTroops.path, position,
                                                   tmpl->rootRotation(), ownerConnection());
    if (!unit)
        return nullptr;
    // Sent after the spawn because the message refers to the new unit. The arguments are its own
    // tag, the unit tag and castle tag it attacks, and its health bar colour, mirrored between the
    // two players.
    if (ofHost)
        sendRpc(kRpcRpcAddTags, unit, kPlayer1Unit, kPlayer2Unit, kPlayer2Castle, kHostColor);
    else
        sendRpc(kRpcRpcAddTags, unit, kPlayer2Unit, kPlayer1Unit, kPlayer1Castle, kClientColor);
    spawnEffect(newUnitEffect, position);
    return unit;
}

GameObject* CharacterManagerMultiplayer::spawnEffect(const TemplateRef& effect, Vec3 position) {
    // An effect is optional, so an unset one is passed over without an error, unlike a missing
    // unit template.
    if (!effect)
        return nullptr;
    return NetworkManager::of(world()).spawn(effect.path, position);
}

// Runs on the server's copy of the client's player. The point and the row number come from the
// client; the player's position, the half rule and the ground test are taken from the server's own
// world.
void CharacterManagerMultiplayer::CmdSpawnUnit(Vec3 position, int unit) {
    CommandGuard::Spawn request;
    request.position = position;
    request.unit = unit;
    request.playerX = transform().position().x;
    request.ownHalfOnly = ownHalfOnly;
    request.onBattleGround = CommandGuard::onBattleGround(world(), position);
    const std::string refusal = CommandGuard::spawnRefusal(request, troops, serverAccount_);
    if (!refusal.empty()) {
        logRefusal(CommandGuard::refusalLine("CmdSpawnUnit", ownerConnection(), refusal));
        return;
    }
    // There is no range check at this point: the index relies on spawnRefusal() having turned down
    // a bad one.
    const troop& row = troops[static_cast<std::size_t>(unit)];
    // Charged after a successful spawn, so a failed one costs the client nothing.
    if (spawnUnit(row, position, false))
        serverAccount_.spend(row.troopCosts);
}

void CharacterManagerMultiplayer::RpcAddTags(GameObject* newTroop, std::string tag,
                                             std::string attackTag, std::string attackCastleTag,
                                             Color color) {
    if (!newTroop)
        return;
    // Box selection, the list of allies and the bomb's victims are all found by this tag, so a
    // unit belongs to neither side until it is set.
    newTroop->setTag(tag);
    CharacterMultiplayer* unit = newTroop->getComponent<CharacterMultiplayer>();
    if (!unit)
        return;
    unit->attackTag = attackTag;
    unit->attackCastleTag = attackCastleTag;
    if (GameObject* fill = unit->healthBarFill.get()) {
        if (Image* image = fill->getComponent<Image>())
            image->setColor(color);
    }
}

void CharacterManagerMultiplayer::bombStep(const RaycastHit* hit, bool pressed) {
    if (!hit || !pressed || !isPlacingBomb)
        return;
    if (overUi()) {
        // A tap through the interface on the ground calls the bomb off; the charge stays.
        if (hit->object && hit->object->compareTag(CommandGuard::kBattleGroundTag)) {
            isPlacingBomb = false;
            setShown(bombRange, false);
        }
        return;
    }
    // The host applies the bomb itself. A client sends just the point, and the server picks the
    // victims in CmdSpawnExplosion().
    if (host)
        dropBomb(hit->point, kPlayer2Unit);
    else
        sendCommand(kCmdCmdSpawnExplosion, hit->point);
    isPlacingBomb = false;
    // The charge restarts locally without waiting for an answer; for a client the server resets
    // its own count through useBomb().
    bombProgress = 0;
    setShown(bombRange, false);
}

void CharacterManagerMultiplayer::dropBomb(Vec3 position, const char* victims) {
    World& w = world();
    spawnEffect(bombExplosion, position);
    // BombRange is a diameter here: 20 reaches units up to 10 away, and one at exactly 10 is still
    // hit.
    const float reach = BombRange * 0.5f;
    for (GameObject* unit : w.findGameObjectsWithTag(victims)) {
        if (math::distance(unit->transform().position(), position) > reach)
            continue;
        // Sets the lives to zero and leaves the unit in place; nothing is removed here.
        if (CharacterMultiplayer* c = unit->getComponent<CharacterMultiplayer>())
            c->lives = 0;
    }
}

void CharacterManagerMultiplayer::CmdSpawnExplosion(Vec3 position) {
    const std::string refusal = CommandGuard::bombRefusal(position, serverAccount_);
    if (!refusal.empty()) {
        logRefusal(CommandGuard::refusalLine("CmdSpawnExplosion", ownerConnection(), refusal));
        return;
    }
    // The charge is used up even when the bomb hits nobody.
    serverAccount_.useBomb();
    dropBomb(position, kPlayer1Unit);
}

// Merely arms the bomb, which falls at the next tap on the field. The charge isn't tested here;
// update() keeps the button disabled until it is full.
void CharacterManagerMultiplayer::placeBomb() {
    if (isLocalPlayer())
        isPlacingBomb = true;
}

void CharacterManagerMultiplayer::selectionBox(bool pressed) {
    World& w = world();
    const InputSystem& input = w.system<InputSystem>();
    GameObject* mobile = w.find(MobileMultiplayer::kObjectName);
    // A press opens a box in selection mode alone, and not while a bomb is being placed or the
    // mobile controls are in their move mode.
    if (pressed && selectionMode && !isPlacingBomb &&
        (!mobile || !MobileMultiplayer::selectionModeMove)) {
        mouseDownPos = input.mousePosition();
        visible = isDown = true;
    }
    if (isDown) {
        // Also runs in the frame of the press, so a box starts with zero size and not with the end
        // point of the previous drag.
        mouseLastPos = input.mousePosition();
        if (input.getMouseButtonUp(0))
            visible = isDown = false;
    }
    if (!visible)
        return;
    // Headless there is no interface pass: the box selects here, as drawing it would.
    const Rect box = selectionRect();
    const Camera* camera = Camera::main(w);
    if (!camera)
        return;
    const float screenHeight = static_cast<float>(w.screen().height);
    for (GameObject* unit : w.findGameObjectsWithTag(host ? kPlayer1Unit : kPlayer2Unit)) {
        const Vec3 p = camera->worldToScreenPoint(unit->transform().position());
        // Flipped to count from the top, to match selectionRect().
        const float y = screenHeight - p.y;
        // The edges count as inside. Selecting only adds: a unit the box has covered stays
        // selected when the drag shrinks, until x is pressed or selection mode is left.
        if (p.x >= box.x && p.x <= box.x + box.width && y >= box.y && y <= box.y + box.height) {
            if (CharacterMultiplayer* c = unit->getComponent<CharacterMultiplayer>())
                c->selected = true;
        }
    }
}

void CharacterManagerMultiplayer::selectCharacters() {
    World& w = world();
    // The flag is shared by the whole world, and while it is set tapWorld() deploys nothing.
    selectionMode = !selectionMode;
    GameObject* mobile = w.find(MobileMultiplayer::kObjectName);
    if (selectionMode) {
        setImageColor(selectButton.get(), kRed);
        Cursor::setCursor(w, cursorTexture1, Vec2(0, 0), CursorMode::Auto);
        if (mobile) {
            // The operation is a toggle, so it is called just when deploy mode is on; otherwise it
            // would switch it on. Leaving selection mode restores camEnabled but not deploy mode.
            if (MobileMultiplayer::deployMode)
                w.callOperation(*mobile, "toggleDeployMode");
            MobileMultiplayer::camEnabled = false;
        }
        return;
    }
    setImageColor(selectButton.get(), kWhite);
    Cursor::setCursor(w, cursorTexture, Vec2(0, 0), CursorMode::Auto);
    for (GameObject* unit : w.findGameObjectsWithTag(host ? kPlayer1Unit : kPlayer2Unit)) {
        if (CharacterMultiplayer* c = unit->getComponent<CharacterMultiplayer>())
            c->selected = false;
    }
    setShown(target, false);
    if (mobile)
        MobileMultiplayer::camEnabled = true;
}

void CharacterManagerMultiplayer::selectUnit(std::int32_t unit) {
    if (highlightSelectedButton) {
        std::vector<GameObject*> buttons;
        // Keeps the order of the rows; a row without a button contributes a null entry.
        for (const troop& row : troops)
            buttons.push_back(row.button.get());
        UnitButton::HighlightFocused(world(), buttons);
    }
    // Stored unchecked, since tapWorld() tests the range at each tap.
    selectedUnit = unit;
}

void CharacterManagerMultiplayer::enemyUnitKilled(const std::string& tag,
                                                  const std::string& unitType) {
    // The tag is that of the fallen unit. The host announces the death directly, a client's side
    // asks through the command.
    if (host)
        sendRpc(kRpcRpcEnemyUnitKilled, tag, unitType);
    else
        sendCommand(kCmdCmdEnemyUnitKilled, tag, unitType);
}

void CharacterManagerMultiplayer::CmdEnemyUnitKilled(std::string tag, std::string unitType) {
    // Deaths are decided on the server, which reports them itself: a client's word for one
    // would let it write the score.
    if (!isLocalPlayer()) {
        logRefusal(CommandGuard::refusalLine("CmdEnemyUnitKilled", ownerConnection(),
                                             "deaths are decided on the server"));
        return;
    }
    // Reached when the object is the local player of the device that runs the command.
    sendRpc(kRpcRpcEnemyUnitKilled, tag, unitType);
}

void CharacterManagerMultiplayer::RpcEnemyUnitKilled(std::string tag, std::string unitType) {
    // The tag names the loser, so a fallen "Player 1 unit" is a kill for player 2. The counter
    // rises regardless of the host flag, while the kill line is added just for the side whose
    // enemy fell. Other tags are ignored.
    if (tag == kPlayer1Unit) {
        if (!host)
            enemyKilled(unitType);
        ++player2kills;
    } else if (tag == kPlayer2Unit) {
        if (host)
            enemyKilled(unitType);
        ++player1kills;
    }
}

void CharacterManagerMultiplayer::enemyKilled(const std::string& unitType) {
    const Template* tmpl = killLabel.get();
    if (!tmpl) {
        world().log().error("CharacterManagerMultiplayer: no kill label template");
        return;
    }
    GameObject* line = placeUnder(world(), *tmpl, killList.get());
    if (!line)
        return;
    if (Text* text = line->getComponentInChildren<Text>(true))
        text->setText(BattleResult::killLine(unitType));
}

Task CharacterManagerMultiplayer::GoldWarning() {
    GameObject* warning = goldWarning.get();
    // A warning already on screen ends the coroutine, so repeated taps neither stack warnings nor
    // prolong the current one.
    if (!warning || warning->activeSelf())
        co_return;
    warning->setActive(true);
    co_await WaitForSeconds{kGoldWarningSeconds};
    // Goes back through the reference and not the pointer taken above, because the object may have
    // disappeared during the wait.
    setShown(goldWarning, false);
}

Task CharacterManagerMultiplayer::deployWrongSideWarning(std::int32_t half) {
    // Half 1 or 2 picks its own sign, and any other number gives an empty reference and ends the
    // task. The reference is a local copy, so the same sign is hidden after the wait.
    const ObjectRef warning = half == 2 ? deployWarning2 : half == 1 ? deployWarning1 : ObjectRef();
    if (!warning)
        co_return;
    setShown(warning, true);
    co_await WaitForSeconds{kDeployWarningSeconds};
    setShown(warning, false);
}

}  // namespace sl

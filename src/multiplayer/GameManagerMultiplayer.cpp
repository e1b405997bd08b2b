/*
 * Runs a two-player battle from update(): once the client has started the object, begin() marks
 * this object's side and, for the local player, looks up the screen elements by name. After that
 * only the local player's manager works on each frame, holding time at 0 until exactly two
 * managers exist, then fading the connection panel and summing castle lives by tag. The host
 * announces the end by RPC, which is passed to the local player's manager; endBattle() fills the
 * result panel, and update() fades it in, stops time and shuts the host down. Both managers share
 * the world's battleEnded flag.
 */
#include "multiplayer/GameManagerMultiplayer.h"

#include <algorithm>
#include <string>

#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/BattleResult.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/ConnectionWatch.h"
#include "net/ConnectMenu.h"
#include "net/NetworkManager.h"
#include "units/Castle.h"

namespace sl {

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// A missing object gives an empty reference, which setText() and setBar() pass over, so an absent
// label costs only its display.
template <class T>
Ref<T> componentOf(World& world, const char* name) {
    GameObject* object = world.find(name);
    return Ref<T>(object ? object->getComponentInChildren<T>(true) : nullptr);
}

// Sums the lives of the pieces under one tag. Pieces at or below zero are left out, so overkill on
// one does not eat into another: lives of 30, -10 and 20 give 50, not 40. With no tagged piece the
// sum is 0, the same as a fallen castle.
float castleLives(World& world, const char* tag) {
    float sum = 0;
    for (GameObject* piece : world.findGameObjectsWithTag(tag)) {
        const Castle* castle = piece->getComponent<Castle>();
        if (castle && castle->lives > 0)
            sum += castle->lives;
    }
    return sum;
}

void setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get())
        t->setText(value);
}

void setBar(const Ref<Image>& bar, float fill, const Color& color) {
    if (Image* image = bar.get()) {
        image->setFillAmount(fill);
        image->setColor(color);
    }
}

// A start of 0 gives an empty bar instead of a division by zero; 150 left of 200 gives 0.75.
float ratio(float value, float start) {
    return start > 0 ? value / start : 0;
}

}  // namespace

void GameManagerMultiplayer::reflect(TypeBuilder<GameManagerMultiplayer>& t) {
    t.field("fadespeed", &GameManagerMultiplayer::fadespeed)
        .field("cam", &GameManagerMultiplayer::cam);
    t.op("backToMenu", &GameManagerMultiplayer::backToMenu);
}

void GameManagerMultiplayer::netReflect(NetClassBuilder<GameManagerMultiplayer>& n) {
    // The same id is used by sendRpc() in update(), whose arguments must keep the order and types
    // of RpcEndBattle()'s parameters.
    n.rpc("RpcEndBattle", kRpcRpcEndBattle, &GameManagerMultiplayer::RpcEndBattle);
}

void GameManagerMultiplayer::awake() {
    if (!cam) {
        if (Transform* camera = transform().find("Camera"))
            cam = ObjectRef(&camera->gameObject());
    }
}

void GameManagerMultiplayer::onStartLocalPlayer() {
    markLocalPlayer();
}

// Needs exactly two managers, each with its castle tagged. Without this check, a castle still
// waiting for its tag would sum to 0 and end the battle at once.
bool GameManagerMultiplayer::bothSidesMarked() const {
    const auto managers = world().findObjectsOfType<GameManagerMultiplayer>();
    if (managers.size() != 2)
        return false;
    for (const GameManagerMultiplayer* m : managers) {
        if (!m->marked_)
            return false;
    }
    return true;
}

std::size_t GameManagerMultiplayer::instanceCount(World& world) {
    return world.findObjectsOfType<GameManagerMultiplayer>().size();
}

CharacterManagerMultiplayer* GameManagerMultiplayer::production() const {
    return gameObject().getComponent<CharacterManagerMultiplayer>();
}

void GameManagerMultiplayer::tagCastle(const char* tag, const Color& flagColor) {
    for (Transform* child : transform().children()) {
        // The child carrying the camera keeps its own tag, so it is not counted among the castle
        // pieces.
        if (!child->gameObject().getComponent<Camera>())
            child->gameObject().setTag(tag);
    }
    const float ownX = transform().position().x;
    for (GameObject* flag : world().findGameObjectsWithTag("Flag")) {
        const float x = flag->transform().position().x;
        // A flag is coloured only when it stands strictly on the same side of x = 0 as this
        // player: with the player at -12, a flag at -10 is coloured and one at 10 is not. A flag
        // or player at exactly 0 matches nothing.
        if (!((x < 0 && ownX < 0) || (x > 0 && ownX > 0)))
            continue;
        for (MeshRenderer* mesh : flag->getComponentsInChildren<MeshRenderer>(true))
            mesh->setColor(flagColor);
    }
}

void GameManagerMultiplayer::markLocalPlayer() {
    // Both onStartLocalPlayer() and begin() come here, in whichever order the layer allows; the
    // flag lets the work run once.
    if (marked_)
        return;
    marked_ = true;
    // The server's own player is player 1 whatever order the objects arrive in.
    if (isServer()) {
        tagCastle(kPlayer1Castle, kRed);
        if (CharacterManagerMultiplayer* manager = production())
            manager->host = true;
    } else {
        tagCastle(kPlayer2Castle, kBlue);
    }
    gameObject().setName(kLocalObjectName);
    if (GameObject* camera = cam.get())
        camera->setActive(true);
}

void GameManagerMultiplayer::onStartClient() {
    clientStarted_ = true;
}

void GameManagerMultiplayer::begin() {
    World& w = world();
    transform().setEulerAngles(transform().position().x < 0 ? Vec3(0, 180, 0) : Vec3(0, 0, 0));
    if (!isLocalPlayer()) {
        // The other player's object takes the side that is still free. On a joined client no piece
        // has the player 1 tag yet, so the remote object becomes player 1. On the host the local
        // castle must already be tagged at this point, which makes the remote object player 2.
        if (w.findWithTag(kPlayer1Castle))
            tagCastle(kPlayer2Castle, kBlue);
        else
            tagCastle(kPlayer1Castle, kRed);
        marked_ = true;
        return;
    }
    markLocalPlayer();
    leftCastleStrengthText = componentOf<Text>(w, "Left castle strength text");
    rightCastleStrengthText = componentOf<Text>(w, "Right castle strength text");
    leftCastleStrengthBar = componentOf<Image>(w, "Left castle strength bar");
    rightCastleStrengthBar = componentOf<Image>(w, "Right castle strength bar");
    connectionPanel = ObjectRef(w.find("Connection"));
    battleResultPanel = ObjectRef(w.find("Battle result"));
    battleResultTitle = ObjectRef(w.find("result title"));
    battleResultDuration = componentOf<Text>(w, "duration");
    battleResultKilledEnemies = componentOf<Text>(w, "killed enemies");
    battleResultKilledAllies = componentOf<Text>(w, "killed allies");
    // Hidden only after the lookups above, which find the title and the texts by name while the
    // panel is still in its initial state.
    if (GameObject* panel = battleResultPanel.get())
        panel->setActive(false);
    const GameObject* panel = connectionPanel.get();
    const CanvasGroup* group = panel ? panel->getComponent<CanvasGroup>() : nullptr;
    alpha = group ? group->alpha : 1;
    battleEnded = false;
    GetCastleStrength();
    player1CastleStrengthStart = player1CastleStrength;
    player2CastleStrengthStart = player1CastleStrength;
}

void GameManagerMultiplayer::GetCastleStrength() {
    player1CastleStrength = castleLives(world(), kPlayer1Castle);
    player2CastleStrength = castleLives(world(), kPlayer2Castle);
}

void GameManagerMultiplayer::showStrength(bool host) {
    // The left side of the display is the viewer's own castle, whichever player that is, while the
    // colours stay with the player: red for the host, blue for the one who joined.
    const float own = host ? player1CastleStrength : player2CastleStrength;
    const float other = host ? player2CastleStrength : player1CastleStrength;
    const float ownStart = host ? player1CastleStrengthStart : player2CastleStrengthStart;
    const float otherStart = host ? player2CastleStrengthStart : player1CastleStrengthStart;
    setText(leftCastleStrengthText, BattleResult::strengthText(own));
    setText(rightCastleStrengthText, BattleResult::strengthText(other));
    setBar(leftCastleStrengthBar, ratio(own, ownStart), host ? kRed : kBlue);
    setBar(rightCastleStrengthBar, ratio(other, otherStart), host ? kBlue : kRed);
}

void GameManagerMultiplayer::update() {
    // On the host the layer tells an object whose it is only when its own client next reads,
    // which may be after start(): the creation steps wait for that.
    if (!begun_) {
        if (!clientStarted_)
            return;
        begun_ = true;
        begin();
    }
    if (!isLocalPlayer())
        return;
    World& w = world();
    Time& time = w.time();
    const bool bothHere = instanceCount(w) == 2;
    if (!bothHere) {
        time.timeScale = 0;
    } else {
        if (!battleEnded)
            battleDuration += time.deltaTime;
        GameObject* panel = connectionPanel.get();
        // Entered once, in the first frame with both players present: fading blocks a second entry
        // while the panel fades, and the panel is inactive afterwards. Time, held at 0 while
        // waiting, starts here, and the connection menu disappears at the same moment.
        if (panel && panel->activeSelf() && !fading) {
            time.timeScale = 1;
            fading = true;
            ConnectMenu::setShown(w, false);
        }
        if (fading && alpha > 0) {
            // fadespeed is alpha per second: at 1, a frame of 0.25 s takes alpha from 1 to 0.75.
            // The panel is switched off in the same frame in which alpha reaches 0 or less.
            alpha -= time.deltaTime * fadespeed;
            if (CanvasGroup* group = panel ? panel->getComponent<CanvasGroup>() : nullptr)
                group->alpha = alpha;
        }
        if (fading && alpha <= 0) {
            fading = false;
            if (panel)
                panel->setActive(false);
        }
        GetCastleStrength();
        // Without a production manager this player counts as not being the host and never sends
        // the end.
        const CharacterManagerMultiplayer* manager = production();
        const bool host = manager && manager->host;
        showStrength(host);
        // A side whose pieces are not tagged yet would read as fallen: the end waits for both.
        // Once the host has stopped there is no one to tell: the result panel stays as it is.
        if (host && bothSidesMarked() && NetworkManager::of(w).isServer() &&
            (player1CastleStrength <= 0 || player2CastleStrength <= 0))
            sendRpc(kRpcRpcEndBattle, player1CastleStrength, player2CastleStrength, battleDuration,
                    manager->player1kills, manager->player2kills);
    }
    if (!battleEnded)
        return;
    GameObject* result = battleResultPanel.get();
    CanvasGroup* group = result ? result->getComponent<CanvasGroup>() : nullptr;
    // The result panel fades in first, and the return puts off both the time stop and the host's
    // shutdown until alpha is 1. The end call can therefore go out in several frames; endBattle()
    // acts on the first and ignores the rest.
    if (group && group->alpha < 1) {
        group->alpha = std::min(1.0f, group->alpha + time.deltaTime * fadespeed);
        return;
    }
    if (time.timeScale != 0)
        time.timeScale = 0;
    if (isServer()) {
        NetworkManager& net = NetworkManager::of(w);
        // Asked of the network manager as well, so stop() is not called again in later frames once
        // the server is down.
        if (net.isServer())
            net.stop();
    }
}

void GameManagerMultiplayer::backToMenu() {
    ConnectionWatch::returnToMenu(world());
}

void GameManagerMultiplayer::RpcEndBattle(float player1Castle, float player2Castle, float duration,
                                          std::int32_t player1kills, std::int32_t player2kills) {
    // The local player's manager is the one whose camera is on: the main camera's root.
    Camera* camera = Camera::main(world());
    // The call runs on the host player's object, which on the joined client is not the local
    // player's. Going from the main camera up to its topmost parent finds the manager whose panel
    // and texts begin() filled in.
    Transform* root = camera ? &camera->transform() : nullptr;
    while (root && root->parent())
        root = root->parent();
    GameManagerMultiplayer* local =
        root ? root->gameObject().getComponent<GameManagerMultiplayer>() : nullptr;
    if (!local) {
        world().log().error("RpcEndBattle: no local player's battle manager");
        return;
    }
    local->endBattle(player1Castle, player2Castle, duration, player1kills, player2kills);
}

void GameManagerMultiplayer::endBattle(float player1Castle, float player2Castle, float duration,
                                       std::int32_t player1kills, std::int32_t player2kills) {
    if (battleEnded || !isLocalPlayer())
        return;
    const CharacterManagerMultiplayer* manager = production();
    const bool host = manager && manager->host;
    GameObject* panel = battleResultPanel.get();
    // Set to transparent before the panel is activated below, so update() can fade it in from 0.
    if (CanvasGroup* group = panel ? panel->getComponent<CanvasGroup>() : nullptr)
        group->alpha = 0;
    const BattleResult::Outcome outcome = BattleResult::outcome(host, player1Castle, player2Castle);
    // An undecided outcome leaves the title and colour as they are; kills and duration are still
    // written and the panel still opens.
    if (outcome != BattleResult::Outcome::Undecided) {
        const bool won = outcome == BattleResult::Outcome::Victory;
        if (Image* image = panel ? panel->getComponent<Image>() : nullptr)
            image->setColor(won ? BattleResult::kVictoryColor : BattleResult::kDefeatColor);
        GameObject* title = battleResultTitle.get();
        if (Text* text = title ? title->getComponentInChildren<Text>(true) : nullptr)
            text->setText(won ? BattleResult::kVictory : BattleResult::kDefeat);
    }
    setText(battleResultKilledEnemies,
            std::to_string(BattleResult::killedEnemies(host, player1kills, player2kills)));
    setText(battleResultKilledAllies,
            std::to_string(BattleResult::killedAllies(host, player1kills, player2kills)));
    setText(battleResultDuration, BattleResult::durationText(duration));
    if (panel)
        panel->setActive(true);
    // Set last, and shared by the world: it stops the battle clock, starts the fade-in in update()
    // and turns away repeated end calls.
    battleEnded = true;
}

}  // namespace sl

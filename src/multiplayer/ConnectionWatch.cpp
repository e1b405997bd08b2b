/*
 * Turns the state of the connection into what the player sees. Each update() compares the player
 * count and the network flags with what earlier frames recorded in playing_ and connected_, and a
 * loss leads to showNotice(), which sets gone_. From then on update() only times the notice and
 * calls returnToMenu() once. The disconnect listener merely stores the cause, which update() reads
 * when it chooses the text.
 */
#include "multiplayer/ConnectionWatch.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "multiplayer/MultiplayerNetwork.h"
#include "net/ConnectMenu.h"
#include "net/NetworkManager.h"

namespace sl {

void ConnectionWatch::reflect(TypeBuilder<ConnectionWatch>& t) {
    t.field("noticeSeconds", &ConnectionWatch::noticeSeconds)
        .field("notice", &ConnectionWatch::notice)
        .field("battleNotices", &ConnectionWatch::battleNotices)
        .field("joinText", &ConnectionWatch::joinText);
    t.op("backToMenu", &ConnectionWatch::backToMenu);
}

void ConnectionWatch::returnToMenu(World& world) {
    NetworkManager& net = NetworkManager::of(world);
    if (net.isServer() || net.isClientActive())
        net.stop();
    ConnectMenu::setShown(world, true);
    // showNotice() sets the time scale to 0, so it must be restored or the menu scene would start
    // paused.
    world.time().timeScale = 1;
    world.loadScene(MultiplayerNetwork::kMenuScene);
}

void ConnectionWatch::awake() {
    if (GameObject* shown = notice.get())
        shown->setActive(false);
    showBattleNotices(false);
}

void ConnectionWatch::showBattleNotices(bool shown) {
    // Faded, not switched off: the production manager finds them by name when it starts.
    if (GameObject* o = battleNotices.get()) {
        if (CanvasGroup* group = o->getComponent<CanvasGroup>())
            group->alpha = shown ? 1.0f : 0.0f;
    }
}

// A client builds an empty text here, which clears whatever the label held. The label is written
// only when the text differs, as this runs every frame.
void ConnectionWatch::showJoinAddresses() {
    Text* text = joinText.get();
    if (!text)
        return;
    const NetworkManager& net = NetworkManager::of(world());
    std::string lines;
    if (net.isServer()) {
        lines = "The other player joins at:";
        for (const std::string& a : net.listenAddresses())
            lines += "\n" + a;
    }
    if (text->text != lines)
        text->setText(lines);
}

void ConnectionWatch::onEnable() {
    NetCallbacks news;
    // The callback captures this, so onDisable() must remove it before the component goes away.
    news.clientDisconnected = [this](const NetDisconnect& why) { ended_ = why; };
    listener_ = NetworkManager::of(world()).addListener(std::move(news));
}

void ConnectionWatch::onDisable() {
    if (listener_)
        NetworkManager::of(world()).removeListener(listener_);
    listener_ = 0;
}

void ConnectionWatch::showNotice(const std::string& text) {
    gone_ = true;
    shownFor_ = 0;
    // As when the opponent's object goes: the field holds still while the notice shows.
    world().time().timeScale = 0;
    world().log().warning("two players: " + text);
    if (GameObject* shown = notice.get()) {
        if (Text* label = shown->getComponentInChildren<Text>(true))
            label->setText(text);
        shown->setActive(true);
    }
}

void ConnectionWatch::update() {
    World& w = world();
    // Once gone_ is set further down, the battle notices fade on the next frame.
    showBattleNotices(!gone_ && GameManagerMultiplayer::instanceCount(w) == 2);
    showJoinAddresses();
    if (gone_) {
        // The game is paused by then: the notice counts real time.
        shownFor_ += w.time().unscaledDeltaTime;
        // leaving_ keeps the menu from being loaded again if more frames run before this scene
        // goes.
        if (shownFor_ >= noticeSeconds && !leaving_) {
            leaving_ = true;
            returnToMenu(w);
        }
        return;
    }
    // Tested after gone_, so a notice already showing still runs its time and leads back to the
    // menu.
    if (GameManagerMultiplayer::battleEnded)
        return;
    const NetworkManager& net = NetworkManager::of(w);
    const bool both = GameManagerMultiplayer::instanceCount(w) == 2;
    if (net.isServer()) {
        // Remembers that both were once present: a count of 1 before the opponent joins is
        // waiting, while 1 after 2 is a loss.
        playing_ = playing_ || both;
        if (playing_ && !both)
            showNotice(kClientGone);
        return;
    }
    if (net.isClientConnected()) {
        connected_ = true;
        return;
    }
    // A client that lost its host or never got in, or a host that could not listen; one still
    // knocking waits.
    if (net.isClientActive())
        return;
    // The most specific cause comes first: a host that was reached and then lost, a failure to
    // listen, the stored reason of a refusal or timeout, and last the general text.
    if (connected_)
        showNotice(kHostGone);
    else if (!net.hostFailure().empty())
        showNotice(net.hostFailure());
    else if (ended_ &&
             (ended_->cause == NetDisconnectCause::Refused ||
              ended_->cause == NetDisconnectCause::TimedOut) &&
             !ended_->reason.empty())
        showNotice(ended_->reason);  // the host's own reason, or that it never let us in
    else
        showNotice(kNoHost);
}

}  // namespace sl

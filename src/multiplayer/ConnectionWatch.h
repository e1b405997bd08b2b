#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "net/NetDisconnect.h"

namespace sl {

class World;

// Watches the connection during a two-player battle. When the other player goes away before the
// battle has ended (a client that leaves or times out, a host that stops), the field and time
// hold still while the notice "Peer gone" shows for a few seconds, then the connection menu comes
// back, so neither side is left frozen for good. A join that the host refused shows the host's
// reason. After the end the result panel stays, with its way back. While the host waits it shows
// where it can be joined; the battle's notices show only while both players are there, so none is
// left over the waiting panel or the notice.
class ConnectionWatch : public Behaviour {
public:
    static constexpr const char* kTypeName = "ConnectionWatch";
    static void reflect(TypeBuilder<ConnectionWatch>& t);

    static constexpr const char* kNoticeName = "Peer gone";
    static constexpr const char* kHostGone = "The host has left the game.";
    static constexpr const char* kClientGone = "The other player has left the game.";
    static constexpr const char* kNoHost = "No game could be joined at that address.";

    float noticeSeconds = 3;  // real seconds the notice shows before the menu comes back
    ObjectRef notice;
    ObjectRef battleNotices;  // holds the gold and deploy warnings; faded by its canvas group
    Ref<Text> joinText;       // on the waiting panel: the host's addresses

    // Stops this device's networking and loads the connection menu.
    static void returnToMenu(World& world);
    void backToMenu() { returnToMenu(world()); }

    bool peerGone() const { return gone_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void showNotice(const std::string& text);
    void showBattleNotices(bool shown);
    void showJoinAddresses();

    bool playing_ = false;    // both players were there
    bool connected_ = false;  // this client was accepted
    bool gone_ = false;
    bool leaving_ = false;
    float shownFor_ = 0;
    int listener_ = 0;
    std::optional<NetDisconnect> ended_;  // why this client's connection ended
};

}  // namespace sl

#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "net/NetId.h"

namespace sl {

class NetworkBehaviour;
class NetworkManager;

// Marks the root of a replicated object and holds what the layer knows of it: its network
// identity, the connection with authority over it, and whether it is a player object. Added by
// the layer when the object is network-spawned if its template does not carry one.
class NetworkIdentity : public Component {
public:
    static constexpr const char* kTypeName = "NetworkIdentity";

    NetId netId() const { return netId_; }
    // The connection with authority over the object (0: none, the server's alone).
    std::uint32_t owner() const { return owner_; }
    bool isPlayer() const { return player_; }
    // This device's own player object.
    bool isLocalPlayer() const { return localPlayer_; }
    std::uint32_t templateId() const { return templateId_; }
    // Spawned by this device's server (rather than a copy made for its client).
    bool spawnedByServer() const { return onServer_; }
    NetworkManager* manager() const { return manager_; }
    // The replicated behaviours of the object and its children, in the order the messages use.
    const std::vector<NetworkBehaviour*>& behaviours() const { return behaviours_; }

    void onDestroy() override;

private:
    friend class NetworkManager;
    NetworkManager* manager_ = nullptr;
    NetId netId_;
    std::uint32_t owner_ = 0;
    std::uint32_t templateId_ = 0;
    bool player_ = false;
    bool localPlayer_ = false;
    bool onServer_ = false;  // spawned by this device's server
    std::vector<NetworkBehaviour*> behaviours_;
};

}  // namespace sl

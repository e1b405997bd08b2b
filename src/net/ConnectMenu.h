#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

class NetworkManager;
class World;

// The layer's connection menu: host a game or join one at a typed address and port, see how it
// goes, leave. Its panel shows while shown(world) is set, so a battle can hide it.
// The address and port fields take digits and "." from the keyboard once clicked, or from the
// on-screen keys (Type / Erase).
class ConnectMenu : public Behaviour {
public:
    static constexpr const char* kTypeName = "ConnectMenu";
    static void reflect(TypeBuilder<ConnectMenu>& t) {
        t.field("address", &ConnectMenu::address)
            .field("port", &ConnectMenu::port)
            .field("playScene", &ConnectMenu::playScene)
            .field("backScene", &ConnectMenu::backScene)
            .field("panel", &ConnectMenu::panel)
            .field("addressText", &ConnectMenu::addressText)
            .field("portText", &ConnectMenu::portText)
            .field("statusText", &ConnectMenu::statusText)
            .field("addressesText", &ConnectMenu::addressesText);
        t.op("Host", &ConnectMenu::Host)
            .op("Join", &ConnectMenu::Join)
            .op("Stop", &ConnectMenu::Stop)
            .op("Back", &ConnectMenu::Back)
            .op("EditAddress", &ConnectMenu::EditAddress)
            .op("EditPort", &ConnectMenu::EditPort)
            .op("Type", &ConnectMenu::Type)
            .op("Erase", &ConnectMenu::Erase);
    }

    std::string address = "127.0.0.1";
    int port = 7777;
    // Loaded before hosting or joining (empty: stay in this scene).
    std::string playScene;
    std::string backScene = "Game";
    ObjectRef panel;
    Ref<Text> addressText;
    Ref<Text> portText;
    Ref<Text> statusText;
    Ref<Text> addressesText;

    void Host();
    void Join();
    void Stop();
    void Back();
    void EditAddress() { editing_ = Field::Address; }
    void EditPort() { editing_ = Field::Port; }
    void Type(std::string characters);
    void Erase();

    const std::string& status() const { return status_; }

    // Whether the world's connection menu shows: a battle hides it and shows it again on the way
    // back. Kept per world, beside the layer rather than in it.
    static bool shown(World& world);
    static void setShown(World& world, bool shown);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    // What was last typed to host or join: the menu opens with it again after a game.
    struct Kept {
        std::string address;
        int port = 0;
    };
    struct Visibility {
        bool shown = true;
    };
    enum class Field { None, Address, Port };
    void keep(std::uint16_t chosenPort);
    NetworkManager& net();
    bool validPort(std::uint16_t& out) const;
    void show();

    Field editing_ = Field::None;
    std::string status_ = "Host a game, or type the host's address and join.";
    std::string portEntry_;
    int listener_ = 0;
};

}  // namespace sl

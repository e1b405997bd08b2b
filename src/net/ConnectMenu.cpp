/*
 * Turns typed text and button presses into host, join and stop calls on the network manager, and
 * shows what comes of them. onEnable() restores the last entries and subscribes to network events,
 * whose callbacks only rewrite the status text; update() reads the keys and redraws everything.
 * The last address and port and the panel's visibility are stored in the world, outside this
 * component.
 */
#include "net/ConnectMenu.h"

#include <string_view>

#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/World.h"
#include "net/NetworkManager.h"

namespace sl {

namespace {

constexpr std::size_t kAddressLength = 15;  // 255.255.255.255
constexpr std::string_view kTypable[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."};

}  // namespace

bool ConnectMenu::shown(World& world) {
    return world.state<Visibility>().shown;
}

void ConnectMenu::setShown(World& world, bool shown) {
    world.state<Visibility>().shown = shown;
}

NetworkManager& ConnectMenu::net() {
    return NetworkManager::of(world());
}

void ConnectMenu::onEnable() {
    // Port 0 means nothing has been kept yet, so the component's own address and port stand.
    if (const Kept& kept = world().state<Kept>(); kept.port != 0) {
        address = kept.address;
        port = kept.port;
    }
    portEntry_ = std::to_string(port);
    // Back from a battle whose host could not start: say why.
    if (!net().hostFailure().empty())
        status_ = net().hostFailure();
    NetCallbacks news;
    news.serverConnected = [this](std::uint32_t connection) {
        // The host's own client connects too; it is left out so that it is not announced as a
        // joining player.
        if (connection != net().localConnectionId())
            status_ = "A player joined (connection " + std::to_string(connection) + ").";
    };
    news.serverDisconnected = [this](std::uint32_t, const NetDisconnect& why) {
        status_ = why.reason;
    };
    news.clientConnected = [this] {
        status_ = net().isHost() ? "Hosting on port " + std::to_string(net().port()) +
                                       ": waiting for the second player."
                                 : "Connected to the host.";
    };
    news.clientDisconnected = [this](const NetDisconnect& why) { status_ = why.reason; };
    listener_ = net().addListener(std::move(news));
}

void ConnectMenu::onDisable() {
    // The callbacks hold this component's pointer, so they must be removed before it goes away. An
    // id of 0 means no listener is registered.
    if (listener_)
        net().removeListener(listener_);
    listener_ = 0;
}

void ConnectMenu::keep(std::uint16_t chosenPort) {
    world().state<Kept>() = Kept{address, chosenPort};
}

bool ConnectMenu::validPort(std::uint16_t& out) const {
    // The length check comes before the conversion, so the number cannot overflow: "70000" passes
    // here and fails the range check, while "123456" is refused at once. On failure the output is
    // left untouched.
    if (portEntry_.empty() || portEntry_.size() > 5)
        return false;
    const long value = std::stol(portEntry_);
    if (value < 1 || value > 65535)
        return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

void ConnectMenu::Host() {
    std::uint16_t p = 0;
    if (!validPort(p)) {
        status_ = "The port must be a number from 1 to 65535.";
        return;
    }
    editing_ = Field::None;
    // Stored before the start, which may load playScene and so leave this menu behind; onEnable()
    // reads it back on return.
    keep(p);
    // Set first: the host's own client is accepted while it starts.
    status_ = "Starting the host on port " + std::to_string(p) + "...";
    if (!net().startHostIn(playScene, p))
        status_ = net().hostFailure().empty() ? "Cannot host on port " + std::to_string(p) + "."
                                              : net().hostFailure();
}

void ConnectMenu::Join() {
    std::uint16_t p = 0;
    if (!validPort(p)) {
        status_ = "The port must be a number from 1 to 65535.";
        return;
    }
    editing_ = Field::None;
    keep(p);
    // Written before the start so that a later connection event replaces this line and is not
    // overwritten by it.
    status_ = "Joining " + address + ":" + std::to_string(p) + "...";
    if (!net().startClientIn(playScene, address, p))
        status_ = "\"" + address + "\" is not an address to join.";
}

void ConnectMenu::Stop() {
    if (net().isServer() || net().isClientActive())
        net().stop();
}

void ConnectMenu::Back() {
    Stop();
    world().loadScene(backScene);
}

// With no field chosen, typing selects the address. Characters that do not fit the field are
// dropped one by one: "12a.3" typed into an empty port field leaves "123".
void ConnectMenu::Type(std::string characters) {
    for (char ch : characters) {
        const bool digit = ch >= '0' && ch <= '9';
        if (editing_ == Field::Port) {
            if (digit && portEntry_.size() < 5)
                portEntry_.push_back(ch);
        } else {
            editing_ = Field::Address;
            if ((digit || ch == '.') && address.size() < kAddressLength)
                address.push_back(ch);
        }
    }
    std::uint16_t p = 0;
    // port follows the entry only while that is a valid number; an empty or out-of-range entry
    // leaves the previous value.
    if (validPort(p))
        port = p;
}

void ConnectMenu::Erase() {
    // With no field chosen, erasing works on the address, as typing does, but does not select it.
    std::string& field = editing_ == Field::Port ? portEntry_ : address;
    if (!field.empty())
        field.pop_back();
}

void ConnectMenu::update() {
    if (editing_ != Field::None) {
        const InputSystem& input = world().system<InputSystem>();
        for (std::string_view key : kTypable) {
            if (input.getKeyDown(key))
                Type(std::string(key));
        }
        if (input.getKeyDown("backspace"))
            Erase();
        if (input.getKeyDown("return") || input.getKeyDown("enter") || input.getKeyDown("escape"))
            editing_ = Field::None;
    }
    // Redrawn each frame, editing or not, because network callbacks and setShown() change what is
    // displayed at other times.
    show();
}

void ConnectMenu::show() {
    if (GameObject* p = panel.get(); p && p->activeSelf() != shown(world()))
        p->setActive(shown(world()));
    const std::string cursor = "_";
    if (Text* t = addressText.get())
        t->setText(address + (editing_ == Field::Address ? cursor : ""));
    if (Text* t = portText.get())
        t->setText(portEntry_ + (editing_ == Field::Port ? cursor : ""));
    if (Text* t = statusText.get())
        t->setText(status_);
    if (Text* t = addressesText.get()) {
        std::string lines;
        if (net().isServer()) {
            lines = "This host can be joined at:";
            for (const std::string& a : net().listenAddresses())
                lines += "\n" + a;
        }
        // Also written when this device is not serving: the empty text clears the addresses of a
        // host that has stopped.
        t->setText(lines);
    }
}

}  // namespace sl

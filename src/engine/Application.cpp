/*
 * Passes quit requests to the World and filters outside links before they are recorded and given
 * to the opener. A link is recorded even when no opener is set.
 */
#include "engine/Application.h"

#include "engine/World.h"

namespace sl {

namespace {
bool acceptable(std::string_view url) {
    constexpr std::string_view schemes[] = {"http://", "https://", "market://"};
    bool known = false;
    for (std::string_view s : schemes) {
        if (url.size() > s.size() && url.substr(0, s.size()) == s)
            known = true;
    }
    if (!known)
        return false;
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast and be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return false;
    }
    return true;
}
}  // namespace

void Application::quit(World& world) {
    world.quit();
}

bool Application::openURL(World& world, std::string_view url) {
    if (!acceptable(url)) {
        world.log().error("openURL: refused \"" + std::string(url.substr(0, 200)) + "\"");
        return false;
    }
    Application& app = world.system<Application>();
    app.opened_.emplace_back(url);
    if (app.opener_) {
        const UrlOpener opener = app.opener_;
        opener(app.opened_.back());
    }
    return true;
}

}  // namespace sl

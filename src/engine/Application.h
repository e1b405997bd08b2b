#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/System.h"

namespace sl {

class World;

// The running program as the game sees it: quitting, opening outside links, where it runs.
class Application : public System {
public:
    using UrlOpener = std::function<void(const std::string&)>;

    // Ends the run at the end of the frame.
    static void quit(World& world);
    // Never the editor: the editor-only paths of the game are for the desktop front end to
    // choose, not this flag.
    static constexpr bool isEditor() { return false; }
    // Records the link and hands it to the opener (the desktop front end sets one). Only http,
    // https and store (market) links without spaces or control characters are opened; others are
    // refused with an error in the log.
    static bool openURL(World& world, std::string_view url);

    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

private:
    std::vector<std::string> opened_;
    UrlOpener opener_;
};

}  // namespace sl

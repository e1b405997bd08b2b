/*
 * Decides at each start whether the promotion object is hidden, and opens the store page when
 * pressed. The start count lives in the run state, outside the component, so it carries over
 * between instances.
 */
#include "platform/MoreAppsButton.h"

#include "engine/Application.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/PlatformServices.h"

namespace sl {

void MoreAppsButton::start() {
    // Counts the starts of a run, kept with the world's services.
    int& starts = PlatformServices::of(world()).run().moreAppsLoadCounter;
    ++starts;
    // Starts 1 to 3 hide the object at any level; start 4 at level 3 hides it too.
    if (starts < kFirstShownStart || GameModel::Level() < kFirstShownLevel) {
        gameObject().setActive(false);
    } else if (Image* image = _image.get(); image && !_sprites.empty()) {
        const int count = static_cast<int>(_sprites.size());
        image->setSprite(_sprites[world().random().range(0, count)]);
    }
    Instance = this;
}

void MoreAppsButton::onDestroy() {
    // A newer button may already have taken over Instance; its pointer must survive the older
    // one's destruction.
    if (Instance == this)
        Instance = nullptr;
}

void MoreAppsButton::OnPressMoreApps() {
    AnalyticsIntegration::LogEvent(kPressedEvent);
    Application::openURL(world(), PlatformServices::of(world()).settings().cravenholtStoreUrl);
}

void MoreAppsButton::SetButtonActive(bool isActive) {
    if (GameObject* button = _buttonGO.get())
        button->setActive(isActive);
}

}  // namespace sl

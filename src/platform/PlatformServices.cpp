/*
 * Owns a world's service objects, settings and Java side, and carries SDK callbacks back into the
 * game. Callbacks enter a shared inbox, from the SDK's sink or through sendMessage, and wait there
 * until deliverMessages calls the matching operations on the named scene object. Settings and the
 * Java side are set up on first use; loading settings needs the world pointer, which of and
 * beginFrame set.
 */
#include "platform/PlatformServices.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "platform/DesktopJava.h"

namespace sl {

PlatformServices::PlatformServices()
    : inbox_(std::make_shared<SdkCallbackInbox>()),
      chartboost_(trace_),
      appLovin_(trace_),
      talkingData_(trace_),
      flurry_(trace_),
      orvanAnalytics_(trace_),
      reviewPrompt_(trace_) {}

PlatformServices::~PlatformServices() {
    // Goes first because queued UI work may still run during its destruction and uses the trace
    // and the class cache.
    java_.reset();
}

PlatformServices& PlatformServices::of(World& world) {
    PlatformServices& services = world.system<PlatformServices>();
    services.world_ = &world;
    return services;
}

const PlatformSettings& PlatformServices::settings() {
    if (!settingsLoaded_ && world_) {
        // Set before loading, so the file is tried once whatever the outcome. Without a world the
        // current values are returned and loading is left to a later call.
        settingsLoaded_ = true;
        PlatformSettings::load(world_->templates().assetsDir() + "/" + PlatformSettings::kFile,
                               world_->log(), settings_);
    }
    return settings_;
}

void PlatformServices::setSettings(PlatformSettings settings) {
    settings_ = std::move(settings);
    settingsLoaded_ = true;
}

JavaInterop& PlatformServices::java() {
    if (!java_) {
        // Weak, so an exit answer that arrives after the services are gone is dropped instead of
        // reaching a dead inbox.
        std::weak_ptr<SdkCallbackInbox> inbox = inbox_;
        auto sink = [inbox](std::string object, std::string method, std::string data) {
            if (auto alive = inbox.lock())
                alive->push({std::move(object), std::move(method), std::move(data)});
        };
        Log* log = world_ ? &world_->log() : nullptr;
        PlatformTrace* trace = &trace_;
        // Holds raw pointers, so log and trace must outlive the UI thread. The log is fixed at
        // creation and stays null if no world was known by then.
        auto onFailure = [log, trace](const std::string& failure) {
            trace->addFailure(failure);
            if (log)
                log->error("UI thread: " + failure);
        };
        auto desktop = std::make_unique<DesktopJava>(trace_, sink, onFailure);
        desktop_ = desktop.get();
        // Applies a confirmation that was set before the Java side existed.
        if (confirmation_)
            desktop_->sdk().setExitConfirmation(confirmation_);
        java_ = std::move(desktop);
    }
    return *java_;
}

DesktopJava* PlatformServices::desktopJava() {
    // Creates the default Java side if there is none; the result is null when setJava installed
    // another kind.
    java();
    return desktop_;
}

void PlatformServices::setJava(std::unique_ptr<JavaInterop> java) {
    java_.reset();  // the old UI thread finishes first
    desktop_ = dynamic_cast<DesktopJava*>(java.get());
    java_ = std::move(java);
    // The cached ids came from the old Java side and mean nothing to the new one; clearing them
    // forces fresh lookups.
    sdkOrvanBridge_ = 0;
    activity_ = JavaObject();
}

void PlatformServices::setExitConfirmation(std::shared_ptr<ExitConfirmation> confirmation) {
    confirmation_ = std::move(confirmation);
    if (desktop_)
        desktop_->sdk().setExitConfirmation(confirmation_);
}

void PlatformServices::sendMessage(std::string object, std::string method, std::string data) {
    inbox_->push({std::move(object), std::move(method), std::move(data)});
}

void PlatformServices::deliverMessages() {
    // Messages sent by a callback during the loop below go to the inbox and not to this batch, so
    // they wait for the next delivery.
    inbox_->drainInto(delivering_);
    if (delivering_.empty() || !world_)
        return;
    World::Scope scope(*world_);
    for (const SdkCallback& callback : delivering_) {
        trace_.addCallback(callback);
        GameObject* target = world_->find(callback.object);
        if (!target) {
            world_->log().warning("SDK callback " + callback.method + ": no object \"" +
                                  callback.object + "\"");
            continue;
        }
        // By serial: a callback may add or remove components.
        std::vector<std::uint64_t> receivers;
        for (const auto& c : target->components()) {
            if (c->type() && c->type()->findOperation(callback.method))
                receivers.push_back(c->serial());
        }
        if (receivers.empty()) {
            world_->log().debug("SDK callback " + callback.method + ": \"" + callback.object +
                                "\" does not handle it");
        }
        // The text is passed as one string argument and is not parsed, even when it holds JSON.
        const nlohmann::json args = nlohmann::json::array({callback.data});
        for (std::uint64_t serial : receivers) {
            // Null when an earlier callback removed this receiver, which is then skipped.
            if (Component* c = target->componentBySerial(serial))
                world_->callOperation(*c, callback.method, args);
        }
    }
    delivering_.clear();
}

// Waits for the desktop UI thread only; callbacks its work produced stay in the inbox until
// deliverMessages runs.
void PlatformServices::settle() {
    if (desktop_)
        desktop_->uiThread().waitIdle();
}

void PlatformServices::beginFrame(World& world) {
    world_ = &world;
    deliverMessages();
}

}  // namespace sl

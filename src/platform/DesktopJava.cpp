#include "platform/DesktopJava.h"

#include <utility>

#include "platform/JavaException.h"

namespace sl {

namespace {

// Null both for a missing argument and for one that is not a string; callers answer either with
// NoSuchMethodError.
const std::string* stringArg(const std::vector<JavaValue>& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

}  // namespace

// The SDK gets the failure handler before the UI thread moves it away. This holds because members
// are initialized in declaration order, and sdk_ is declared first.
DesktopJava::DesktopJava(PlatformTrace& trace, PublisherSdk::MessageSink sink,
                         FailureHandler onFailure)
    : sdk_(trace, std::move(sink), onFailure), uiThread_(std::move(onFailure)) {}

DesktopJava::~DesktopJava() {
    uiThread_.shutdown();
}

JavaClass DesktopJava::findClass(std::string_view name) {
    {
        // Recorded before the name is checked, so failed lookups are listed too.
        std::lock_guard lock(mutex_);
        lookups_.push_back({"class", std::string(name), std::this_thread::get_id()});
    }
    if (name == kBridgeClass)
        return {kBridgeId};
    if (name == kPlayerClass)
        return {kPlayerId};
    throw JavaException("java.lang.ClassNotFoundException: " + std::string(name));
}

JavaObject DesktopJava::getStaticObjectField(JavaClass type, std::string_view field) {
    std::lock_guard lock(mutex_);
    lookups_.push_back({"field", std::string(field), std::this_thread::get_id()});
    // After clearActivity this returns the empty handle with id 0; an exception is kept for a
    // wrong class or field.
    if (type.id == kPlayerId && field == kCurrentActivityField)
        return {current_};
    throw JavaException("java.lang.NoSuchFieldError: " + std::string(field));
}

void DesktopJava::callStatic(JavaClass type, std::string_view method,
                             const std::vector<JavaValue>& args) {
    // The one static method the bridge answers takes an activity and then a string. A wrong count
    // or type falls through to NoSuchMethodError, while an unknown activity gives
    // NullPointerException.
    if (type.id == kBridgeId && method == "init" && args.size() == 2) {
        const auto* activity = std::get_if<JavaObject>(&args[0]);
        const std::string* info = stringArg(args, 1);
        if (activity && info) {
            if (!isActivity(*activity))
                throw JavaException("java.lang.NullPointerException: init without an activity");
            sdk_.init(activity->id, *info);
            return;
        }
    }
    throw JavaException("java.lang.NoSuchMethodError: static " + std::string(method));
}

void DesktopJava::call(JavaObject object, std::string_view method,
                       const std::vector<JavaValue>& args) {
    if (!isActivity(object))
        throw JavaException("java.lang.NullPointerException: call of " + std::string(method));
    if (method == "runOnUiThread" && args.size() == 1) {
        if (const auto* runnable = std::get_if<JavaRunnable>(&args[0])) {
            if (!uiThread_.post(runnable->run))
                throw JavaException("java.lang.IllegalStateException: the UI thread has stopped");
            return;
        }
    }
    // The remaining methods take exactly one string; with anything else data stays null and the
    // call ends in the final throw.
    const std::string* data = args.size() == 1 ? stringArg(args, 0) : nullptr;
    if (data && method == "showAd")
        return sdk_.showAd(object.id, *data);
    if (data && method == "trackEvent")
        return sdk_.trackEvent(object.id, *data);
    if (data && method == "exit")
        return sdk_.exit(object.id, *data);
    throw JavaException("java.lang.NoSuchMethodError: " + std::string(method));
}

JavaObject DesktopJava::replaceActivity() {
    std::lock_guard lock(mutex_);
    // The count never goes down, so ids are not reused: after one replacement (id 2) and a
    // clearActivity, the next activity is 3.
    current_ = ++activityCount_;
    return {current_};
}

void DesktopJava::clearActivity() {
    std::lock_guard lock(mutex_);
    current_ = 0;
}

JavaObject DesktopJava::currentActivity() const {
    std::lock_guard lock(mutex_);
    return {current_};
}

std::vector<DesktopJava::Lookup> DesktopJava::lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

bool DesktopJava::isActivity(JavaObject object) const {
    std::lock_guard lock(mutex_);
    // Compares with the count and not with current_, so with activityCount_ at 3 the ids 1 to 3
    // pass and 0 and 4 fail.
    return object.id >= 1 && object.id <= activityCount_;
}

}  // namespace sl

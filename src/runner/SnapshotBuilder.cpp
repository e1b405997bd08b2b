/*
 * Gathers a picture of the running game into one JSON object for the trace. build reads the
 * world's clock, scene and preferences, lets the gameFields_ callback add its own fields, then
 * looks up each requested name and reads texts through textReader_. Both callbacks are replaceable
 * through the second constructor, and either may be empty.
 */
#include "runner/SnapshotBuilder.h"

#include <cmath>
#include <utility>
#include <variant>

#include "engine/Text.h"
#include "engine/World.h"
#include "runner/GameStateProvider.h"

namespace sl {

namespace {

using Fields = TraceWriter::Fields;

// Keeps four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346. Working in double keeps a
// float's extra digits out of the output.
double rounded(float value) {
    return std::round(static_cast<double>(value) * 1e4) / 1e4;
}

Fields prefsOf(const Preferences& prefs) {
    Fields out = Fields::object();
    for (const auto& [key, value] : prefs.entries()) {
        // The visit stores each value under its own type, so numbers stay numbers and strings stay
        // strings.
        std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
    }
    return out;
}

}  // namespace

SnapshotBuilder::SnapshotBuilder() : SnapshotBuilder(&GameStateProvider::fill, &firstText) {}

SnapshotBuilder::SnapshotBuilder(GameFields gameFields, TextReader textReader)
    : gameFields_(std::move(gameFields)), textReader_(std::move(textReader)) {}

// With several objects of one name, the first in the world's order wins; destroyed ones still
// listed are passed over.
GameObject* SnapshotBuilder::findAny(const World& world, const std::string& name) {
    for (GameObject* o : world.objects()) {
        if (!o->destroyed() && o->name() == name)
            return o;
    }
    return nullptr;
}

Fields SnapshotBuilder::position(const GameObject& object) {
    const Vec3 p = object.transform().position();
    return Fields::array({rounded(p.x), rounded(p.y), rounded(p.z)});
}

std::optional<std::string> SnapshotBuilder::firstText(const GameObject& object) {
    // A label on a hidden panel still has its text.
    if (const Text* text = object.getComponentInChildren<Text>(true))
        return text->text;
    return std::nullopt;
}

Fields SnapshotBuilder::build(World& world, const std::string& label,
                              const std::vector<std::string>& objects,
                              const std::vector<std::string>& texts) const {
    const Time& time = world.time();
    Fields s = Fields::object();
    s["label"] = label;
    s["scene"] = world.sceneName();
    s["time"] = std::round(time.timeSinceLevelLoad * 1e6) / 1e6;
    s["timeScale"] = time.timeScale;
    // Calling an empty std::function would throw. Fields set below replace any of the same name
    // that the callback adds.
    if (gameFields_)
        gameFields_(world, s);
    s["prefs"] = prefsOf(world.prefs());

    Fields objs = Fields::object();
    for (const std::string& name : objects) {
        const GameObject* o = findAny(world, name);
        if (!o) {
            // A name that is not found still gets an entry, null, so the request remains visible
            // in the trace.
            objs[name] = nullptr;
            continue;
        }
        objs[name] = {{"active", o->activeInHierarchy()}, {"pos", position(*o)}};
    }
    s["objects"] = std::move(objs);

    Fields txt = Fields::object();
    for (const std::string& name : texts) {
        const GameObject* o = findAny(world, name);
        std::optional<std::string> text;
        if (o && textReader_)
            text = textReader_(*o);
        // Null covers a missing object, no reader and no text widget; a widget with empty text
        // gives an empty string instead.
        if (text)
            txt[name] = *text;
        else
            txt[name] = nullptr;
    }
    s["texts"] = std::move(txt);
    return s;
}

}  // namespace sl

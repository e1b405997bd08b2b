#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/TraceWriter.h"

namespace sl {

class GameObject;
class World;

// Builds the fields of a "snapshot" trace line: label, scene, time, timeScale, the battle fields,
// prefs, objects and texts.
class SnapshotBuilder {
public:
    using GameFields = std::function<void(World&, TraceWriter::Fields&)>;
    // The text of the first text widget on or under the object, if it has one.
    using TextReader = std::function<std::optional<std::string>(const GameObject&)>;

    SnapshotBuilder();  // the game's battle fields and text widgets
    SnapshotBuilder(GameFields gameFields, TextReader textReader);

    TraceWriter::Fields build(World& world, const std::string& label,
                              const std::vector<std::string>& objects,
                              const std::vector<std::string>& texts) const;

    // Objects are looked up among inactive ones too: a hidden panel is still worth reporting.
    static GameObject* findAny(const World& world, const std::string& name);
    static TraceWriter::Fields position(const GameObject& object);
    static std::optional<std::string> firstText(const GameObject& object);

private:
    GameFields gameFields_;
    TextReader textReader_;
};

}  // namespace sl

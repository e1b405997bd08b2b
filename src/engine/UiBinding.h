#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"

namespace sl {

class GameObject;

// What a widget calls when it is used, as written in data:
//   {"target": "GameController", "op": "OnBattlePlay", "args": []}
// The target is an object name looked up among the active objects when the binding fires (empty:
// the widget's own object); the operation runs on the first of its components that has it.
struct UiBinding {
    std::string target;
    std::string op;
    nlohmann::json args = nlohmann::json::array();

    // Runs the binding for the widget on `owner`. With no args of its own, an operation that takes
    // one argument receives `value` (a toggle's new state, a slider's new value) when given.
    // Failures (no such object or operation, a wrong argument) are logged and return false.
    bool fire(GameObject& owner, const nlohmann::json* value = nullptr) const;
};

template <>
struct FieldCodec<UiBinding> {
    static bool read(const nlohmann::json& j, UiBinding& out, LoadContext& ctx);
};

}  // namespace sl

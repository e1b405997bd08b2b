#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/TypeAncestry.h"

namespace sl {

class Component;
struct LoadContext;

struct FieldInfo {
    std::string name;
    std::function<bool(Component* target, const nlohmann::json&, LoadContext&)> read;
};

struct OperationInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    // args holds 0 or 1 value; a wrong count or kind is reported through the returned error.
    std::function<bool(Component&, const nlohmann::json& args, std::string& error)> call;
};

// What the engine knows of a component class: its name, how to make one, its design-time fields,
// its operations that timed callbacks and buttons may call by name, and the classes it is.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const TypeInfo* base = nullptr;
    // Answers getComponent<T>() for instances of this class without a dynamic_cast.
    TypeAncestry ancestry;
    // Whether the class (or a base below Component) has an update or late update of its own:
    // instances of one without are never listed to be called.
    bool ownUpdate = true;
    bool ownLateUpdate = true;
    // Whether it has an updateShared() or lateUpdateShared() of its own (or inherits one from a
    // class that does).
    bool sharesUpdate = false;
    bool sharesLateUpdate = false;

    const FieldInfo* findField(std::string_view field) const;
    const OperationInfo* findOperation(std::string_view op) const;
};

}  // namespace sl

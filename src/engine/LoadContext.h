#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ObjectRef.h"

namespace sl {

class TemplateLibrary;

// What a field reader needs while design-time data is applied: where it is (for error messages),
// how to resolve object paths inside the same file, and where templates come from.
struct LoadContext {
    std::string file;     // e.g. "Units/Archer"
    std::string pointer;  // JSON pointer of the value being read
    TemplateLibrary* templates = nullptr;
    // Resolves a path inside the same file; nullopt when no such object exists. During validation
    // the returned reference is empty but the path has been checked.
    std::function<std::optional<ObjectRef>(std::string_view)> resolve;
    std::string error;

    bool fail(std::string message) {
        error = file + ": " + (pointer.empty() ? "/" : pointer) + ": " + std::move(message);
        return false;
    }
};

}  // namespace sl

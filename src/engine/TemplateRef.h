#pragma once

#include <string>

namespace sl {

class Template;

// A design-time reference to another template by resource path, checked when the referring file
// loads.
struct TemplateRef {
    std::string path;
    const Template* target = nullptr;

    const Template* get() const { return target; }
    explicit operator bool() const { return target != nullptr; }
};

}  // namespace sl

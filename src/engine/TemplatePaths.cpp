/*
 * Finds names and children in the raw JSON and walks object paths through it, one name at a time.
 * exists splits the path and uses nameOf and childrenOf at each level; these two follow template
 * references by asking the library, which may read further files.
 */
#include "engine/TemplatePaths.h"

#include "engine/Template.h"

namespace sl {

// The parts are views into path, so its text must outlive them. "./Body//Arm" gives "Body" and
// "Arm".
std::vector<std::string_view> TemplatePaths::split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        // Without this break, npos + 1 would wrap to 0 and the same path would be scanned forever.
        if (slash == std::string_view::npos)
            break;
        path = path.substr(slash + 1);
    }
    return parts;
}

std::string TemplatePaths::nameOf(const nlohmann::json& node, TemplateLibrary* library) {
    if (auto it = node.find("name"); it != node.end() && it->is_string()) {
        return it->get<std::string>();
    }
    if (auto it = node.find("template"); it != node.end() && it->is_string() && library) {
        const auto path = it->get<std::string>();
        // Follows a chain of references, which ends because the library hands out no template that
        // refers to itself.
        if (const Template* t = library->load(path); t && !t->roots().empty()) {
            return nameOf(t->roots().front(), library);
        }
    }
    return "GameObject";
}

const nlohmann::json* TemplatePaths::childrenOf(const nlohmann::json& node,
                                                TemplateLibrary* library) {
    if (auto it = node.find("template"); it != node.end() && it->is_string() && library) {
        const Template* t = library->load(it->get<std::string>());
        if (!t || t->roots().empty())
            return nullptr;
        return childrenOf(t->roots().front(), library);
    }
    auto it = node.find("children");
    return (it != node.end() && it->is_array()) ? &*it : nullptr;
}

bool TemplatePaths::exists(const std::vector<nlohmann::json>& roots, bool scene,
                           std::string_view path, TemplateLibrary* library) {
    const auto parts = split(path);
    const nlohmann::json* at = nullptr;
    std::size_t first = 0;
    if (scene) {
        if (parts.empty())
            return false;
        for (const auto& r : roots) {
            if (nameOf(r, library) == parts[0]) {
                at = &r;
                break;
            }
        }
        first = 1;
    } else {
        if (roots.empty())
            return false;
        // With no parts, as for ".", the loop below is skipped and the root itself counts as
        // found.
        at = &roots.front();
    }
    if (!at)
        return false;
    for (std::size_t i = first; i < parts.size(); ++i) {
        const nlohmann::json* children = childrenOf(*at, library);
        if (!children)
            return false;
        const nlohmann::json* next = nullptr;
        for (const auto& c : *children) {
            // The first match wins, without trying later siblings of the same name. Siblings may
            // not have been checked yet, so a non-object is skipped rather than taken for a
            // "GameObject".
            if (c.is_object() && nameOf(c, library) == parts[i]) {
                next = &c;
                break;
            }
        }
        if (!next)
            return false;
        at = next;
    }
    return true;
}

}  // namespace sl

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl {

class TemplateLibrary;

// Names and object paths inside a template or scene file, worked out from its data alone.
class TemplatePaths {
public:
    // The name an object node gives its object ("GameObject" when it gives none).
    static std::string nameOf(const nlohmann::json& node, TemplateLibrary* library);
    // The children nodes of an object node, looking through a nested template.
    static const nlohmann::json* childrenOf(const nlohmann::json& node, TemplateLibrary* library);
    // Whether `path` names an object: for a template relative to its root ("." is the root), for a
    // scene starting with the name of one of its top-level objects.
    static bool exists(const std::vector<nlohmann::json>& roots, bool scene, std::string_view path,
                       TemplateLibrary* library);
    static std::vector<std::string_view> split(std::string_view path);
};

}  // namespace sl

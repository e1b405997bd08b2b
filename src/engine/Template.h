#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace sl {

class Log;
class TypeRegistry;

// A checked data file under assets/: one object tree (a template) or a list of them (a scene).
//
// An object is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
// "components": [{"type": "Name", field: value, ...}], "children": [object, ...]}, or
// {"template": "Path/To/Other", plus any of name, tag, layer, active, position, rotation, scale}
// to nest another template.
class Template {
public:
    Template(std::string path, std::vector<nlohmann::json> roots, int height = 0)
        : path_(std::move(path)), roots_(std::move(roots)), height_(height) {}
    const std::string& path() const { return path_; }
    const std::vector<nlohmann::json>& roots() const { return roots_; }
    // Levels of objects an instance builds, each template reference counting as one more; 0 when
    // not worked out (a template made in code).
    int height() const { return height_; }
    // The rotation written on the first root object; identity when it gives none or a bad one.
    Quat rootRotation() const;

private:
    std::string path_;
    std::vector<nlohmann::json> roots_;
    int height_;
};

// Loads templates by resource path ("Units/Archer" is assets/Units/Archer.json) and scenes by name
// ("Game" is assets/scenes/Game.json), once each. A missing or malformed file, an unknown component
// or field, or a bad value is reported with the file and the place inside it; nothing is returned.
// So is data nested beyond kMaxNesting levels of objects, counted through template references.
// A file that fails is reported once: later loads of it fail at once with the same lastError().
class TemplateLibrary {
public:
    static constexpr int kMaxNesting = 64;

    TemplateLibrary(std::string assetsDir, const TypeRegistry& types, Log& log);

    const Template* load(std::string_view path);
    const Template* loadScene(std::string_view name);
    const std::string& lastError() const { return lastError_; }
    // Whether the last failed load was reported just now (false: it failed before, same error),
    // so a caller can add its own line once too.
    bool lastFailureIsNew() const { return lastFailureIsNew_; }
    const std::string& assetsDir() const { return assetsDir_; }
    void setAssetsDir(std::string dir);
    bool exists(std::string_view path) const;

private:
    const Template* loadFile(const std::string& key, const std::string& file, bool scene);
    const Template* readFile(const std::string& key, const std::string& file, bool scene);
    // `height` receives the levels the node builds (see Template::height).
    bool validateObject(const nlohmann::json& node, const std::string& file,
                        const std::string& pointer, const std::vector<nlohmann::json>& roots,
                        int& height);
    bool fail(std::string message);
    bool tooDeep(const std::string& where);

    std::string assetsDir_;
    const TypeRegistry& types_;
    Log& log_;
    std::unordered_map<std::string, std::unique_ptr<Template>> cache_;
    std::unordered_map<std::string, std::string> failed_;  // key: what its load reported
    std::unordered_map<std::string, bool> loading_;        // cycle guard
    int nesting_ = 0;       // objects being checked at once, across files: bounds the recursion
    bool tooDeep_ = false;  // the check under way failed on nesting, already reported
    std::string lastError_;
    bool lastFailureIsNew_ = false;
};

}  // namespace sl

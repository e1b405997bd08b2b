#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace sl {

class Component;
class GameObject;
class Log;
class Template;
class TemplateLibrary;
class Transform;
class TypeRegistry;
class World;

// Makes the objects of a checked template or scene in a world: the objects, their components and
// design-time fields, then awake() for those active, once every object of the file exists. The
// World owns one and keeps the objects it makes.
class SceneBuilder {
public:
    SceneBuilder(World& world, const TypeRegistry& types, TemplateLibrary& templates, Log& log);
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // The template's first root, placed at position and rotation (world space) under parent;
    // nullptr for a template without objects. Inside another build, awake() waits for that one.
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent);
    // Logs an error and returns nullptr when the template cannot be loaded.
    GameObject* instantiate(std::string_view path, Vec3 position, Quat rotation);
    // Every top-level object of the scene, in file order.
    void buildScene(const Template& scene);
    // True while objects are being built: their life cycle waits until the build is done.
    bool building() const { return depth_ > 0; }

private:
    // Component field data waiting to be applied once every object of the file exists.
    struct Pending {
        Component* component;
        const nlohmann::json* node;
        GameObject* fileRoot;  // null: a top-level object of a scene, resolved by scene root names
        std::string file;
        std::string pointer;
    };
    struct Building {
        std::vector<Pending> fields;
        std::vector<GameObject*> created;
        std::vector<GameObject*> sceneRoots;
    };

    GameObject* buildObject(const nlohmann::json& node, Transform* parent, const std::string& file,
                            const std::string& pointer, GameObject* fileRoot, Building& building);
    void applyFields(Building& building);
    void awake(const Building& building);

    World& world_;
    const TypeRegistry& types_;
    TemplateLibrary& templates_;
    Log& log_;
    int depth_ = 0;
};

}  // namespace sl

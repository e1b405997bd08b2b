/*
 * Turns JSON nodes into live objects in three passes that share one Building record. buildObject
 * walks the nodes recursively, nested templates included, creating objects and queuing their
 * component data; applyFields then fills the components; awake comes last. The split lets a field
 * refer to an object that appears later in the file, and lets awake code find its fields set.
 * depth_ is raised during the first two passes, which is what building() reports.
 */
#include "engine/SceneBuilder.h"

#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/TemplatePaths.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace sl {

SceneBuilder::SceneBuilder(World& world, const TypeRegistry& types, TemplateLibrary& templates,
                           Log& log)
    : world_(world), types_(types), templates_(templates), log_(log) {}

GameObject* SceneBuilder::instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                                      Transform* parent) {
    if (tmpl.roots().empty())
        return nullptr;
    ++depth_;
    Building building;
    GameObject* root =
        buildObject(tmpl.roots().front(), parent, tmpl.path(), "", nullptr, building);
    applyFields(building);
    if (root) {
        // Replaces the position and rotation the template's root node gave itself; its scale is
        // kept.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    --depth_;
    if (depth_ == 0)
        awake(building);
    return root;
}

GameObject* SceneBuilder::instantiate(std::string_view path, Vec3 position, Quat rotation) {
    const Template* tmpl = templates_.load(path);
    if (!tmpl) {
        // The log line depends on the library calling the failure new, but nullptr is returned
        // either way.
        if (templates_.lastFailureIsNew())
            log_.error("instantiate: cannot load template \"" + std::string(path) + "\"");
        return nullptr;
    }
    return instantiate(*tmpl, position, rotation, nullptr);
}

void SceneBuilder::buildScene(const Template& scene) {
    ++depth_;
    Building building;
    for (const auto& node : scene.roots()) {
        if (GameObject* o = buildObject(node, nullptr, scene.path(),
                                        "/objects/" + std::to_string(building.sceneRoots.size()),
                                        nullptr, building)) {
            building.sceneRoots.push_back(o);
        }
    }
    applyFields(building);
    // Lowered before awake, so that an instantiate called from awake code counts as an outermost
    // build and awakens its own objects before returning.
    --depth_;
    awake(building);
}

void SceneBuilder::awake(const Building& building) {
    for (GameObject* o : building.created) {
        // Checked at each object's turn, not up front, because the awake code of an earlier object
        // may have destroyed or deactivated this one.
        if (!o->destroyed() && o->activeInHierarchy())
            world_.awakeObject(*o);
    }
}

// Builds one node and its subtree, parents before children. Returns nullptr when a nested template
// cannot be loaded or is empty, and the caller then goes on without that object.
GameObject* SceneBuilder::buildObject(const nlohmann::json& node, Transform* parent,
                                      const std::string& file, const std::string& pointer,
                                      GameObject* fileRoot, Building& building) {
    // Files were checked when they loaded, so only the shape of each value is assumed here.
    auto vec3 = [](const nlohmann::json& j) {
        return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    };
    GameObject* object = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
        const Template* nested = templates_.load(t->get<std::string>());
        if (!nested || nested->roots().empty())
            return nullptr;
        // The nested file starts with an empty pointer and no fileRoot, so its error locations and
        // object paths are relative to itself, not to the file that includes it.
        object =
            buildObject(nested->roots().front(), parent, nested->path(), "", nullptr, building);
        if (!object)
            return nullptr;
    } else {
        object = &world_.allocate(TemplatePaths::nameOf(node, &templates_), parent == nullptr);
        building.created.push_back(object);
        if (parent)
            object->transform().setParent(parent, false);
        // Outside scenes/, the first object built becomes the base for object paths and is handed
        // down to all its children. In a scene it stays null all the way down, which makes
        // applyFields search the scene's roots.
        if (!fileRoot && !file.starts_with("scenes/"))
            fileRoot = object;
        if (auto c = node.find("components"); c != node.end()) {
            for (std::size_t i = 0; i < c->size(); ++i) {
                const auto& cs = (*c)[i];
                const TypeInfo* type = types_.find(cs["type"].get<std::string>());
                if (!type || !type->create)
                    continue;
                Component* component = object->addComponent(type->create());
                // Keeps a pointer into the template's JSON, not a copy, so that JSON must stay in
                // place until applyFields has run.
                building.fields.push_back(
                    {component, &cs, fileRoot, file, pointer + "/components/" + std::to_string(i)});
            }
        }
        if (auto ch = node.find("children"); ch != node.end()) {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                buildObject((*ch)[i], &object->transform(), file,
                            pointer + "/children/" + std::to_string(i), fileRoot, building);
            }
        }
    }
    // From here on the keys apply to plain and nested nodes alike. For a nested one they override
    // what its template set: a node giving only "position" keeps the template's scale and tag.
    if (auto n = node.find("name"); n != node.end())
        object->setName(n->get<std::string>());
    if (auto v = node.find("tag"); v != node.end())
        object->setTag(v->get<std::string>());
    if (auto v = node.find("layer"); v != node.end())
        object->setLayer(v->get<int>());
    if (auto v = node.find("position"); v != node.end()) {
        object->transform().setLocalPosition(vec3(*v));
    }
    if (auto v = node.find("rotation"); v != node.end()) {
        object->transform().setLocalRotation(math::euler(vec3(*v)));
    }
    if (auto v = node.find("scale"); v != node.end())
        object->transform().setLocalScale(vec3(*v));
    if (auto v = node.find("active"); v != node.end())
        object->setActive(v->get<bool>());
    return object;
}

void SceneBuilder::applyFields(Building& building) {
    for (const auto& p : building.fields) {
        LoadContext ctx;
        ctx.file = p.file;
        ctx.templates = &templates_;
        // Follows an object path by names. From a fileRoot, the parts Body, Gun mean its child
        // Body, then Gun below that. In a scene, Tower, Gun first picks the root named Tower, the
        // earliest if several share the name, and the walk starts at part 1. A path without parts
        // gives the fileRoot itself, but nothing in a scene.
        ctx.resolve = [&](std::string_view path) -> std::optional<ObjectRef> {
            const auto parts = TemplatePaths::split(path);
            Transform* at = nullptr;
            std::size_t first = 0;
            if (p.fileRoot) {
                at = &p.fileRoot->transform();
            } else {
                if (parts.empty())
                    return std::nullopt;
                for (GameObject* r : building.sceneRoots) {
                    if (r->name() == parts[0]) {
                        at = &r->transform();
                        break;
                    }
                }
                first = 1;
            }
            for (std::size_t i = first; at && i < parts.size(); ++i)
                at = at->find(parts[i]);
            if (!at)
                return std::nullopt;
            return ObjectRef(&at->gameObject());
        };
        const TypeInfo* type = p.component->type();
        for (auto f = p.node->begin(); f != p.node->end(); ++f) {
            if (f.key() == "type")
                continue;
            const FieldInfo* field = type ? type->findField(f.key()) : nullptr;
            // Set before each read so that an error can name the exact value, such as
            // /components/1/mass in a template.
            ctx.pointer = p.pointer + "/" + f.key();
            if (!field)
                continue;
            // A value that fails to read is logged and the remaining fields are still applied.
            if (!field->read(p.component, f.value(), ctx))
                log_.error(ctx.error);
        }
    }
}

}  // namespace sl

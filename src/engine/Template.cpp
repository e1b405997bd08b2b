/*
 * Reads template and scene files as JSON, checks them in full and caches the outcome, good or bad,
 * by key. A load looks in the cache, then among the remembered failures, and only then reads the
 * file. Validation walks the object tree and calls load again for each "template" key, so one
 * request can pull in a chain of files. That recursion shares the nesting count, the set of keys
 * being loaded and the last error, which together stop cycles and excessive depth and give a
 * message its cause.
 */
#include "engine/Template.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/TemplatePaths.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Reads the first root only. The value goes into a separate variable and is taken over only when
// the read succeeds, so no roots, no "rotation" or a failed read all give the starting value.
Quat Template::rootRotation() const {
    Quat rotation(1, 0, 0, 0);
    if (roots_.empty())
        return rotation;
    const auto& root = roots_.front();
    if (auto it = root.find("rotation"); it != root.end()) {
        LoadContext ctx;
        Quat read;
        if (FieldCodec<Quat>::read(*it, read, ctx))
            rotation = read;
    }
    return rotation;
}

namespace {

bool isVec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3)
        return false;
    for (const auto& v : j) {
        if (!v.is_number())
            return false;
    }
    return true;
}

// Resource paths stay inside the assets folder: no absolute paths, no "..", no odd characters.
bool safeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    for (char c : path) {
        // The cast matters: isalnum is undefined for negative values, which a plain char above 127
        // can have.
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' ||
                        c == '-' || c == ' ' || c == '.';
        if (!ok)
            return false;
    }
    for (const auto part : TemplatePaths::split(path)) {
        if (part == "..")
            return false;
    }
    // Two dots in a row are refused inside a name as well: "a..b" fails just as "a/../b" does.
    return path.find("..") == std::string_view::npos;
}

}  // namespace

TemplateLibrary::TemplateLibrary(std::string assetsDir, const TypeRegistry& types, Log& log)
    : assetsDir_(std::move(assetsDir)), types_(types), log_(log) {}

// Clearing the cache destroys the templates it owns, so pointers from earlier load or loadScene
// calls must not be used afterwards. Failures are forgotten too, since the new folder may hold
// what the old one lacked.
void TemplateLibrary::setAssetsDir(std::string dir) {
    assetsDir_ = std::move(dir);
    cache_.clear();
    failed_.clear();
}

// Always returns false, so a validator can report and give up in one statement. lastFailureIsNew_
// tells an error logged just now from an old one that load or loadScene repeats without logging.
bool TemplateLibrary::fail(std::string message) {
    lastError_ = std::move(message);
    lastFailureIsNew_ = true;
    log_.error(lastError_);
    return false;
}

// The flag lets the callers further out pass the failure on as it is, instead of wrapping it in a
// message of their own at each level.
bool TemplateLibrary::tooDeep(const std::string& where) {
    tooDeep_ = true;
    return fail(where + ": objects nest deeper than " + std::to_string(kMaxNesting) +
                " levels, counting the templates they refer to");
}

// Tells only that the file is there; its content may still fail to load.
bool TemplateLibrary::exists(std::string_view path) const {
    if (!safeResourcePath(path))
        return false;
    return std::filesystem::is_regular_file(assetsDir_ + "/" + std::string(path) + ".json");
}

const Template* TemplateLibrary::load(std::string_view path) {
    const std::string key(path);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    if (auto it = failed_.find(key); it != failed_.end()) {
        lastError_ = it->second;  // reported when it was read
        lastFailureIsNew_ = false;
        return nullptr;
    }
    // A refused path is remembered like a failed file, so asking for it again logs nothing more.
    if (!safeResourcePath(path)) {
        fail("template path \"" + key + "\" is not a valid resource path");
        failed_.emplace(key, lastError_);
        return nullptr;
    }
    return loadFile(key, assetsDir_ + "/" + key + ".json", false);
}

const Template* TemplateLibrary::loadScene(std::string_view name) {
    const std::string key = "scenes/" + std::string(name);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    if (auto it = failed_.find(key); it != failed_.end()) {
        lastError_ = it->second;  // reported when it was read
        lastFailureIsNew_ = false;
        return nullptr;
    }
    // A slash is refused as well, so scenes lie directly in the scenes folder: "town" has the key
    // "scenes/town" and is read from scenes/town.json under the assets folder.
    if (!safeResourcePath(name) || name.find('/') != std::string_view::npos) {
        fail("scene name \"" + std::string(name) + "\" is not valid");
        failed_.emplace(key, lastError_);
        return nullptr;
    }
    return loadFile(key, assetsDir_ + "/" + key + ".json", true);
}

const Template* TemplateLibrary::loadFile(const std::string& key, const std::string& file,
                                          bool scene) {
    // Zero nesting means an outermost request. The flag left by an earlier one must be cleared
    // here, or an ordinary failure would be taken for a depth failure and not be remembered.
    if (nesting_ == 0)
        tooDeep_ = false;
    // The entry is true only while that file's objects are being validated. If A refers to B and B
    // to A, the second request for A ends here instead of recursing without end.
    if (loading_[key]) {
        fail(key + ": refers to itself through its template references");
        return nullptr;
    }
    const Template* result = readFile(key, file, scene);
    // Too deep depends on where it was nested from; anything else fails the same every time.
    if (!result && !tooDeep_)
        failed_.emplace(key, lastError_);
    return result;
}

const Template* TemplateLibrary::readFile(const std::string& key, const std::string& file,
                                          bool scene) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(key + ": no such template (" + file + ")");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    std::string problem;
    if (!JsonReader::parse(text.str(), doc, problem)) {
        fail(key + ": " + problem + " (" + file + ")");
        return nullptr;
    }
    std::vector<nlohmann::json> roots;
    if (scene) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            fail(key + ": /: a scene is an object with an \"objects\" list");
            return nullptr;
        }
        for (auto& o : doc["objects"])
            roots.push_back(std::move(o));
    } else {
        if (!doc.is_object()) {
            fail(key + ": /: a template is one object");
            return nullptr;
        }
        if (!doc.contains("name")) {
            // A template without a name takes the last part of its key: "props/crate" becomes
            // "crate".
            const auto slash = key.rfind('/');
            doc["name"] = slash == std::string::npos ? key : key.substr(slash + 1);
        }
        roots.push_back(std::move(doc));
    }
    // Set before validation, which may come back to this key, and erased after it whether or not
    // it succeeded, so that a later request is not mistaken for a cycle.
    loading_[key] = true;
    bool ok = true;
    int height = 0;
    // Stops at the first bad root. All the roots are passed along each time, because a component's
    // object paths are looked up among them.
    for (std::size_t i = 0; ok && i < roots.size(); ++i) {
        int rootHeight = 0;
        ok = validateObject(roots[i], key, scene ? "/objects/" + std::to_string(i) : "", roots,
                            rootHeight);
        height = std::max(height, rootHeight);
    }
    loading_.erase(key);
    if (!ok)
        return nullptr;
    auto tmpl = std::make_unique<Template>(key, std::move(roots), height);
    const Template* result = tmpl.get();
    // Cached only once every root has passed, so load never hands out a half-checked template. The
    // cache owns it through a pointer, so its address holds as the cache grows.
    cache_[key] = std::move(tmpl);
    return result;
}

// Checks one object and, by recursion, its children and the templates it refers to. On success,
// height is the number of levels from this object down, itself included: 1 for a leaf, 2 for an
// object whose children are all leaves.
bool TemplateLibrary::validateObject(const nlohmann::json& node, const std::string& file,
                                     const std::string& pointer,
                                     const std::vector<nlohmann::json>& roots, int& height) {
    const std::string where = file + ": " + (pointer.empty() ? "/" : pointer);
    if (nesting_ >= kMaxNesting)
        return tooDeep(where);
    // Counts this object for as long as its check runs; the destructor takes it back on every
    // return, early failures included.
    struct Nested {
        int& count;
        explicit Nested(int& c) : count(++c) {}
        ~Nested() { --count; }
    } guard(nesting_);
    height = 1;
    if (!node.is_object())
        return fail(where + ": an object must be a JSON object");
    // An object that refers to a template may set its own name, tag, layer, active flag and
    // transform, but "children" or "components" beside "template" fall through to the unknown key
    // error.
    const bool nested = node.contains("template");
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        const std::string at = where + "/" + k;
        if (k == "name" || k == "tag") {
            if (!v.is_string())
                return fail(at + ": expected a string");
        } else if (k == "layer") {
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) {
                return fail(at + ": expected a layer number from 0 to 31");
            }
        } else if (k == "active") {
            if (!v.is_boolean())
                return fail(at + ": expected a bool");
        } else if (k == "position" || k == "rotation" || k == "scale") {
            if (!isVec3(v))
                return fail(at + ": expected an array of 3 numbers");
        } else if (k == "template") {
            if (!v.is_string())
                return fail(at + ": expected a template path");
            const Template* inner = load(v.get<std::string>());
            if (!inner && tooDeep_)
                return false;  // said once, where the limit was reached
            if (!inner) {
                return fail(at + ": template \"" + v.get<std::string>() + "\" cannot be loaded (" +
                            lastError_ + ")");
            }
            // With nesting_ at 3 here and an inner height of 2, the deepest object sits at level
            // 5, and this object's own height is at least 3.
            height = std::max(height, 1 + inner->height());
            // Loaded earlier on its own, it was not counted in this nesting.
            if (nesting_ + inner->height() > kMaxNesting)
                return tooDeep(at);
        } else if (k == "children" && !nested) {
            if (!v.is_array())
                return fail(at + ": expected a list of objects");
            for (std::size_t i = 0; i < v.size(); ++i) {
                int childHeight = 0;
                if (!validateObject(v[i], file, pointer + "/children/" + std::to_string(i), roots,
                                    childHeight)) {
                    return false;
                }
                height = std::max(height, 1 + childHeight);
            }
        } else if (k == "components" && !nested) {
            if (!v.is_array())
                return fail(at + ": expected a list of components");
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string cp = pointer + "/components/" + std::to_string(i);
                const auto& c = v[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    return fail(file + ": " + cp + ": a component needs a \"type\" name");
                }
                const auto typeName = c["type"].get<std::string>();
                const TypeInfo* type = types_.find(typeName);
                if (!type || !type->create) {
                    return fail(file + ": " + cp + "/type: unknown component \"" + typeName + "\"");
                }
                // A throwaway component: the fields are read into it just to learn whether they
                // can be, so mistakes show at load time.
                auto scratch = type->create();
                LoadContext ctx;
                ctx.file = file;
                ctx.templates = this;
                const bool scene = file.rfind("scenes/", 0) == 0;
                // No objects exist yet, so a path that is found among the roots yields an empty
                // reference; one that is not found yields nullopt.
                ctx.resolve = [&](std::string_view path) -> std::optional<ObjectRef> {
                    if (!TemplatePaths::exists(roots, scene, path, this))
                        return std::nullopt;
                    return ObjectRef();
                };
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "type")
                        continue;
                    // Set before each read so that an error can name the exact field, such as
                    // /components/0/radius.
                    ctx.pointer = cp + "/" + f.key();
                    const FieldInfo* field = type->findField(f.key());
                    if (!field) {
                        return fail(file + ": " + ctx.pointer + ": " + typeName +
                                    " has no field \"" + f.key() + "\"");
                    }
                    // Reading a field can itself run into the nesting limit, which has then been
                    // reported already; any other failure is logged here from the context's error.
                    if (!field->read(scratch.get(), f.value(), ctx))
                        return tooDeep_ ? false : fail(ctx.error);
                }
            }
        } else {
            return fail(at + ": unknown key");
        }
    }
    return true;
}

}  // namespace sl

/*
 * Reads references from paths in the data: a template path goes to the template library, an object
 * path to the resolver of the current load. Null clears either reference and succeeds.
 */
#include "engine/FieldCodec.h"

#include "engine/Template.h"

namespace sl {

bool FieldCodec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = TemplateRef();
        return true;
    }
    if (!j.is_string())
        return ctx.fail("expected a template path, found " + detail::jsonKind(j));
    out.path = j.get<std::string>();
    // Cleared so that a failure below cannot leave the new path beside the old target.
    out.target = nullptr;
    if (!ctx.templates)
        return ctx.fail("no template library to resolve \"" + out.path + "\"");
    out.target = ctx.templates->load(out.path);
    if (!out.target) {
        return ctx.fail("template \"" + out.path + "\" cannot be loaded (" +
                        ctx.templates->lastError() + ")");
    }
    return true;
}

bool FieldCodec<ObjectRef>::read(const nlohmann::json& j, ObjectRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = ObjectRef();
        return true;
    }
    if (!j.is_string())
        return ctx.fail("expected an object path, found " + detail::jsonKind(j));
    const auto path = j.get<std::string>();
    // The resolver is optional; a context without one accepts only null here.
    if (!ctx.resolve)
        return ctx.fail("object references are not allowed here");
    auto found = ctx.resolve(path);
    if (!found)
        return ctx.fail("no object at path \"" + path + "\"");
    // Assigned only on success, so a failed look-up keeps the previous reference.
    out = *found;
    return true;
}

}  // namespace sl

/*
 * Reads a widget's binding from JSON and later carries it out: fire finds the target object, takes
 * its first registered component that has the operation and is not being removed, and passes the
 * call to the world. The target is looked up at each firing, so reading a binding does not need
 * the object to exist.
 */
#include "engine/UiBinding.h"

#include "engine/World.h"

namespace sl {

bool UiBinding::fire(GameObject& owner, const nlohmann::json* value) const {
    World& world = owner.world();
    GameObject* object = target.empty() ? &owner : world.find(target);
    if (!object) {
        world.log().error("\"" + owner.name() + "\": no active object named \"" + target +
                          "\" for \"" + op + "\"");
        return false;
    }
    for (const auto& c : object->components()) {
        if (!c->type() || !object->componentBySerial(c->serial()))
            continue;  // unregistered, or being removed
        const OperationInfo* info = c->type()->findOperation(op);
        if (!info)
            continue;
        // The binding's own args win over the widget's value: with args [2] and a slider at 0.5
        // the call gets [2], with args [] it gets [0.5].
        if (!args.empty() || info->arity == 0 || !value)
            return world.callOperation(*c, op, args);
        return world.callOperation(*c, op, nlohmann::json::array({*value}));
    }
    world.log().error("\"" + owner.name() + "\": \"" + object->name() +
                      "\" has no component with operation \"" + op + "\"");
    return false;
}

bool FieldCodec<UiBinding>::read(const nlohmann::json& j, UiBinding& out, LoadContext& ctx) {
    if (!j.is_object())
        return ctx.fail("expected a binding {target, op, args}, found " + detail::jsonKind(j));
    // Filled apart from out, which stays untouched if any key fails.
    UiBinding binding;
    // ctx.pointer follows the key being read and stays there on failure; it returns to the binding
    // itself before the check for a missing op.
    const std::string base = ctx.pointer;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.pointer = base + "/" + it.key();
        if (it.key() == "target") {
            if (!FieldCodec<std::string>::read(it.value(), binding.target, ctx))
                return false;
        } else if (it.key() == "op") {
            if (!FieldCodec<std::string>::read(it.value(), binding.op, ctx))
                return false;
        } else if (it.key() == "args") {
            if (!it.value().is_array())
                return ctx.fail("expected a list of arguments");
            binding.args = it.value();
        } else {
            return ctx.fail("unknown field");
        }
    }
    ctx.pointer = base;
    if (binding.op.empty())
        return ctx.fail("a binding needs an \"op\"");
    out = std::move(binding);
    return true;
}

}  // namespace sl

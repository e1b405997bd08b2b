/*
 * Keeps the type descriptions and indexes them by name and by C++ type. The constructor registers
 * Component first, as its entry becomes the default base of classes added later.
 */
#include "engine/TypeRegistry.h"

#include "engine/Component.h"

namespace sl {

TypeRegistry::TypeRegistry() {
    auto info = std::make_unique<TypeInfo>();
    info->name = "Component";
    info->type = typeid(Component);
    info->ancestry.add(TypeAncestry::idOf<Component>());
    info->fields.push_back(
        {"enabled", [](Component* target, const nlohmann::json& j, LoadContext& ctx) {
             // Decoded into a local so that the flag changes through setEnabled, and only when the
             // value reads well.
             bool value = true;
             if (!FieldCodec<bool>::read(j, value, ctx))
                 return false;
             target->setEnabled(value);
             return true;
         }});
    base_ = &insert(std::move(info));
}

const TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    const TypeInfo& ref = *info;
    // The TypeInfo itself stays put when its owner moves or types_ grows, so these pointers and
    // the returned reference stay valid.
    byName_[info->name] = info.get();
    byType_[info->type] = info.get();
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::typeOf(const Component& component) const {
    return find(std::type_index(typeid(component)));
}

}  // namespace sl

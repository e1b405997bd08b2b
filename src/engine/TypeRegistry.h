/*
 * Turns a component class into a TypeInfo whose lambdas read JSON into its fields and call its
 * methods by name. add<T>() fills in the description, registers the base T names before copying
 * from it, lets T::reflect add fields and operations through a TypeBuilder, and then puts the
 * finished entry in the registry. The lambdas cast the Component they get to T without a check, so
 * a caller must pass an instance of the class the entry describes or of one derived from it.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/TypeAncestry.h"
#include "engine/TypeInfo.h"

namespace sl {

namespace detail {
// Decodes the single argument into out, whose type is the parameter's without reference or const.
// The codec reports through a LoadContext, so one is made for this call and its error text handed
// back.
template <class A>
bool operationArgument(const nlohmann::json& args, std::decay_t<A>& out, std::string& error) {
    if (!args.is_array() || args.size() != 1) {
        error = "expects exactly one argument";
        return false;
    }
    LoadContext ctx;
    if (!FieldCodec<std::decay_t<A>>::read(args[0], out, ctx)) {
        error = ctx.error;
        return false;
    }
    return true;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        // The member may be declared in a base of T: the pointer still applies to the object once
        // it is cast to T. The codec writes straight into the live component.
        info_.fields.push_back(
            {name, [member](Component* target, const nlohmann::json& j, LoadContext& ctx) {
                 return FieldCodec<F>::read(j, static_cast<T*>(target)->*member, ctx);
             }});
        return *this;
    }

    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*method)()) {
        info_.operations.push_back(
            {name, 0, [method](Component& c, const nlohmann::json& args, std::string& error) {
                 // Only a non-empty list is refused: [] passes, and so does a value that is not an
                 // array, such as null.
                 if (args.is_array() && !args.empty()) {
                     error = "takes no arguments";
                     return false;
                 }
                 (static_cast<T&>(c).*method)();
                 return true;
             }});
        return *this;
    }

    template <class Owner, class A>
    TypeBuilder& op(const char* name, void (Owner::*method)(A)) {
        info_.operations.push_back(
            {name, 1, [method](Component& c, const nlohmann::json& args, std::string& error) {
                 // A method taking a const std::string& gets a reference to this local, so it must
                 // copy the value to keep it beyond the call.
                 std::decay_t<A> value{};
                 if (!detail::operationArgument<A>(args, value, error))
                     return false;
                 (static_cast<T&>(c).*method)(value);
                 return true;
             }});
        return *this;
    }

private:
    TypeInfo& info_;
};

// Component classes by name. A class declares itself beside its definition:
//   static constexpr const char* kTypeName = "Character";
//   static void reflect(TypeBuilder<Character>& t) { t.field("lives", &Character::lives); ... }
// and an optional `using ReflectBase = Base;` (a registered base class) whose fields and operations
// it inherits.
class TypeRegistry {
public:
    TypeRegistry();

    template <class T>
    const TypeInfo& add() {
        // Adding a class again returns its first entry, so a base shared by several classes is
        // described once.
        if (const TypeInfo* existing = find(typeid(T)))
            return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = T::kTypeName;
        info->type = typeid(T);
        // A member inherited unchanged has the type of the class that declares it.
        info->ownUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        info->ownLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        using SharedCall = Component::SharedUpdate (Component::*)();
        info->sharesUpdate = !std::is_same_v<decltype(&T::updateShared), SharedCall>;
        info->sharesLateUpdate = !std::is_same_v<decltype(&T::lateUpdateShared), SharedCall>;
        // An abstract class, or one without a default constructor, keeps an empty create; calling
        // that throws, so test it first.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (requires { typename T::ReflectBase; }) {
            // The base is added in full here because its ancestry is copied below; a base added
            // later would leave this class without those answers.
            info->base = &add<typename T::ReflectBase>();
        } else {
            info->base = base_;
        }
        info->ancestry.add(TypeAncestry::idOf<T>());
        info->ancestry.addAll(info->base->ancestry);
        if constexpr (std::is_base_of_v<Behaviour, T>)
            info->ancestry.add(TypeAncestry::idOf<Behaviour>());
        TypeBuilder<T> builder(*info);
        if constexpr (requires { T::reflect(builder); })
            T::reflect(builder);
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* of() const {
        return find(typeid(T));
    }
    // The type of the component's own class; null when that class is not registered here (a
    // registered base does not count).
    const TypeInfo* typeOf(const Component& component) const;

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    // Owns the entries; both maps and the base pointers refer into it, so entries must not be
    // removed singly.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    const TypeInfo* base_ = nullptr;  // "Component": the enabled flag every component has
};

}  // namespace sl

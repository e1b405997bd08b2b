/*
 * Reads JSON values into C++ fields through one FieldCodec specialisation per kind of type, chosen
 * at compile time. Compound readers hand each part to its own codec: a list its elements, a record
 * the fields its reflect function registered in a RecordBuilder. Lists and records extend the
 * pointer in the shared LoadContext on the way down and restore it on success, so a message built
 * by ctx.fail deep inside names the exact value.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentRef.h"
#include "engine/LoadContext.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TemplateRef.h"

namespace sl {

// Enumerations read by member name; specialise with `static constexpr std::array names{...}` in
// declaration order (values 0, 1, 2, ...).
template <class E>
struct EnumTraits;

// Only declared, so reading a type that no specialisation covers stops the compile. The second
// parameter carries the enable_if conditions below.
template <class T, class = void>
struct FieldCodec;

namespace detail {
inline std::string jsonKind(const nlohmann::json& j) {
    return j.type_name();
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean())
            return ctx.fail("expected a bool, found " + detail::jsonKind(j));
        out = j.get<bool>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        // The parser stores a number written with a decimal point as floating point, so 3.0 is
        // refused although its value is whole.
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            // Checked in the wide type because the cast below would wrap: 300 read into an 8-bit
            // unsigned field would become 44.
            if (v < (long long)std::numeric_limits<T>::min() ||
                v > (long long)std::numeric_limits<T>::max()) {
                return ctx.fail("integer out of range");
            }
            out = static_cast<T>(v);
            return true;
        }
        return ctx.fail("expected an integer, found " + detail::jsonKind(j));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_number())
            return ctx.fail("expected a number, found " + detail::jsonKind(j));
        out = j.get<T>();
        // 1e39 is a valid double in the data but too large for a float field, where it turns into
        // infinity.
        if (!std::isfinite(out))
            return ctx.fail("number is not finite");
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string())
            return ctx.fail("expected a string, found " + detail::jsonKind(j));
        out = j.get<std::string>();
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        const auto& names = EnumTraits<E>::names;
        if (j.is_string()) {
            const auto text = j.get<std::string>();
            // The position in names is the enumerator's value, so the array order decides the
            // result: with Directional, Point, Spot, the text "Spot" matches at i = 2. Case
            // matters.
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (text == names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
            return ctx.fail("unknown member \"" + text + "\"");
        }
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v < 0 || v >= (long long)names.size())
                return ctx.fail("enumeration value out of range");
            out = static_cast<E>(v);
            return true;
        }
        return ctx.fail("expected a member name, found " + detail::jsonKind(j));
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool read(const nlohmann::json& j, V& out, LoadContext& ctx) {
        // Colours may omit alpha.
        const bool alphaOptional = N == 4 && j.is_array() && j.size() == 3;
        if (!j.is_array() || (j.size() != N && !alphaOptional)) {
            return ctx.fail("expected an array of " + std::to_string(N) + " numbers");
        }
        // Filled locally and copied at the end, so a bad element leaves out untouched. The fourth
        // component starts at 1 and is replaced if given: [1, 0.5, 0] reads as (1, 0.5, 0, 1).
        V v(0);
        if constexpr (N == 4)
            v.w = 1;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                return ctx.fail("expected an array of numbers");
            v[glm::length_t(i)] = j[i].get<float>();
            if (!std::isfinite(v[glm::length_t(i)]))
                return ctx.fail("number is not finite");
        }
        out = v;
        return true;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static bool read(const nlohmann::json& j, Quat& out, LoadContext& ctx) {
        Vec3 e;
        if (!FieldCodec<Vec3>::read(j, e, ctx))
            return false;
        out = math::euler(e);
        return true;
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

// An object of the same file, by path from its root: "." is the root itself, "Health/Healthbar" a
// descendant; null leaves the reference empty.
template <>
struct FieldCodec<ObjectRef> {
    static bool read(const nlohmann::json& j, ObjectRef& out, LoadContext& ctx);
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        ObjectRef object;
        if (!FieldCodec<ObjectRef>::read(j, object, ctx))
            return false;
        // Cleared first, so null in the data also empties a reference that held something. When
        // the object is empty, as during validation, the component check is skipped and the read
        // succeeds.
        out = Ref<T>();
        if (GameObject* go = object.get()) {
            T* component = go->getComponent<T>();
            if (!component)
                return ctx.fail("object \"" + go->name() + "\" has no such component");
            out = Ref<T>(component);
        }
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array())
            return ctx.fail("expected a list, found " + detail::jsonKind(j));
        // Built aside and moved in after the last element, so a failure keeps the old list. T must
        // be default constructible, since codecs fill existing objects.
        std::vector<T> items(j.size());
        const std::string base = ctx.pointer;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // With base "/rows" the third element is read at "/rows/2". The early return leaves
            // the pointer there, but the message has been built by then.
            ctx.pointer = base + "/" + std::to_string(i);
            if (!FieldCodec<T>::read(j[i], items[i], ctx))
                return false;
        }
        ctx.pointer = base;
        out = std::move(items);
        return true;
    }
};

// A value that may be left out: absent from the data, it stays empty; given, it must read as T.
template <class T>
struct FieldCodec<std::optional<T>> {
    static bool read(const nlohmann::json& j, std::optional<T>& out, LoadContext& ctx) {
        // A missing key never gets here, because the record reader visits just the keys present.
        // An explicit null does, and goes to T's codec; the number codecs, for example, refuse it.
        T value{};
        if (!FieldCodec<T>::read(j, value, ctx))
            return false;
        out = std::move(value);
        return true;
    }
};

// Plain records (a production row, a setting): `static void reflect(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder {
public:
    template <class F>
    RecordBuilder& field(const char* name, F R::*member) {
        // The lambda hides F behind one signature, so fields of different types share a list while
        // F still picks the codec. The name is kept as a bare pointer and must outlive the
        // builder, as a string literal does.
        fields_.push_back({name, [member](R& r, const nlohmann::json& j, LoadContext& ctx) {
                               return FieldCodec<F>::read(j, r.*member, ctx);
                           }});
        return *this;
    }
    struct Entry {
        const char* name;
        std::function<bool(R&, const nlohmann::json&, LoadContext&)> read;
    };
    const std::vector<Entry>& fields() const { return fields_; }

private:
    std::vector<Entry> fields_;
};

template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R>&& requires(RecordBuilder<R>& b) {
    R::reflect(b);
} >> {static bool read(const nlohmann::json& j, R& out, LoadContext& ctx){
         if (!j.is_object()) return ctx.fail("expected a record, found " + detail::jsonKind(j));
RecordBuilder<R> builder;
R::reflect(builder);
const std::string base = ctx.pointer;
// Walks the data, not the field list: a missing key leaves its member at the value it already has,
// and a key without an entry is an error. Members are written straight into out, so those read
// before a failure stay changed.
for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& fields = builder.fields();
    auto f = std::find_if(fields.begin(), fields.end(),
                          [&](const auto& e) { return it.key() == e.name; });
    ctx.pointer = base + "/" + it.key();
    if (f == fields.end())
        return ctx.fail("unknown field");
    if (!f->read(out, it.value(), ctx))
        return false;
}
ctx.pointer = base;
return true;
}  // namespace sl
}
;

}  // namespace sl

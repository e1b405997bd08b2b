#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "net/NetId.h"
#include "net/NetObjects.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"

namespace sl {

class GameObject;

// What one argument of a command or remote call, or one replicated variable, is on the wire.
enum class NetArgKind : std::uint8_t {
    Float,
    Int,
    UInt,
    Bool,
    String,
    Vec3,
    Quat,
    Color,
    Object,
    Id
};

std::string_view netArgKindName(NetArgKind kind);

// Encoding of one value. Specialised for every kind the layer carries; a type without one does
// not compile as an argument.
template <class T>
struct NetArg;

template <>
struct NetArg<float> {
    static constexpr NetArgKind kind = NetArgKind::Float;
    static void write(NetWriter& w, float v, const NetObjects&) { w.writeFloat(v); }
    static bool read(NetReader& r, float& v, const NetObjects&) { return r.readFloat(v); }
};

// Sent as its 32-bit pattern, packed: a negative number takes five bytes.
template <>
struct NetArg<int> {
    static constexpr NetArgKind kind = NetArgKind::Int;
    static void write(NetWriter& w, int v, const NetObjects&) {
        w.writePacked(static_cast<std::uint32_t>(v));
    }
    static bool read(NetReader& r, int& v, const NetObjects&) {
        std::uint32_t u = 0;
        if (!r.readPacked(u))
            return false;
        v = static_cast<int>(u);
        return true;
    }
};

template <>
struct NetArg<std::uint32_t> {
    static constexpr NetArgKind kind = NetArgKind::UInt;
    static void write(NetWriter& w, std::uint32_t v, const NetObjects&) { w.writePacked(v); }
    static bool read(NetReader& r, std::uint32_t& v, const NetObjects&) { return r.readPacked(v); }
};

template <>
struct NetArg<bool> {
    static constexpr NetArgKind kind = NetArgKind::Bool;
    static void write(NetWriter& w, bool v, const NetObjects&) { w.writeBool(v); }
    static bool read(NetReader& r, bool& v, const NetObjects&) { return r.readBool(v); }
};

template <>
struct NetArg<std::string> {
    static constexpr NetArgKind kind = NetArgKind::String;
    static void write(NetWriter& w, std::string_view v, const NetObjects&) { w.writeString(v); }
    static bool read(NetReader& r, std::string& v, const NetObjects&) { return r.readString(v); }
};

template <>
struct NetArg<Vec3> {
    static constexpr NetArgKind kind = NetArgKind::Vec3;
    static void write(NetWriter& w, Vec3 v, const NetObjects&) { w.writeVec3(v); }
    static bool read(NetReader& r, Vec3& v, const NetObjects&) { return r.readVec3(v); }
};

template <>
struct NetArg<Quat> {
    static constexpr NetArgKind kind = NetArgKind::Quat;
    static void write(NetWriter& w, Quat v, const NetObjects&) { w.writeQuat(v); }
    static bool read(NetReader& r, Quat& v, const NetObjects&) { return r.readQuat(v); }
};

template <>
struct NetArg<Color> {
    static constexpr NetArgKind kind = NetArgKind::Color;
    static void write(NetWriter& w, Color v, const NetObjects&) { w.writeColor(v); }
    static bool read(NetReader& r, Color& v, const NetObjects&) { return r.readColor(v); }
};

// A replicated object, sent as its network identity and resolved to the receiver's copy:
// nullptr when the receiver has none (not an error: it may have gone meanwhile).
template <>
struct NetArg<GameObject*> {
    static constexpr NetArgKind kind = NetArgKind::Object;
    static void write(NetWriter& w, const GameObject* v, const NetObjects& objects) {
        w.writePacked(objects.netIdOf(v));
    }
    static bool read(NetReader& r, GameObject*& v, const NetObjects& objects) {
        std::uint32_t id = 0;
        if (!r.readPacked(id))
            return false;
        v = id ? objects.findObject(id) : nullptr;
        return true;
    }
};

template <>
struct NetArg<NetId> {
    static constexpr NetArgKind kind = NetArgKind::Id;
    static void write(NetWriter& w, NetId v, const NetObjects&) { w.writePacked(v.value); }
    static bool read(NetReader& r, NetId& v, const NetObjects&) { return r.readPacked(v.value); }
};

// The type a call site's argument is sent as: string literals as strings, any object pointer as
// an object reference.
template <class A>
struct NetArgType {
    using type = std::decay_t<A>;
};
template <>
struct NetArgType<const char*> {
    using type = std::string;
};
template <>
struct NetArgType<char*> {
    using type = std::string;
};
template <>
struct NetArgType<std::string_view> {
    using type = std::string;
};
template <>
struct NetArgType<const GameObject*> {
    using type = GameObject*;
};

}  // namespace sl

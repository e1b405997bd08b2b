#pragma once

#include <cassert>
#include <ostream>
#include <type_traits>
#include <utility>

#include "engine/World.h"

namespace sl {

// A member of the current world's State that reads and writes like a static of a class:
//
//     class Manager {
//     public:
//         struct State { std::int32_t enemiesKilled = 0; };
//         static constexpr auto enemiesKilled = worldValue<&State::enemiesKilled>;
//     };
//     Manager::enemiesKilled += 1;   // this world's count; another world keeps its own
//
// It holds no value itself: every use resolves through World::current(). Members of the value are
// reached with -> (a class value's own -> is followed, so Instance->field works on a Ref) or by the
// forwarding calls below, as `.` cannot be forwarded; value() or () gives the value itself.
template <class T>
class WorldValue {
public:
    using value_type = T;
    using Find = T& (*)();

    constexpr explicit WorldValue(Find find) : find_(find) {}
    constexpr WorldValue(const WorldValue&) = default;

    T& ref() const { return find_(); }
    T& operator()() const { return ref(); }
    // A callable value (a std::function) is called with its arguments.
    template <class A0, class... A>
    decltype(auto) operator()(A0&& a0,
                              A&&... args) const requires std::is_invocable_v<T&, A0, A...> {
        return ref()(std::forward<A0>(a0), std::forward<A>(args)...);
    }
    operator T&() const { return ref(); }
    T* operator&() const { return &ref(); }

    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WorldValue>) const WorldValue& operator=(
        U&& value) const {
        ref() = std::forward<U>(value);
        return *this;
    }
    const WorldValue& operator=(const WorldValue& other) const {
        ref() = other.ref();
        return *this;
    }

    // -> on a pointer or a class value (Ref, optional, shared_ptr) reaches what it points to.
    decltype(auto) operator->() const requires(std::is_pointer_v<T> || std::is_class_v<T>) {
        if constexpr (std::is_pointer_v<T>)
            return ref();
        else
            return (ref());
    }
    decltype(auto) operator*() const requires requires(T& t) { *t; }
    { return *ref(); }
    template <class I>
    decltype(auto) operator[](I&& i) const requires requires(T& t, I&& k) {
        t[std::forward<I>(k)];
    }
    { return ref()[std::forward<I>(i)]; }
    explicit operator bool() const requires(std::is_class_v<T>) { return static_cast<bool>(ref()); }

    template <class U>
    const WorldValue& operator+=(U&& v) const {
        ref() += std::forward<U>(v);
        return *this;
    }
    template <class U>
    const WorldValue& operator-=(U&& v) const {
        ref() -= std::forward<U>(v);
        return *this;
    }
    T& operator++() const { return ++ref(); }
    T operator++(int) const { return ref()++; }
    T& operator--() const { return --ref(); }
    T operator--(int) const { return ref()--; }

    template <class U>
    requires(!std::is_same_v<U, WorldValue> &&
             requires(const T& t, const U& u) { t == u; }) friend bool
    operator==(const WorldValue& a, const U& b) {
        return a.ref() == b;
    }

    friend std::ostream& operator<<(std::ostream& out, const WorldValue& v) requires
        requires(std::ostream& o, const T& t) {
        o << t;
    }
    { return out << v.ref(); }

    // The calls that code reads on these values with `.`, passed on to the value.
#define SL_WORLD_VALUE_CALL(name)                                                 \
    template <class... A>                                                         \
    decltype(auto) name(A&&... args) const requires requires(T & t, A && ... a) { \
        t.name(std::forward<A>(a)...);                                            \
    }                                                                             \
    { return ref().name(std::forward<A>(args)...); }
    SL_WORLD_VALUE_CALL(get)
    SL_WORLD_VALUE_CALL(reset)
    SL_WORLD_VALUE_CALL(alive)
    SL_WORLD_VALUE_CALL(lookup)
    SL_WORLD_VALUE_CALL(transform)
    SL_WORLD_VALUE_CALL(object)
    SL_WORLD_VALUE_CALL(id)
    SL_WORLD_VALUE_CALL(has_value)
    SL_WORLD_VALUE_CALL(value)
    SL_WORLD_VALUE_CALL(emplace)
    SL_WORLD_VALUE_CALL(empty)
    SL_WORLD_VALUE_CALL(clear)
    SL_WORLD_VALUE_CALL(size)
    SL_WORLD_VALUE_CALL(c_str)
    SL_WORLD_VALUE_CALL(find)
    SL_WORLD_VALUE_CALL(contains)
    SL_WORLD_VALUE_CALL(entries)
    SL_WORLD_VALUE_CALL(built)
    SL_WORLD_VALUE_CALL(push_back)
    SL_WORLD_VALUE_CALL(erase)
    SL_WORLD_VALUE_CALL(add)
    SL_WORLD_VALUE_CALL(rebuild)
#undef SL_WORLD_VALUE_CALL

private:
    Find find_;
};

namespace detail {
template <class M>
struct WorldMember;
template <class S, class T>
struct WorldMember<T S::*> {
    using State = S;
    using Type = T;
};
}  // namespace detail

// The member of the current world's State (World::state) that Member points to.
template <auto Member>
typename detail::WorldMember<decltype(Member)>::Type& worldMember() {
    using State = typename detail::WorldMember<decltype(Member)>::State;
    World* world = World::current();
    assert(world && "per-world game state used with no current world");
    return world->state<State>().*Member;
}

template <auto Member>
inline constexpr WorldValue<typename detail::WorldMember<decltype(Member)>::Type> worldValue{
    &worldMember<Member>};

}  // namespace sl

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/World.h"

namespace sl {

// A parameterless multicast notification. Handlers run in subscription order; a raise calls the
// handlers registered when it began, whatever they subscribe or unsubscribe meanwhile.
// Receivers are held as handles: one whose component is gone is skipped, never called.
class GameEvent {
    struct Handler;

public:
    // The registrations themselves. A stand-alone event owns one; an event of the battle model
    // finds the current world's (see worldEvent below), so each world has its own receivers.
    class Handlers {
    public:
        void raise() const;
        std::size_t subscriberCount() const;
        void clear();
        void update(const Handler& handler, bool add);
        // For the owner of a world state, which subscribes while the state is being made.
        void subscribe(void (*function)());

    private:
        using List = std::vector<Handler>;
        void compact();

        // Units subscribe as they are made and leave as they die, so in a large battle these change
        // all the time while raises (orders) are rare: a change costs the same however many are
        // listed, and a raise copies out the live handlers before calling them.
        mutable std::mutex mutex_;
        List handlers_;              // in subscription order, removed ones included until compacted
        std::vector<bool> removed_;  // by position in handlers_
        // Positions of a receiver's registrations, by its serial (0: free functions).
        std::unordered_multimap<std::uint64_t, std::uint32_t> positions_;
        std::size_t live_ = 0;
    };

    GameEvent() : own_(std::make_unique<Handlers>()) {}
    // An event that keeps no registrations itself: every use reaches those `find` returns.
    explicit constexpr GameEvent(Handlers& (*find)()) : find_(find) {}
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    template <class T>
    void subscribe(T& receiver, void (T::*method)()) {
        handlers().update(makeHandler(receiver, method), true);
    }
    // Removes the last registration of this receiver and method; nothing if there is none.
    template <class T>
    void unsubscribe(T& receiver, void (T::*method)()) {
        handlers().update(makeHandler(receiver, method), false);
    }
    void subscribe(void (*function)()) { handlers().update(makeHandler(function), true); }
    void unsubscribe(void (*function)()) { handlers().update(makeHandler(function), false); }

    void raise() const { handlers().raise(); }

    std::size_t subscriberCount() const { return handlers().subscriberCount(); }
    bool hasSubscribers() const { return subscriberCount() != 0; }
    // Drops every registration.
    void clear() { handlers().clear(); }

    // The Handlers member of a world state that an event declared as
    //     GameEvent
    //     GameModel::OnPressMission{&GameEvent::worldEvent<&GameModelState::OnPressMission>};
    // stands for.
    template <auto Member>
    static Handlers& worldEvent();

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        ObjectRef object;  // empty for a free function
        std::uint64_t serial = 0;
        void (*thunk)(Component*, const MethodBytes&) = nullptr;
        MethodBytes method{};
        bool sameAs(const Handler& other) const {
            return object == other.object && serial == other.serial && thunk == other.thunk &&
                   method == other.method;
        }
    };

    template <class T>
    static void callMember(Component* receiver, const MethodBytes& bytes) {
        void (T::*method)();
        std::memcpy(&method, bytes.data(), sizeof(method));
        (static_cast<T*>(receiver)->*method)();
    }
    static void callFunction(Component*, const MethodBytes& bytes) {
        void (*function)();
        std::memcpy(&function, bytes.data(), sizeof(function));
        function();
    }

    template <class T>
    static Handler makeHandler(T& receiver, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "receivers are components");
        static_assert(sizeof(method) <= sizeof(MethodBytes));
        Handler h;
        h.object = ObjectRef(&receiver.gameObject());
        h.serial = receiver.serial();
        h.thunk = &callMember<T>;
        std::memcpy(h.method.data(), &method, sizeof(method));
        return h;
    }
    static Handler makeHandler(void (*function)()) {
        Handler h;
        h.thunk = &callFunction;
        std::memcpy(h.method.data(), &function, sizeof(function));
        return h;
    }

    Handlers& handlers() const { return find_ ? find_() : *own_; }

    Handlers& (*find_)() = nullptr;
    std::unique_ptr<Handlers> own_;
};

namespace detail {
template <class M>
struct MemberOf;
template <class S, class T>
struct MemberOf<T S::*> {
    using State = S;
};
}  // namespace detail

template <auto Member>
GameEvent::Handlers& GameEvent::worldEvent() {
    using State = typename detail::MemberOf<decltype(Member)>::State;
    return World::current()->state<State>().*Member;
}

}  // namespace sl

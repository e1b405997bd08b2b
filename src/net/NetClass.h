#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "net/NetArg.h"

namespace sl {

class NetworkBehaviour;

// A command (client to server) or a remote call (server to clients) of a replicated class.
struct NetMethod {
    std::string name;
    std::uint32_t id = 0;
    bool command = false;
    std::vector<NetArgKind> args;
    // Reads the arguments in order, refuses any byte left over, then runs the handler.
    std::function<bool(NetworkBehaviour&, NetReader&, const NetObjects&)> invoke;
};

// One replicated variable; its dirty bit is 1 << its index.
struct NetVar {
    std::string name;
    NetArgKind kind = NetArgKind::Float;
    std::function<void(const NetworkBehaviour&, NetWriter&, const NetObjects&)> write;
    std::function<bool(NetworkBehaviour&, NetReader&, const NetObjects&)> read;
};

// What the layer knows of a replicated behaviour class.
struct NetClass {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<NetMethod> methods;
    std::vector<NetVar> vars;

    // Name, methods and variables with their kinds: equal on two peers that speak alike.
    std::string signature() const;
    std::uint32_t allBits() const {
        return vars.size() >= 32 ? 0xFFFFFFFFu : (1u << vars.size()) - 1;
    }
};

// Handed to a class's `static void netReflect(NetClassBuilder<T>&)`, which lists its replicated
// variables (in declaration order: dirty bits 1, 2, 4, ...), commands and remote calls.
template <class T>
class NetClassBuilder {
public:
    explicit NetClassBuilder(NetClass& info) : info_(info) {}

    template <class Owner, class... A>
    NetClassBuilder& command(const char* name, std::uint32_t id, void (Owner::*handler)(A...)) {
        return method(name, id, true, handler);
    }
    template <class Owner, class... A>
    NetClassBuilder& rpc(const char* name, std::uint32_t id, void (Owner::*handler)(A...)) {
        return method(name, id, false, handler);
    }
    template <class V, class Owner>
    NetClassBuilder& var(const char* name, V Owner::*member) {
        using Arg = NetArg<V>;
        info_.vars.push_back(
            {name, Arg::kind,
             [member](const NetworkBehaviour& b, NetWriter& w, const NetObjects& objects) {
                 Arg::write(w, static_cast<const T&>(b).*member, objects);
             },
             [member](NetworkBehaviour& b, NetReader& r, const NetObjects& objects) {
                 V value{};
                 if (!Arg::read(r, value, objects))
                     return false;
                 static_cast<T&>(b).*member = value;
                 return true;
             }});
        return *this;
    }

private:
    template <class Owner, class... A>
    NetClassBuilder& method(const char* name, std::uint32_t id, bool command,
                            void (Owner::*handler)(A...)) {
        NetMethod m;
        m.name = name;
        m.id = id;
        m.command = command;
        m.args = {NetArg<std::decay_t<A>>::kind...};
        m.invoke = [handler](NetworkBehaviour& b, NetReader& r, const NetObjects& objects) {
            std::tuple<std::decay_t<A>...> values;
            bool ok = true;
            std::apply(
                [&](auto&... v) {
                    ((ok = ok && NetArg<std::decay_t<decltype(v)>>::read(r, v, objects)), ...);
                },
                values);
            if (!ok || !r.expectEnd())
                return false;
            std::apply([&](auto&... v) { (static_cast<T&>(b).*handler)(v...); }, values);
            return true;
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    NetClass& info_;
};

}  // namespace sl

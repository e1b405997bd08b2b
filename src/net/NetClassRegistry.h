#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "net/NetClass.h"

namespace sl {

// The replicated behaviour classes one peer knows, with their commands and remote calls by
// identifier. Two peers that are to play together register the same classes (in any order).
class NetClassRegistry {
public:
    // Registers T (declaring kTypeName and `static void netReflect(NetClassBuilder<T>&)`). Returns
    // nullptr, with the reason in lastError(), if an identifier is already taken.
    template <class T>
    const NetClass* add() {
        if (const NetClass* existing = find(typeid(T)))
            return existing;
        auto info = std::make_unique<NetClass>();
        info->name = T::kTypeName;
        info->type = typeid(T);
        NetClassBuilder<T> builder(*info);
        if constexpr (requires { T::netReflect(builder); })
            T::netReflect(builder);
        return insert(std::move(info));
    }

    const NetClass* find(std::type_index type) const;
    struct Found {
        const NetClass* owner = nullptr;
        const NetMethod* method = nullptr;
    };
    Found method(std::uint32_t id) const;
    // Every class's signature, sorted, for the check two peers make when they connect.
    std::vector<std::string> signatures() const;
    const std::string& lastError() const { return lastError_; }
    std::size_t size() const { return classes_.size(); }

private:
    const NetClass* insert(std::unique_ptr<NetClass> info);
    std::vector<std::unique_ptr<NetClass>> classes_;
    std::unordered_map<std::type_index, const NetClass*> byType_;
    std::unordered_map<std::uint32_t, Found> byId_;
    std::string lastError_;
};

}  // namespace sl

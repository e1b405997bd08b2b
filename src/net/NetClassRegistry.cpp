/*
 * Keeps the class descriptions and indexes them by C++ type and by method identifier. add() fills
 * a description and passes it to insert(), which makes its checks before storing anything, so a
 * refused class changes only lastError_.
 */
#include "net/NetClassRegistry.h"

#include <algorithm>
#include <cstdio>

namespace sl {

const NetClass* NetClassRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

NetClassRegistry::Found NetClassRegistry::method(std::uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? Found{} : it->second;
}

std::vector<std::string> NetClassRegistry::signatures() const {
    std::vector<std::string> out;
    for (const auto& c : classes_)
        out.push_back(c->signature());
    // Sorting removes the registration order, which may differ between peers.
    std::sort(out.begin(), out.end());
    return out;
}

const NetClass* NetClassRegistry::insert(std::unique_ptr<NetClass> info) {
    for (std::size_t i = 0; i < info->methods.size(); ++i) {
        const NetMethod& m = info->methods[i];
        const NetMethod* clash = nullptr;
        if (auto it = byId_.find(m.id); it != byId_.end())
            clash = it->second.method;
        // byId_ knows only classes stored earlier, so two methods of this class sharing an
        // identifier need their own scan.
        for (std::size_t j = 0; j < i && !clash; ++j) {
            if (info->methods[j].id == m.id)
                clash = &info->methods[j];
        }
        if (clash) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", m.id);
            lastError_ = info->name + "." + m.name + ": identifier " + hex + " is already " +
                         clash->name + "'s";
            return nullptr;
        }
    }
    // Each variable needs its own bit in a 32-bit mask.
    if (info->vars.size() > 32) {
        lastError_ = info->name + ": more than 32 replicated variables";
        return nullptr;
    }
    // Moving the unique_ptr leaves the description at the same address, so the pointers in both
    // indexes stay valid as classes_ grows. The methods vector must not change after this, since
    // byId_ points at its elements.
    const NetClass* stored = info.get();
    classes_.push_back(std::move(info));
    byType_[stored->type] = stored;
    for (const NetMethod& m : stored->methods)
        byId_[m.id] = Found{stored, &m};
    return stored;
}

}  // namespace sl

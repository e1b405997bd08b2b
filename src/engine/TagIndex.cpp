/*
 * Keeps one list of objects per tag, sorted by creation order, in a map that holds only tags in
 * use. Retagging takes an object out of its old list and puts it in the new one by binary search,
 * while bulk removal filters whole lists. Both drop a list that runs empty, so a look-up yields
 * null rather than an empty list.
 */
#include "engine/TagIndex.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace sl {

namespace {

bool createdBefore(const GameObject* a, const GameObject* b) {
    return a->creationOrder() < b->creationOrder();
}

}  // namespace

void TagIndex::retag(GameObject& object, std::string_view from, std::string_view to) {
    if (from != kUntagged) {
        if (auto it = byTag_.find(from); it != byTag_.end()) {
            std::vector<GameObject*>& list = it->second;
            // The search may land on another object or the end when this one was not listed, so
            // the address is compared before erasing.
            auto at = std::lower_bound(list.begin(), list.end(), &object, createdBefore);
            if (at != list.end() && *at == &object)
                list.erase(at);
            if (list.empty())
                byTag_.erase(it);
        }
    }
    if (to == kUntagged)
        return;
    // Looks up by view first, so a string is built only for a tag not yet in the map.
    auto it = byTag_.find(to);
    if (it == byTag_.end())
        it = byTag_.emplace(std::string(to), std::vector<GameObject*>()).first;
    std::vector<GameObject*>& list = it->second;
    // Tags are mostly given as objects are made: then the new one goes last.
    if (list.empty() || createdBefore(list.back(), &object))
        list.push_back(&object);
    else
        list.insert(std::upper_bound(list.begin(), list.end(), &object, createdBefore), &object);
}

void TagIndex::removeAll(const std::vector<GameObject*>& sortedObjects) {
    std::vector<std::string_view> tags;
    for (const GameObject* o : sortedObjects) {
        if (o->tag() != kUntagged)
            tags.push_back(o->tag());
    }
    // Duplicates go so that each tag's list is filtered once, however many of the leaving objects
    // share it.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    for (std::string_view tag : tags) {
        auto it = byTag_.find(tag);
        if (it == byTag_.end())
            continue;
        std::erase_if(it->second, [&sortedObjects](GameObject* o) {
            return std::binary_search(sortedObjects.begin(), sortedObjects.end(), o);
        });
        if (it->second.empty())
            byTag_.erase(it);
    }
}

const std::vector<GameObject*>* TagIndex::find(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? nullptr : &it->second;
}

}  // namespace sl

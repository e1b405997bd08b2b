#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sl {

class GameObject;

// The world's objects of each tag, in creation order, so that a look-up by tag walks that tag's
// objects only and meets them in the order a walk over every object would. Objects still
// "Untagged" are not listed.
class TagIndex {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    // The object's tag changes from `from` to `to`.
    void retag(GameObject& object, std::string_view from, std::string_view to);
    // Drops these objects (sorted by address), which leave the world together.
    void removeAll(const std::vector<GameObject*>& sortedObjects);
    // This tag's objects in creation order, destroyed and inactive ones included; null for none
    // listed (and for "Untagged").
    const std::vector<GameObject*>* find(std::string_view tag) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byTag_;
};

}  // namespace sl

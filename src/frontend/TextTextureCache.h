#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace sl::frontend {

struct TextKey {
    std::string text;
    int pixelSize = 0;
    bool bold = false;

    bool operator==(const TextKey&) const = default;
};

struct TextTexture {
    std::uint32_t texture = 0;  // GL name, owned by whoever fills the cache
    int width = 0;              // pixels
    int height = 0;
};

// Remembers rendered text lines so that text drawn every frame is rendered only once. Lines are
// rendered white and tinted when drawn, so colour is not part of the key. Holds texture names
// only; the owner deletes the names handed back by evict() and clear().
class TextTextureCache {
public:
    explicit TextTextureCache(std::size_t byteBudget) : _budget(byteBudget) {}

    // Marks the entry as used in `frame`.
    const TextTexture* find(const TextKey& key, std::uint64_t frame);
    void insert(const TextKey& key, const TextTexture& texture, std::uint64_t frame);

    // Drops least recently used entries until the cache fits its budget, sparing any used in
    // `currentFrame` (they may still be waiting to be drawn). Returns the dropped names.
    std::vector<std::uint32_t> evict(std::uint64_t currentFrame);
    std::vector<std::uint32_t> clear();

    std::size_t size() const { return _entries.size(); }
    std::size_t bytes() const { return _bytes; }

private:
    struct KeyHash {
        std::size_t operator()(const TextKey& key) const;
    };
    struct Entry {
        TextKey key;
        TextTexture texture;
        std::uint64_t lastUsed = 0;
    };

    static std::size_t bytesOf(const TextTexture& t);

    std::size_t _budget;
    std::size_t _bytes = 0;
    std::list<Entry> _entries;  // most recently used first
    std::unordered_map<TextKey, std::list<Entry>::iterator, KeyHash> _index;
};

}  // namespace sl::frontend

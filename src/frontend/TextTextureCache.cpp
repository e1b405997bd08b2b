/*
 * Keeps a list of entries in order of use and a hash index from key to list position, with a
 * running byte total. Each hit moves its entry to the front, so eviction can work from the back.
 * The two containers must always change together.
 */
#include "frontend/TextTextureCache.h"

#include <functional>

namespace sl::frontend {

std::size_t TextTextureCache::KeyHash::operator()(const TextKey& key) const {
    std::size_t h = std::hash<std::string>{}(key.text);
    // Doubling the size leaves the low bit for the weight: 16 regular gives 32 and 16 bold gives
    // 33.
    h ^= std::hash<int>{}(key.pixelSize * 2 + (key.bold ? 1 : 0)) + 0x9e3779b97f4a7c15ull +
         (h << 6) + (h >> 2);
    return h;
}

std::size_t TextTextureCache::bytesOf(const TextTexture& t) {
    return static_cast<std::size_t>(t.width > 0 ? t.width : 0) *
           static_cast<std::size_t>(t.height > 0 ? t.height : 0) * 4u;
}

const TextTexture* TextTextureCache::find(const TextKey& key, std::uint64_t frame) {
    const auto it = _index.find(key);
    if (it == _index.end()) {
        return nullptr;
    }
    it->second->lastUsed = frame;
    // Splicing relinks the node without copying it, so the stored iterators and returned pointers
    // stay valid.
    _entries.splice(_entries.begin(), _entries, it->second);
    return &it->second->texture;
}

void TextTextureCache::insert(const TextKey& key, const TextTexture& texture, std::uint64_t frame) {
    const auto it = _index.find(key);
    if (it != _index.end()) {
        _bytes -= bytesOf(it->second->texture);
        _entries.erase(it->second);
        _index.erase(it);
    }
    _entries.push_front({key, texture, frame});
    _index.emplace(key, _entries.begin());
    _bytes += bytesOf(texture);
}

std::vector<std::uint32_t> TextTextureCache::evict(std::uint64_t currentFrame) {
    std::vector<std::uint32_t> dropped;
    // Stopping at the first entry of the current frame is enough, since those ahead of it were
    // used later. The cache may therefore stay over budget.
    while (_bytes > _budget && !_entries.empty() && _entries.back().lastUsed != currentFrame) {
        const Entry& oldest = _entries.back();
        dropped.push_back(oldest.texture.texture);
        _bytes -= bytesOf(oldest.texture);
        // The key lives in the list node, so the index entry must go before the node is popped.
        _index.erase(oldest.key);
        _entries.pop_back();
    }
    return dropped;
}

std::vector<std::uint32_t> TextTextureCache::clear() {
    std::vector<std::uint32_t> dropped;
    dropped.reserve(_entries.size());
    for (const Entry& e : _entries) {
        dropped.push_back(e.texture.texture);
    }
    _entries.clear();
    _index.clear();
    _bytes = 0;
    return dropped;
}

}  // namespace sl::frontend

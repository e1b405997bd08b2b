/*
 * Turns sprite names into textures loaded on first use and keeps the outcome of each lookup, found
 * or not, in one map. A failed name is stored as 0 and isn't tried again until the map is cleared.
 */
#include "frontend/SpriteLibrary.h"

#include <filesystem>
#include <system_error>

#include "frontend/Renderer.h"

namespace sl::frontend {

bool SpriteLibrary::safeName(const std::string& sprite) {
    // Two dots in a row are refused anywhere, even inside a name such as a..b.
    if (sprite.empty() || sprite.size() > 200 || sprite.front() == '/' ||
        sprite.find("..") != std::string::npos) {
        return false;
    }
    for (const char c : sprite) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/' || c == ' ' ||
                        c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string SpriteLibrary::pathOf(const std::string& sprite) const {
    return (std::filesystem::path(_directory) / (sprite + ".png")).string();
}

TextureId SpriteLibrary::texture(const std::string& sprite) {
    if (const auto it = _textures.find(sprite); it != _textures.end()) {
        return it->second;
    }
    TextureId id = 0;
    if (safeName(sprite)) {
        const std::string path = pathOf(sprite);
        std::error_code ec;
        // The error_code form doesn't throw; a path that can't be examined counts as missing.
        if (std::filesystem::is_regular_file(path, ec)) {
            std::string error;
            id = _renderer.loadTexture(path, error);
        }
    }
    _textures.emplace(sprite, id);
    return id;
}

void SpriteLibrary::clear() {
    for (const auto& [name, id] : _textures) {
        // Failed lookups hold 0 and have nothing to free.
        if (id != 0) {
            _renderer.destroyTexture(id);
        }
    }
    _textures.clear();
}

}  // namespace sl::frontend

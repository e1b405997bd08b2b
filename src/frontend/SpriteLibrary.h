#pragma once

#include <map>
#include <string>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

class Renderer;

// Textures for the images' sprite names: "UnitIcons/Archer" is assets/ui/UnitIcons/Archer.png.
// A name with no such file (or an unsafe one: "..", a leading '/', odd characters) gets no
// texture and the image shows its flat colour; each name is looked up once.
class SpriteLibrary {
public:
    SpriteLibrary(Renderer& renderer, std::string uiDirectory)
        : _renderer(renderer), _directory(std::move(uiDirectory)) {}

    TextureId texture(const std::string& sprite);
    // Frees every texture; needs the renderer's GL context current.
    void clear();

    static bool safeName(const std::string& sprite);
    std::string pathOf(const std::string& sprite) const;

private:
    Renderer& _renderer;
    std::string _directory;
    std::map<std::string, TextureId, std::less<>> _textures;
};

}  // namespace sl::frontend

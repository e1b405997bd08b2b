#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "frontend/RenderFrame.h"
#include "frontend/TextTextureCache.h"

typedef struct _TTF_Font TTF_Font;

namespace sl::frontend {

struct TextSize {
    float width = 0.0f;  // logical pixels
    float height = 0.0f;
};

// A textured rectangle that draws one line of text (or its outline), in window coordinates.
struct TextQuad {
    UiRect rect;
    std::uint32_t texture = 0;  // GL name
    glm::vec4 colour{1.0f};
};

// Lays out and rasterises text with the bundled fonts. Measuring works without a GL context;
// quads() creates GL textures and so needs the renderer's context current. Rendered lines are
// kept as textures until they go unused and the cache is over its budget.
class TextRenderer {
public:
    static constexpr const char* kRegularFont = "DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool open(const std::string& fontDirectory, std::string& error);
    void close();  // deletes textures: call with the GL context current if quads() was used
    bool isOpen() const { return _ttfStarted; }

    // Text is rasterised at logical size x ratio so that it stays crisp on high-DPI screens.
    void setPixelRatio(float ratio);
    float pixelRatio() const { return _pixelRatio; }

    float lineHeight(float fontSize, bool bold) const;
    // Splits at line breaks and, when wrapWidth > 0, between words so that lines fit.
    std::vector<std::string> lines(std::string_view text, float fontSize, bool bold,
                                   float wrapWidth) const;
    TextSize measure(std::string_view text, float fontSize, bool bold,
                     float wrapWidth = 0.0f) const;

    void quads(const UiText& text, std::vector<TextQuad>& out);

    // Called once a frame after drawing: frees textures of lines no longer shown.
    void endFrame();

    std::size_t cachedLines() const { return _cache.size(); }

private:
    TTF_Font* font(int pixelSize, bool bold) const;
    int pixelSizeFor(float fontSize) const;
    float lineWidth(const std::string& line, TTF_Font* f) const;
    const TextTexture* lineTexture(const std::string& line, int pixelSize, bool bold);
    void deleteTextures(const std::vector<std::uint32_t>& names);

    std::string _fontPaths[2];
    bool _ttfStarted = false;
    float _pixelRatio = 1.0f;
    mutable std::map<std::pair<int, bool>, TTF_Font*> _fonts;
    TextTextureCache _cache;
    std::uint64_t _frame = 1;
};

}  // namespace sl::frontend

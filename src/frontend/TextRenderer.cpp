/*
 * Turns UI text into textured quads. Text is split into lines, each line is rasterised in white
 * once and cached as a texture, and each quad carries the colour to tint it with. Fonts are opened
 * at device pixel sizes, while widths, heights and positions are divided by the pixel ratio to
 * stay in logical units. Opening must succeed before fonts can be used, and ending the frame must
 * follow drawing, because it may delete textures that earlier quads name.
 */
#include "frontend/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "frontend/GlApi.h"

namespace sl::frontend {
namespace {

// 33,554,432 bytes. At four bytes a pixel, a line of 200 by 20 pixels takes 16,000 of them.
constexpr std::size_t kTextureBudgetBytes = 32u << 20;
constexpr std::size_t kMaxOpenFonts = 24;
constexpr int kMaxPixelSize = 512;

}  // namespace

TextRenderer::TextRenderer() : _cache(kTextureBudgetBytes) {}

TextRenderer::~TextRenderer() {
    close();
}

// Starts from a closed state, so it can be called again to change the font directory. On failure
// the renderer is left closed.
bool TextRenderer::open(const std::string& fontDirectory, std::string& error) {
    close();
    const std::filesystem::path dir(fontDirectory);
    _fontPaths[0] = (dir / kRegularFont).string();
    _fontPaths[1] = (dir / kBoldFont).string();
    for (const std::string& path : _fontPaths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            error = "font not found: " + path;
            return false;
        }
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    _ttfStarted = true;
    // Open the regular face now so that a broken font file is reported here, not mid-game.
    if (font(16, false) == nullptr || font(16, true) == nullptr) {
        // The message is built before close(), which shuts down the library that reports the
        // error.
        error = std::string("cannot load the fonts in ") + fontDirectory + ": " + TTF_GetError();
        close();
        return false;
    }
    return true;
}

// Fonts must be closed while the library is still running, so TTF_Quit comes last. Clearing the
// flag makes a second call harmless, as when the destructor follows an explicit close.
void TextRenderer::close() {
    deleteTextures(_cache.clear());
    for (auto& [key, f] : _fonts) {
        TTF_CloseFont(f);
    }
    _fonts.clear();
    if (_ttfStarted) {
        TTF_Quit();
        _ttfStarted = false;
    }
}

// Cached lines survive a change of ratio because they are keyed by device pixel size, not logical
// size.
void TextRenderer::setPixelRatio(float ratio) {
    _pixelRatio = std::isfinite(ratio) ? std::clamp(ratio, 0.25f, 8.0f) : 1.0f;
}

// Size 16 at ratio 1.5 gives 24 pixels. A size that isn't finite ends up as 1.
int TextRenderer::pixelSizeFor(float fontSize) const {
    const float size = std::isfinite(fontSize) ? fontSize * _pixelRatio : 1.0f;
    return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
}

// The returned font belongs to the map. It stays valid until close() or until a request for a new
// size or weight finds the map full, so don't hold it across requests for other fonts.
TTF_Font* TextRenderer::font(int pixelSize, bool bold) const {
    if (!_ttfStarted) {
        return nullptr;
    }
    const auto key = std::make_pair(pixelSize, bold);
    if (const auto it = _fonts.find(key); it != _fonts.end()) {
        return it->second;
    }
    // The whole map is emptied rather than one entry; fonts still needed are reopened on their
    // next request.
    if (_fonts.size() >= kMaxOpenFonts) {
        for (auto& [k, f] : _fonts) {
            TTF_CloseFont(f);
        }
        _fonts.clear();
    }
    TTF_Font* f = TTF_OpenFont(_fontPaths[bold ? 1 : 0].c_str(), pixelSize);
    if (f != nullptr) {
        _fonts.emplace(key, f);
    }
    return f;
}

// Returns logical units, so it can be compared directly with the wrap width. An empty line, a null
// font or a failed measurement gives 0.
float TextRenderer::lineWidth(const std::string& line, TTF_Font* f) const {
    int w = 0;
    int h = 0;
    if (line.empty() || f == nullptr || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) {
        return 0.0f;
    }
    return static_cast<float>(w) / _pixelRatio;
}

float TextRenderer::lineHeight(float fontSize, bool bold) const {
    TTF_Font* f = font(pixelSizeFor(fontSize), bold);
    return f != nullptr ? static_cast<float>(TTF_FontLineSkip(f)) / _pixelRatio : 0.0f;
}

std::vector<std::string> TextRenderer::lines(std::string_view text, float fontSize, bool bold,
                                             float wrapWidth) const {
    std::vector<std::string> result;
    TTF_Font* f = font(pixelSizeFor(fontSize), bold);
    std::size_t begin = 0;
    // The test includes the end of the text so that a trailing line break yields a last empty
    // line: "a\n" gives "a" and "". Empty text gives one empty line.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string paragraph(text.substr(begin, end - begin));
        // Drops the carriage return of a CRLF line ending, which would otherwise be measured and
        // drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        if (wrapWidth > 0.0f && f != nullptr && lineWidth(paragraph, f) > wrapWidth) {
            // Greedy word wrap; a word longer than the box keeps a line to itself.
            std::string line;
            std::size_t pos = 0;
            while (pos < paragraph.size()) {
                std::size_t next = paragraph.find(' ', pos);
                if (next == std::string::npos) {
                    next = paragraph.size();
                }
                const std::string word = paragraph.substr(pos, next - pos);
                const std::string candidate = line.empty() ? word : line + " " + word;
                // The check for an empty line lets an overlong first word through; without it an
                // empty line would be pushed ahead of that word.
                if (!line.empty() && lineWidth(candidate, f) > wrapWidth) {
                    result.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                // Steps over the one space that ended the word. Further spaces come through as
                // empty words, which keeps double spaces inside a line but loses those at the
                // start of a wrapped paragraph.
                pos = next + 1;
            }
            result.push_back(line);
        } else {
            result.push_back(std::move(paragraph));
        }
        begin = end + 1;
    }
    return result;
}

// Uses the same line splitting and line skip as quads(), so a box sized from this result matches
// the laid-out text. Outlines aren't counted.
TextSize TextRenderer::measure(std::string_view text, float fontSize, bool bold,
                               float wrapWidth) const {
    TTF_Font* f = font(pixelSizeFor(fontSize), bold);
    if (f == nullptr || text.empty()) {
        return {};
    }
    const std::vector<std::string> all = lines(text, fontSize, bold, wrapWidth);
    TextSize size;
    for (const std::string& line : all) {
        size.width = std::max(size.width, lineWidth(line, f));
    }
    size.height = static_cast<float>(all.size()) * lineHeight(fontSize, bold);
    return size;
}

// The pointer refers to the cache's own entry and holds until that entry is evicted or cleared.
// Returns null if the font, the rendering or the conversion fails; failures aren't cached, so the
// next call tries again.
const TextTexture* TextRenderer::lineTexture(const std::string& line, int pixelSize, bool bold) {
    const TextKey key{line, pixelSize, bold};
    if (const TextTexture* hit = _cache.find(key, _frame)) {
        return hit;
    }
    TTF_Font* f = font(pixelSize, bold);
    if (f == nullptr) {
        return nullptr;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return nullptr;
    }
    // RGBA32 means the bytes lie in R, G, B, A order on any machine, which is what GL_RGBA with
    // GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        return nullptr;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded, so GL is told the real row length in pixels: the pitch in bytes
    // over four. It goes back to 0 after the upload because the setting would affect later
    // uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const TextTexture texture{name, rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
    _cache.insert(key, texture, _frame);
    return _cache.find(key, _frame);
}

// Appends to the list without clearing it, so many texts can share one. The rectangle positions
// the text but doesn't clip it.
void TextRenderer::quads(const UiText& text, std::vector<TextQuad>& out) {
    if (text.text.empty() || !(text.colour.a > 0.0f) || !_ttfStarted) {
        return;
    }
    const int pixelSize = pixelSizeFor(text.fontSize);
    TTF_Font* f = font(pixelSize, text.bold);
    if (f == nullptr) {
        return;
    }
    const float wrap = text.wrap ? text.rect.width : 0.0f;
    const std::vector<std::string> all = lines(text.text, text.fontSize, text.bold, wrap);
    const float skip = static_cast<float>(TTF_FontLineSkip(f)) / _pixelRatio;
    // Three lines with a skip of 20 make a block of 60; in a rectangle 100 high, middle moves it
    // down 20 and bottom 40. A block taller than the rectangle gets a negative offset and starts
    // above it.
    const float blockHeight = skip * static_cast<float>(all.size());
    float y = text.rect.y;
    if (text.vertical == VerticalAlign::Middle) {
        y += (text.rect.height - blockHeight) * 0.5f;
    } else if (text.vertical == VerticalAlign::Bottom) {
        y += text.rect.height - blockHeight;
    }
    const float outline = std::isfinite(text.outline) ? std::clamp(text.outline, 0.0f, 8.0f) : 0.0f;
    for (const std::string& line : all) {
        // An empty line draws nothing but still advances y below.
        const TextTexture* t = line.empty() ? nullptr : lineTexture(line, pixelSize, text.bold);
        if (t != nullptr) {
            const float w = static_cast<float>(t->width) / _pixelRatio;
            const float h = static_cast<float>(t->height) / _pixelRatio;
            float x = text.rect.x;
            if (text.horizontal == HorizontalAlign::Centre) {
                x += (text.rect.width - w) * 0.5f;
            } else if (text.horizontal == HorizontalAlign::Right) {
                x += text.rect.width - w;
            }
            // Snap to whole device pixels so that glyphs are not blurred by filtering.
            x = std::round(x * _pixelRatio) / _pixelRatio;
            // Only the drawn position is rounded; y keeps its exact value so that rounding doesn't
            // build up from line to line.
            const float top = std::round(y * _pixelRatio) / _pixelRatio;
            if (outline > 0.0f && text.outlineColour.a > 0.0f) {
                static constexpr float kDirections[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                                            {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
                // The outline is eight shifted copies of the same texture, pushed before the text
                // so that drawing in list order puts the text on top.
                for (const auto& d : kDirections) {
                    out.push_back({{x + d[0] * outline, top + d[1] * outline, w, h},
                                   t->texture,
                                   text.outlineColour});
                }
            }
            out.push_back({{x, top, w, h}, t->texture, text.colour});
        }
        y += skip;
    }
}

// Eviction spares lines stamped with the current frame number, so the number may only advance
// afterwards.
void TextRenderer::endFrame() {
    deleteTextures(_cache.evict(_frame));
    ++_frame;
}

void TextRenderer::deleteTextures(const std::vector<std::uint32_t>& names) {
    for (const std::uint32_t name : names) {
        const GLuint n = name;
        glDeleteTextures(1, &n);
    }
}

}  // namespace sl::frontend

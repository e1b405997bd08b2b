#include "frontend/Screenshot.h"

#include <algorithm>
#include <cstring>

#include "frontend/GlApi.h"

namespace sl::frontend {

bool Screenshot::capture(int drawableWidth, int drawableHeight, RgbaImage& image,
                         std::string& error) {
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        error = "cannot take a screenshot: nothing has been drawn";
        return false;
    }
    const auto w = static_cast<std::size_t>(drawableWidth);
    const auto h = static_cast<std::size_t>(drawableHeight);
    std::vector<std::uint8_t> bottomUp(w * h * 4);
    while (glGetError() != GL_NO_ERROR) {
        // Earlier errors are not this read's business.
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawableWidth, drawableHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "cannot take a screenshot: the framebuffer cannot be read";
        return false;
    }
    // GL rows start at the bottom; images start at the top. The window is opaque, so alpha is
    // forced to full rather than keeping whatever blending left there.
    image.width = drawableWidth;
    image.height = drawableHeight;
    image.pixels.resize(bottomUp.size());
    const std::size_t row = w * 4;
    for (std::size_t y = 0; y < h; ++y) {
        std::memcpy(&image.pixels[y * row], &bottomUp[(h - 1 - y) * row], row);
    }
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return true;
}

bool Screenshot::save(int drawableWidth, int drawableHeight, const std::string& path,
                      std::string& error) {
    RgbaImage image;
    return capture(drawableWidth, drawableHeight, image, error) &&
           PngFile::write(path, image, error);
}

}  // namespace sl::frontend

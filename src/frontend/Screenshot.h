#pragma once

#include <string>

#include "frontend/PngFile.h"

namespace sl::frontend {

// Reads back what has been drawn into the default framebuffer. Call after rendering and before
// the window presents, with the window's GL context current.
class Screenshot {
public:
    static bool capture(int drawableWidth, int drawableHeight, RgbaImage& image,
                        std::string& error);
    static bool save(int drawableWidth, int drawableHeight, const std::string& path,
                     std::string& error);
};

}  // namespace sl::frontend

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sl::frontend {

// 8-bit RGBA pixels, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

class PngFile {
public:
    static bool write(const std::string& path, const RgbaImage& image, std::string& error);
    static bool read(const std::string& path, RgbaImage& image, std::string& error);
};

}  // namespace sl::frontend

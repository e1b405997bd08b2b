/*
 * Saves and loads RGBA images through libpng's simplified interface. Both directions return false
 * and fill in error on failure, and read changes the caller's image just on success.
 */
#include "frontend/PngFile.h"

#include <cstring>

#include <png.h>

namespace sl::frontend {
namespace {

// Big enough for any screenshot, small enough that a corrupt header cannot ask for gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

}  // namespace

bool PngFile::write(const std::string& path, const RgbaImage& image, std::string& error) {
    // The signs are tested first, so the casts cannot turn a negative side into a huge one; libpng
    // then reads exactly the bytes the size promises.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4u) {
        error = "cannot write " + path + ": image size and pixel data do not match";
        return false;
    }
    png_image png;
    // libpng expects a zeroed struct with the version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool PngFile::read(const std::string& path, RgbaImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Checked after the header is read but before the pixels are allocated. The largest size let
    // through takes 1 GiB.
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        error = "cannot read " + path + ": unsupported image size";
        png_image_free(&png);
        return false;
    }
    // Set after the header is read, which fills in the file's own format. libpng then converts to
    // four bytes per pixel, and PNG_IMAGE_SIZE counts on that.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

}  // namespace sl::frontend

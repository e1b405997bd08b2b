/*
 * Checks PngFile by writing small generated images to disk, inspecting the raw header bytes and
 * reading the pixels back. The fixture gives each test a temporary directory that exists before
 * the body runs and is deleted afterwards. Failures must be reported through a false return
 * together with a message in the error string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/PngFile.h"

namespace sl::frontend {
namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the fixture's address go into the directory name to keep the files of
        // different tests apart.
        _dir = std::filesystem::temp_directory_path() /
               ("siegeline_png_" + std::string(info->name()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::string path(const char* name) const { return (_dir / name).string(); }

    std::filesystem::path _dir;
};

// Builds rows top to bottom with four bytes per pixel. Red follows x, green follows y and blue
// mixes both, so swapped axes or channels change the data. Values wrap modulo 256: x = 37 would
// give 259 and store 3.
RgbaImage gradient(int w, int h) {
    RgbaImage image{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                 static_cast<std::uint8_t>(x ^ y), 255});
        }
    }
    return image;
}

// PNG stores integers with the highest byte first: 00 00 00 25 in hex is 37. The cast to unsigned
// char stops bytes of 0x80 and above from being sign-extended where char is signed. The caller
// must make sure four bytes are present from the given offset.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

TEST_F(PngFileTest, WritesAPngWhoseHeaderGivesItsSize) {
    std::string error;
    ASSERT_TRUE(PngFile::write(path("shot.png"), gradient(37, 21), error)) << error;

    std::ifstream in(path("shot.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the header chunk 25: length 4, type 4, data 13, checksum 4.
    // Everything read below lies inside these 33.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The chunk type follows the 8 signature bytes and the 4-byte length; width and height come
    // next, at 16 and 20.
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(bytes, 16), 37u);
    EXPECT_EQ(bigEndian(bytes, 20), 21u);
}

TEST_F(PngFileTest, ReadsBackTheSamePixels) {
    // Unequal sides make a mix-up of width and height visible.
    const RgbaImage original = gradient(19, 11);
    std::string error;
    ASSERT_TRUE(PngFile::write(path("a.png"), original, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(PngFile::read(path("a.png"), back, error)) << error;
    EXPECT_EQ(back.width, 19);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.pixels, original.pixels);
}

TEST_F(PngFileTest, RefusesMismatchedImagesAndUnwritablePaths) {
    std::string error;
    RgbaImage bad = gradient(4, 4);
    // Leaves 63 bytes where a 4 by 4 image needs 64.
    bad.pixels.pop_back();
    EXPECT_FALSE(PngFile::write(path("bad.png"), bad, error));
    EXPECT_NE(error.find("do not match"), std::string::npos);
    EXPECT_FALSE(PngFile::write(path("bad.png"), RgbaImage{}, error));

    // Emptied so that the message checked below can only come from the next call.
    error.clear();
    EXPECT_FALSE(PngFile::write(path("no/such/dir/x.png"), gradient(2, 2), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PngFileTest, ReportsMissingAndCorruptFiles) {
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(PngFile::read(path("missing.png"), image, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);

    // A real header followed by garbage, and a file that is not a PNG at all.
    ASSERT_TRUE(PngFile::write(path("good.png"), gradient(8, 8), error));
    std::string bytes;
    {
        // The inner scope closes the input stream before the damaged copies are written.
        std::ifstream in(path("good.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Starting at byte 40 leaves the signature and the header chunk, 33 bytes in all, intact. The
    // reader thus gets past them and has to notice the damage in the later data.
    for (std::size_t i = 40; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path("corrupt.png"), std::ios::binary) << bytes;
    std::ofstream(path("text.png"), std::ios::binary) << "not an image";
    for (const char* name : {"corrupt.png", "text.png"}) {
        error.clear();
        EXPECT_FALSE(PngFile::read(path(name), image, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
}  // namespace sl::frontend

/*
 * Checks WavHeader::read against files made by writeWav: good ones with known length, rate and
 * channels, then files cut short, not in the format or absent. The fixture's temporary folder
 * holds the files and goes away with the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WavFiles.h"
#include "engine/WavHeader.h"

namespace sl::test {
namespace {

class WavHeaderTest : public ::testing::Test {
protected:
    std::string tempFile(const char* name) const { return folder.file(name); }
    TempFolder folder{"siegeline_wav"};
};

TEST_F(WavHeaderTest, DurationComesFromTheHeader) {
    struct Case {
        double seconds;
        int rate;
        int channels;
        bool extraChunk;
    };
    for (const Case& c :
         {Case{0.5, 8000, 1, false}, Case{2, 22050, 2, false}, Case{0.25, 44100, 1, true}}) {
        const std::string path = tempFile("clip.wav");
        writeWav(path, c.seconds, c.rate, c.channels, c.extraChunk);
        const auto header = WavHeader::read(path);
        ASSERT_TRUE(header.has_value());
        EXPECT_NEAR(header->durationSeconds(), c.seconds, 1e-3);
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->sampleRate, std::uint32_t(c.rate));
    }
}

TEST_F(WavHeaderTest, DataSizeBeyondTheFileIsCutToWhatIsThere) {
    const std::string path = tempFile("cut.wav");
    writeWav(path, 1.0);
    // writeWav puts 44 bytes before the samples when there is no extra chunk. The 8000 bytes kept
    // are 4000 samples of 2 bytes, 0.5 s at 8000 Hz, while the header still claims 16000.
    std::filesystem::resize_file(path, 44 + 8000);  // half of the samples
    const auto header = WavHeader::read(path);
    ASSERT_TRUE(header.has_value());
    EXPECT_NEAR(header->durationSeconds(), 0.5, 1e-3);
}

TEST_F(WavHeaderTest, BadFilesGiveNothing) {
    const std::string notRiff = tempFile("text.wav");
    std::ofstream(notRiff) << "this is not a sound file at all";
    const std::string truncated = tempFile("short.wav");
    writeWav(truncated, 0.1);
    // The format fields take bytes 20 to 36, so byte 30 falls among them.
    std::filesystem::resize_file(truncated, 30);  // inside the format chunk
    for (const std::string& path : {notRiff, truncated, tempFile("missing.wav")})
        EXPECT_FALSE(WavHeader::read(path).has_value()) << path;
}

}  // namespace
}  // namespace sl::test

#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sl::test {

// Writes a silent 16-bit PCM WAVE file of the given length; `extraChunk` puts a LIST chunk of odd
// size before the samples, as some editors do.
inline void writeWav(const std::string& path, double seconds, int sampleRate = 8000,
                     int channels = 1, bool extraChunk = false) {
    auto u32 = [](std::vector<char>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::vector<char>& out, std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t blockAlign = 2 * channels;
    const auto frames = static_cast<std::uint32_t>(seconds * sampleRate);
    const std::uint32_t dataBytes = frames * blockAlign;
    std::vector<char> body;
    body.insert(body.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(body, 16);
    u16(body, 1);
    u16(body, static_cast<std::uint16_t>(channels));
    u32(body, sampleRate);
    u32(body, sampleRate * blockAlign);
    u16(body, static_cast<std::uint16_t>(blockAlign));
    u16(body, 16);
    if (extraChunk) {
        body.insert(body.end(), {'L', 'I', 'S', 'T'});
        u32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', '\0'});  // padded to even
    }
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    u32(body, dataBytes);
    body.resize(body.size() + dataBytes, 0);
    std::vector<char> file = {'R', 'I', 'F', 'F'};
    u32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
}

// A folder of its own for one test process (ctest runs tests side by side), removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace sl::test

/*
 * Gives a fuzz target real files to feed to readers that take a path. The constructor makes an
 * empty folder named after the target and the process id, so parallel runs stay apart. A target
 * then calls clear and write for each input, so nothing from the previous input remains.
 */
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace sl::fuzz {

// A folder of this process's own under /dev/shm (or the temporary folder), emptied on demand,
// for readers that take a file.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        path_ = base / ("siegeline-fuzz-" + name + "-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would otherwise bring its files
        // along.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    void clear() {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove_all(entry.path());
    }
    void write(const std::string& relative, const uint8_t* data, size_t size) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is closed before write returns and can be opened
        // at once.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::filesystem::path path_;
};

}  // namespace sl::fuzz

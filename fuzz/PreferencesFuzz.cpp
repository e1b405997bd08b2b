// The preferences reader on any file, then a save over it: what it kept must read back the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NestingMutator.h"
#include "ScratchFolder.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sl::fuzz::ScratchFolder* folder = new sl::fuzz::ScratchFolder("prefs");
    static sl::Log* log = [] {
        auto* l = new sl::Log();
        l->setStderrEnabled(false);
        return l;
    }();
    folder->clear();
    folder->write("prefs.json", data, size);
    const std::string path = (folder->path() / "prefs.json").string();
    sl::Preferences prefs;
    prefs.open(path, *log);
    const sl::Preferences::Entries kept = prefs.entries();
    prefs.setInt("FUZZ", 1);
    sl::Preferences again;
    if (!again.open(path, *log))
        std::abort();  // a file this store wrote must read back clean
    sl::Preferences::Entries expected = kept;
    expected.insert_or_assign("FUZZ", sl::Preferences::Value(std::int32_t{1}));
    const sl::Preferences::Entries& seen = again.entries();
    if (seen.size() != expected.size())
        std::abort();
    for (const auto& [key, value] : expected) {
        const auto it = seen.find(key);
        if (it == seen.end())
            std::abort();
        // NaN never equals itself.
        const float* a = std::get_if<float>(&value);
        const float* b = std::get_if<float>(&it->second);
        const bool bothNaN = a && b && std::isnan(*a) && std::isnan(*b);
        if (!(it->second == value) && !bothNaN)
            std::abort();
    }
    return 0;
}

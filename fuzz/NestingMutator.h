#pragma once

// A libFuzzer mutator for JSON readers: besides libFuzzer's own byte-level changes it sometimes
// wraps part of the input in thousands of brackets or object levels, or floods a list with
// elements, so that deep nesting and huge arrays are reached in seconds rather than never.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace sl::fuzz {

inline size_t mutateNesting(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    const unsigned int choice = random() % 10;
    if (choice >= 3 || size == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::string text(reinterpret_cast<const char*>(data), size);
    const size_t at = random() % (size + 1);
    std::string open;
    std::string close;
    if (choice == 0) {
        // Deep plain brackets around a piece of the input.
        static const char* const kPairs[][2] = {{"[", "]"}, {"{\"a\":", "}"}};
        const auto& pair = kPairs[random() % 2];
        const size_t levels = 1 + random() % 20000;
        for (size_t i = 0; i < levels; ++i) {
            open += pair[0];
            close += pair[1];
        }
    } else if (choice == 1) {
        // Objects nested through the keys that readers walk.
        static const char* const kKeys[] = {"children", "objects", "args", "components", "ints"};
        const char* key = kKeys[random() % 5];
        const size_t levels = 1 + random() % 3000;
        for (size_t i = 0; i < levels; ++i) {
            open += std::string("{\"") + key + "\": [";
            close += "]}";
        }
    } else {
        // A huge list of one repeated element.
        static const char* const kItems[] = {"0,", "{},", "[],", "\"x\",",
                                             "{\"type\": \"Probe\"},"};
        const char* item = kItems[random() % 5];
        const size_t count = 1 + random() % 50000;
        open = "[";
        for (size_t i = 0; i < count; ++i)
            open += item;
        close = "0]";
    }
    const size_t end = at + (random() % (size - at + 1));
    std::string mutated =
        text.substr(0, at) + open + text.substr(at, end - at) + close + text.substr(end);
    if (mutated.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, mutated.data(), mutated.size());
    return mutated.size();
}

}  // namespace sl::fuzz

// Each target includes this once.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return sl::fuzz::mutateNesting(data, size, maxSize, seed);
}

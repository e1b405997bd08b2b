// The headless runner's script reader on any text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "NestingMutator.h"
#include "runner/Script.h"

// The parse result and error text are ignored, since rejecting bad input is fine; only a crash,
// hang or escaped exception counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sl::Script script;
    std::string error;
    sl::Script::parse(in, "fuzz.jsonl", script, error);
    return 0;
}

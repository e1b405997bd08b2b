#include "runner/TraceWriter.h"

#include <cmath>
#include <string>

namespace sl {

void TraceWriter::write(std::string_view kind, const Fields& fields) {
    Fields line = Fields::object();
    // Microseconds are plenty and keep float noise out of the text.
    line["t"] = std::round(time() * 1e6) / 1e6;
    line["kind"] = kind;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items())
            line[key] = value;
    }
    // Log lines and SDK texts come from outside: a stray byte must not stop the trace.
    const std::string text = line.dump(-1, ' ', false, Fields::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
    if (flushEachLine_.load(std::memory_order_relaxed))
        out_.flush();
    ++lines_;
}

void TraceWriter::flush() {
    std::lock_guard lock(mutex_);
    out_.flush();
}

std::size_t TraceWriter::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace sl

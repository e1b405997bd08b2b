/*
 * Turns a replay into bytes and back, and moves those bytes to and from disk. encode appends the
 * fields through Writer in one fixed order and closes with a checksum; decode checks the envelope
 * (magic, length, version, checksum) before readBody takes the fields in that same order through
 * Reader. Reader keeps its first error and from then on yields zeros and empty texts, so callers
 * can read several values and test once. A change to the field order or widths has to be made in
 * both encode and readBody, along with the least entry sizes given to count.
 */
#include "runner/ReplayCodec.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace sl {

namespace {

constexpr char kMagic[4] = {'S', 'L', 'R', 'P'};
constexpr std::size_t kMaxString = 4096;  // names, keys and versions are short
constexpr std::size_t kTail = 4;          // the CRC-32

std::uint32_t crcOf(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a length of its own width: feed it in pieces.
    while (size > 0) {
        // uInt may be narrower than size_t, so a piece is at most 1 GiB; the running crc carries
        // over from one piece to the next.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 becomes
    // 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and 300 >> 7 is 2.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    // Shifting out the low byte first gives the same file whatever the byte order of the machine.
    void fixed(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v), 4); }
    void text(const std::string& s) {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Reads the body; the first fault stops it and names the byte it was found at.
class Reader {
public:
    // start is an offset into data, not a new origin, so the positions in error messages count
    // from the first byte of the file.
    Reader(const std::uint8_t* data, std::size_t size, std::size_t start)
        : data_(data), size_(size), at_(start) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t at() const { return at_; }
    std::size_t left() const { return size_ - at_; }

    void fail(const std::string& what) {
        if (ok())
            error_ = what + " at byte " + std::to_string(at_);
    }
    std::uint8_t u8() {
        if (!need(1))
            return 0;
        return data_[at_++];
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!need(1))
                return 0;
            const std::uint8_t b = data_[at_++];
            // Nine bytes have filled 63 bits by now, so the tenth has room for one: anything but 0
            // or 1 would overflow or ask for an eleventh byte.
            if (shift == 63 && b > 1) {
                fail("a number too large");
                return 0;
            }
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0)
                return v;
        }
        fail("a number too long");
        return 0;
    }
    std::uint32_t u32() {
        const std::uint64_t v = varint();
        if (v > std::numeric_limits<std::uint32_t>::max()) {
            fail("a number above 32 bits");
            return 0;
        }
        return static_cast<std::uint32_t>(v);
    }
    std::uint64_t fixed(int width) {
        if (!need(static_cast<std::size_t>(width)))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(data_[at_++]) << (8 * i);
        return v;
    }
    float f32() {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4)));
        // Infinity and NaN stop the read here, so readBody needs no such test for preferences and
        // pointer positions.
        if (ok() && !std::isfinite(v))
            fail("a number that is not finite");
        return v;
    }
    std::string text() {
        const std::uint64_t n = varint();
        if (!ok())
            return {};
        // The length is checked before the string is built, so a forged one can neither read past
        // the end nor ask for a large block.
        if (n > kMaxString || n > left()) {
            fail(n > left() ? "a text longer than the file" : "a text over 4096 bytes");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return s;
    }
    // A count of entries of at least `least` bytes each: never more than the file can hold.
    std::size_t count(std::size_t least) {
        const std::uint64_t n = varint();
        // Dividing the bytes left, not multiplying n, keeps a huge n from overflowing. With 30
        // bytes left and entries of at least 9, a count of 3 passes and 4 is refused.
        if (ok() && n > left() / least) {
            fail("a count of " + std::to_string(n) + " entries that cannot fit");
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    // The next frame of a list in frame order, stored as the step from the one before.
    std::uint32_t frameAfter(std::uint32_t previous) {
        const std::uint32_t step = u32();
        // The step is compared with the room left above previous, because the sum itself would
        // wrap round to a small frame number.
        if (ok() && step > std::numeric_limits<std::uint32_t>::max() - previous) {
            fail("a frame past the last one a replay can hold");
            return 0;
        }
        return previous + step;
    }

private:
    bool need(std::size_t n) {
        if (!ok())
            return false;
        if (n > left()) {
            // The message is built before the position jumps to the end, so it names the byte
            // where the missing data should have begun.
            error_ = "truncated at byte " + std::to_string(at_);
            at_ = size_;
            return false;
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_;
    std::string error_;
};

// Zero is refused as a frame time, which leaves it free in fixedDt to mean that a list of times
// follows. NaN fails the comparison too.
bool frameTime(float dt) {
    return dt > 0 && dt <= 1;
}

bool isPointer(ReplayInput::Kind kind) {
    return kind == ReplayInput::Kind::PointerDown || kind == ReplayInput::Kind::PointerMove ||
           kind == ReplayInput::Kind::PointerUp;
}

void readBody(Reader& in, Replay& r) {
    r.gameVersion = in.text();
    r.contentDigest = in.fixed(8);
    r.scene = in.text();
    r.seed = in.u32();
    const std::size_t prefs = in.count(3);  // a key's length, a kind and a value byte at least
    for (std::size_t i = 0; i < prefs && in.ok(); ++i) {
        ReplayPref p;
        p.key = in.text();
        const std::uint8_t kind = in.u8();
        if (in.ok() && kind > 2)
            in.fail("a preference of unknown kind " + std::to_string(kind));
        // An unknown kind matches no case below, and its half-filled entry is still appended; the
        // loop then ends on the error and decode throws the whole replay away.
        p.kind = static_cast<ReplayPref::Kind>(kind);
        switch (p.kind) {
            case ReplayPref::Kind::Int: {
                // Zigzag: small negative numbers stay short.
                const std::uint64_t z = in.varint();
                if (in.ok() && z > std::numeric_limits<std::uint32_t>::max())
                    in.fail("a whole number above 32 bits");
                const auto u = static_cast<std::uint32_t>(z);
                // The lowest bit is the sign: ~(u & 1) + 1 is 0 for an even u and all ones for an
                // odd one. 3 gives 1 ^ 0xffffffff, which is -2; 2 gives 1.
                p.intValue = static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1));
                break;
            }
            case ReplayPref::Kind::Float:
                p.floatValue = in.f32();
                break;
            case ReplayPref::Kind::String:
                p.stringValue = in.text();
                break;
        }
        r.prefs.push_back(std::move(p));
    }
    r.fixedDt = in.f32();
    if (in.ok() && r.fixedDt != 0 && !frameTime(r.fixedDt))
        in.fail("a frame time outside (0, 1] s");
    if (in.ok() && r.fixedDt == 0) {
        const std::size_t frames = in.count(4);
        // Reserving by a number from the file is bounded, since count has checked that four bytes
        // for each frame are there.
        r.frameTimes.reserve(frames);
        for (std::size_t i = 0; i < frames && in.ok(); ++i) {
            const float dt = in.f32();
            if (in.ok() && !frameTime(dt))
                in.fail("a frame time outside (0, 1] s");
            r.frameTimes.push_back(dt);
        }
    }
    const std::size_t inputs = in.count(3);  // a frame step, a kind and a name's length
    std::uint32_t frame = 0;
    for (std::size_t i = 0; i < inputs && in.ok(); ++i) {
        ReplayInput e;
        e.frame = frame = in.frameAfter(frame);
        const std::uint8_t kind = in.u8();
        if (in.ok() && kind >= ReplayInput::kKinds)
            in.fail("an input of unknown kind " + std::to_string(kind));
        e.kind = static_cast<ReplayInput::Kind>(kind);
        if (isPointer(e.kind)) {
            e.x = in.f32();
            e.y = in.f32();
        } else {
            e.name = in.text();
        }
        r.inputs.push_back(std::move(e));
    }
    // A digest takes at least nine bytes: one for the frame step and eight for the value.
    const std::size_t digests = in.count(9);
    // Digests count their steps from frame 0 again, not from the last input, just as encode writes
    // them.
    frame = 0;
    for (std::size_t i = 0; i < digests && in.ok(); ++i) {
        ReplayDigest d;
        d.frame = frame = in.frameAfter(frame);
        d.value = in.fixed(8);
        r.digests.push_back(d);
    }
}

}  // namespace

std::vector<std::uint8_t> ReplayCodec::encode(const Replay& r) {
    Writer out;
    out.bytes.insert(out.bytes.end(), std::begin(kMagic), std::end(kMagic));
    out.u8(kFormatVersion);
    out.text(r.gameVersion);
    out.fixed(r.contentDigest, 8);
    out.text(r.scene);
    out.varint(r.seed);
    out.varint(r.prefs.size());
    for (const ReplayPref& p : r.prefs) {
        out.text(p.key);
        out.u8(static_cast<std::uint8_t>(p.kind));
        switch (p.kind) {
            case ReplayPref::Kind::Int: {
                const auto u = static_cast<std::uint32_t>(p.intValue);
                // Zigzag on unsigned values, so the shift is defined for negatives too: 1 is
                // stored as 2, -1 as 1 and -2 as 3.
                out.varint((u << 1) ^ (p.intValue < 0 ? 0xffffffffu : 0u));
                break;
            }
            case ReplayPref::Kind::Float:
                out.f32(p.floatValue);
                break;
            case ReplayPref::Kind::String:
                out.text(p.stringValue);
                break;
        }
    }
    out.f32(r.fixedDt);
    if (r.fixedDt == 0) {
        out.varint(r.frameTimes.size());
        for (float dt : r.frameTimes)
            out.f32(dt);
    }
    out.varint(r.inputs.size());
    std::uint32_t frame = 0;
    for (const ReplayInput& e : r.inputs) {
        // Steps, not frame numbers: frames 10, 10 and 25 are stored as 10, 0 and 15. The list must
        // be in frame order, because a step back wraps to a huge number that frameAfter refuses.
        out.varint(e.frame - frame);
        frame = e.frame;
        out.u8(static_cast<std::uint8_t>(e.kind));
        if (isPointer(e.kind)) {
            out.f32(e.x);
            out.f32(e.y);
        } else {
            out.text(e.name);
        }
    }
    out.varint(r.digests.size());
    frame = 0;
    for (const ReplayDigest& d : r.digests) {
        out.varint(d.frame - frame);
        frame = d.frame;
        out.fixed(d.value, 8);
    }
    // The checksum is worked out before its own four bytes are appended, so it covers the magic,
    // the version and the body.
    out.fixed(crcOf(out.bytes.data(), out.bytes.size()), 4);
    return std::move(out.bytes);
}

bool ReplayCodec::decode(std::span<const std::uint8_t> bytes, Replay& out, std::string& error) {
    const std::size_t head = sizeof kMagic + 1;
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return false;
    }
    if (bytes.size() < head + kTail) {
        error = "truncated at byte " + std::to_string(bytes.size());
        return false;
    }
    // The version is tested before the checksum and the body, so a file in another format is
    // reported as that and not as corrupt.
    if (bytes[sizeof kMagic] != kFormatVersion) {
        error = "replay format version " + std::to_string(bytes[sizeof kMagic]) +
                ", this game reads version " + std::to_string(kFormatVersion);
        return false;
    }
    const std::size_t body = bytes.size() - kTail;
    Reader tail(bytes.data(), bytes.size(), body);
    if (tail.fixed(4) != crcOf(bytes.data(), body)) {
        error = "corrupt or cut short: its checksum does not match";
        return false;
    }
    Replay r;
    // The reader ends where the checksum begins, so a body that is too short cannot take checksum
    // bytes for fields.
    Reader in(bytes.data(), body, head);
    readBody(in, r);
    // Bytes left over mean that the fields and the length disagree, even though the checksum
    // matched.
    if (in.ok() && in.left() != 0)
        in.fail(std::to_string(in.left()) + " bytes after the end");
    if (!in.ok()) {
        error = in.error();
        return false;
    }
    // The replay is built in a local and moved out only here, which keeps the caller's one
    // untouched on each failure above.
    out = std::move(r);
    return true;
}

bool ReplayCodec::save(const std::string& path, const Replay& replay, std::string& error) {
    const std::vector<std::uint8_t> bytes = encode(replay);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the test below. A failed open
    // sets the same state, and one test serves for both.
    file.close();
    if (!file) {
        error = "cannot write the replay " + path;
        return false;
    }
    return true;
}

bool ReplayCodec::load(const std::string& path, Replay& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the replay";
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = path + ": cannot read the replay";
        return false;
    }
    if (!decode(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string ReplayCodec::refusal(const Replay& replay, std::string_view gameVersion,
                                 std::uint64_t contentDigest) {
    if (replay.gameVersion == gameVersion && replay.contentDigest == contentDigest)
        return {};
    auto hex = [](std::uint64_t v) {
        // Sixteen hex digits and the closing zero.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
        return std::string(text);
    };
    return "the replay was made by Siegeline " + replay.gameVersion + " (content " +
           hex(replay.contentDigest) + "), this is Siegeline " + std::string(gameVersion) +
           " (content " + hex(contentDigest) + ")";
}

}  // namespace sl

#pragma once

namespace sl::test {

// How much longer a wall-clock limit must be in this build: the sanitizer build runs several
// times slower, and a two-player test waits on real time for the other peer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kSlowdown = 4.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kSlowdown = 4.0;
#else
inline constexpr double kSlowdown = 1.0;
#endif
#else
inline constexpr double kSlowdown = 1.0;
#endif

}  // namespace sl::test

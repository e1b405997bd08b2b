#pragma once

// Replaces the global allocator of the program that includes this header with one that counts
// every allocation. Include it from exactly one source file of a test or benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ObjectPool.h"
#include "support/AllocationCount.h"

namespace sl::test {
static std::atomic<long> gAllocations{0};
long allocationCount() {
    // Objects and components taken from their slabs count as well.
    return gAllocations.load() + static_cast<long>(ObjectPool::usage().blocks);
}
}  // namespace sl::test

// Kept out of line so that the compiler cannot pair an inlined malloc with a delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++sl::test::gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

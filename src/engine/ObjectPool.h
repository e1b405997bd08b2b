#pragma once

#include <cstddef>
#include <cstdint>

namespace sl {

// Storage for scene objects and components, one run of slabs per size class. A battle's units are
// made one after another, so each kind of component lands next to the same kind of the previous
// unit: the frame's walks over one kind then read memory in order instead of jumping a whole unit
// (some 10 KB, a new page) per step. Freed blocks are kept for the next of their size and handed
// out lowest first, so the order holds for every battle in a process, not only the first.
class ObjectPool {
public:
    // Objects without a parent are kept apart from the parts below them: a frame's walks over
    // units read the roots, and they then lie a root apart instead of a whole unit apart.
    enum class Lane : std::uint8_t { Shared, Roots };

    static void* allocate(std::size_t size, Lane lane = Lane::Shared);
    static void release(void* block, std::size_t size, Lane lane = Lane::Shared) noexcept;

    struct Usage {
        std::size_t fromHeap = 0;  // slabs taken from the heap
        std::size_t mapped = 0;    // slabs mapped from the system directly (huge pages)
        std::size_t inUse = 0;     // handed out and not yet released
        std::uint64_t blocks = 0;  // blocks handed out so far, the released ones included
    };
    static Usage usage();
    // False in builds that check memory, where every block comes from the heap on its own.
    static bool pooling();
};

}  // namespace sl

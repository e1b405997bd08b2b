#include "engine/ObjectPool.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

namespace sl {
namespace {

// Blocks are multiples of a cache line's quarter; larger objects go to the heap as they are.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;
// Slabs start small, so a world of a few objects stays small, and double up to a huge page.
constexpr std::size_t kFirstSlab = 16 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer must see every block's own life
#else
constexpr bool kPooled = true;
#endif

// Freed blocks form a heap ordered by address (a skew heap, kept in the blocks themselves), so
// the lowest comes back first: a battle made after another one ended gets its objects in order
// again, however the earlier ones were destroyed.
struct FreeBlock {
    FreeBlock* left;
    FreeBlock* right;
};
static_assert(sizeof(FreeBlock) <= kGrain);

// Merges two heaps down their right spines, swapping children on the way (no recursion, so a
// long spine costs no stack).
FreeBlock* merge(FreeBlock* a, FreeBlock* b) {
    if (!a)
        return b;
    if (!b)
        return a;
    const std::less<FreeBlock*> lower;
    if (lower(b, a))
        std::swap(a, b);
    FreeBlock* const root = a;
    for (FreeBlock* at = a;;) {
        FreeBlock* right = at->right;
        at->right = at->left;
        if (!right) {
            at->left = b;
            break;
        }
        if (lower(b, right))
            std::swap(right, b);
        at->left = right;
        at = right;
    }
    return root;
}

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    std::size_t nextSlab = kFirstSlab;
};

struct Pool {
    std::mutex mutex;
    std::array<std::array<SizeClass, kClasses>, 2> lanes;
    ObjectPool::Usage usage;
};

Pool& pool() {
    // Never destroyed: blocks may be released by objects that outlive static destruction. Not on
    // the heap either, so that counting the heap's allocations never counts the pool's own.
    alignas(Pool) static unsigned char storage[sizeof(Pool)];
    static Pool* const instance = new (storage) Pool;
    return *instance;
}

// A huge page's worth, mapped on a huge page boundary (the heap would round it up to twice that).
void* mapHugeSlab() {
    void* mapped =
        mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * kHugePage - (aligned + kHugePage); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + kHugePage), tail);
    void* slab = reinterpret_cast<void*>(aligned);
    madvise(slab, kHugePage, MADV_HUGEPAGE);  // a hint only; fine if refused
    return slab;
}

void takeSlab(SizeClass& c, Pool& p) {
    const std::size_t bytes = c.nextSlab;
    const bool huge = bytes >= kHugePage;
    void* slab = huge ? mapHugeSlab() : std::aligned_alloc(64, bytes);
    if (!slab)
        throw std::bad_alloc();
    (huge ? p.usage.mapped : p.usage.fromHeap) += bytes;
    c.nextSlab = bytes < kHugePage ? bytes * 2 : kHugePage;
    c.cursor = static_cast<char*>(slab);
    c.end = c.cursor + bytes;
}

}  // namespace

void* ObjectPool::allocate(std::size_t size, Lane lane) {
    if (!kPooled || size > kLargest || size == 0)
        return ::operator new(size);
    const std::size_t index = (size + kGrain - 1) / kGrain - 1;
    const std::size_t blockSize = (index + 1) * kGrain;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.lanes[static_cast<std::size_t>(lane)][index];
    void* block;
    if (FreeBlock* lowest = c.free) {
        c.free = merge(lowest->left, lowest->right);
        block = lowest;
    } else {
        if (static_cast<std::size_t>(c.end - c.cursor) < blockSize)
            takeSlab(c, p);  // may throw: nothing is counted yet
        block = c.cursor;
        c.cursor += blockSize;
    }
    p.usage.inUse += blockSize;
    ++p.usage.blocks;
    return block;
}

void ObjectPool::release(void* block, std::size_t size, Lane lane) noexcept {
    if (!block)
        return;
    if (!kPooled || size > kLargest || size == 0) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = (size + kGrain - 1) / kGrain - 1;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.lanes[static_cast<std::size_t>(lane)][index];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->left = nullptr;
    freed->right = nullptr;
    c.free = merge(c.free, freed);
    p.usage.inUse -= (index + 1) * kGrain;
}

bool ObjectPool::pooling() {
    return kPooled;
}

ObjectPool::Usage ObjectPool::usage() {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.usage;
}

}  // namespace sl

/*
 * Exercises the block pool directly through its allocate, release and usage calls, then indirectly
 * through a world that creates objects and components. The direct tests look at the addresses
 * handed out and at the bytes counted as in use, always against a reading taken at the start of
 * the test, as the counters are shared by the whole process. Blocks go back under the lane they
 * came from and a size of the same class. The tests on placement and reuse rest on a fixture that
 * skips them when pooling is off.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Probe.h"
#include "engine/ObjectPool.h"

namespace sl::test {
namespace {

using Lane = ObjectPool::Lane;

std::uintptr_t address(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

// Pairs of blocks handed out one after the other that lie one block apart.
int adjacentPairs(const std::vector<void*>& blocks, std::size_t stride) {
    int count = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        // The subtraction is unsigned, so a block that lies below its predecessor gives a huge
        // value and is not counted. Only steps upwards by exactly one stride match.
        if (address(blocks[i]) - address(blocks[i - 1]) == stride)
            ++count;
    }
    return count;
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests below may assume
        // that pooling is on.
        if (!ObjectPool::pooling())
            GTEST_SKIP() << "memory-checking build: blocks come from the heap one by one";
    }
};

TEST_F(ObjectPoolTest, OneSizeIsHandedOutInOrderWhateverElseIsAskedFor) {
    std::vector<void*> mine, others, roots;
    // The three kinds of request alternate, so neighbours within one list appear only if sizes and
    // lanes are kept apart. 64 blocks make 63 pairs, and 62 allows for one break. The stride is 48
    // because 40 rounds up to a multiple of 16.
    for (int i = 0; i < 64; ++i) {
        mine.push_back(ObjectPool::allocate(40));
        others.push_back(ObjectPool::allocate(100));
        roots.push_back(ObjectPool::allocate(40, Lane::Roots));
    }
    // A new slab may start once in each run.
    EXPECT_GE(adjacentPairs(mine, 48), 62);
    EXPECT_GE(adjacentPairs(roots, 48), 62);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(address(mine[i]) % 16, 0u);
        ObjectPool::release(mine[i], 40);
        ObjectPool::release(others[i], 100);
        ObjectPool::release(roots[i], 40, Lane::Roots);
    }
}

TEST_F(ObjectPoolTest, ReleasedBlocksAreReusedInTheirOwnLaneAndCountedOut) {
    const ObjectPool::Usage before = ObjectPool::usage();
    void* a = ObjectPool::allocate(72);
    void* b = ObjectPool::allocate(72);
    // Usage counts rounded sizes: 72 becomes 80, so two blocks add 160 bytes.
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse + 2 * 80);
    ObjectPool::release(a, 72);
    ObjectPool::release(b, 72);
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse);
    // Two free blocks of this size are waiting in the default lane, and a request for the roots
    // lane must not take them.
    void* root = ObjectPool::allocate(72, Lane::Roots);
    EXPECT_NE(root, a);
    EXPECT_NE(root, b);
    // Order matters here: b was released after a, so it comes back first and leaves a for the
    // request of 80 bytes.
    EXPECT_EQ(ObjectPool::allocate(72), b) << "the last released comes back first";
    EXPECT_EQ(ObjectPool::allocate(80), a) << "sizes of one class share blocks";
    ObjectPool::release(a, 80);
    ObjectPool::release(b, 72);
    ObjectPool::release(root, 72, Lane::Roots);
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse);
    EXPECT_GE(ObjectPool::usage().fromHeap + ObjectPool::usage().mapped,
              before.fromHeap + before.mapped);
}

TEST_F(ObjectPoolTest, LargeBlocksAreLeftToTheHeap) {
    const ObjectPool::Usage before = ObjectPool::usage();
    auto* big = static_cast<unsigned char*>(ObjectPool::allocate(64 * 1024));
    // Writing the first and the last byte shows that the whole range is usable, while the in-use
    // count must not move.
    big[0] = 1;
    big[64 * 1024 - 1] = 2;
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse);
    ObjectPool::release(big, 64 * 1024);
}

class PooledWorld : public ObjectPoolTest, public TestWorld {};

TEST_F(PooledWorld, ObjectsWithoutAParentLieTogether) {
    std::vector<void*> roots;
    for (int i = 0; i < 10; ++i) {
        GameObject& root = world.createObject("unit");
        roots.push_back(&root);
        for (int part = 0; part < 3; ++part)
            world.createObject("part", &root.transform());
    }
    // Rounds the object size up to the next multiple of 16, for example 200 to 208. Ten roots make
    // nine pairs, so one break is allowed although three children are created after each root.
    const std::size_t block = (sizeof(GameObject) + 15) / 16 * 16;
    EXPECT_GE(adjacentPairs(roots, block), 8);
}

struct alignas(4096) Wide : Component {
    float lanes[16] = {};
};

// Does not build on ObjectPoolTest, so the alignment is checked even where pooling is off.
class ComponentStorage : public ::testing::Test, public TestWorld {};

TEST_F(ComponentStorage, AKindAlignedBeyondTheSlabsStillGetsItsAlignment) {
    GameObject& object = world.createObject("wide");
    // Enough to run through several slabs, however each one happens to lie.
    for (int i = 0; i < 40; ++i) {
        Wide& wide = object.addComponent<Wide>();
        EXPECT_EQ(address(&wide) % 4096, 0u);
    }
    world.destroy(object);
    world.step(0);
}

}  // namespace
}  // namespace sl::test

/*
 * Checks where ObjectPool places blocks and how it takes them back, first through its own calls
 * and then through the objects and components of a world. Blocks are grouped by size class and by
 * lane, so that objects without a parent lie side by side whatever is allocated between them. The
 * pool is shared by the whole process, so usage is compared with a reading taken at the start of a
 * test, and blocks are released before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Probe.h"
#include "engine/ObjectPool.h"

namespace sl::test {
namespace {

using Lane = ObjectPool::Lane;

// Distances and remainders are taken on integers, since subtracting pointers to separate blocks is
// undefined.
std::uintptr_t address(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

// Pairs of blocks handed out one after the other that lie one block apart.
int adjacentPairs(const std::vector<void*>& blocks, std::size_t stride) {
    int count = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        // The subtraction is unsigned: a block that lies below the one before it gives a huge
        // value and is not counted.
        if (address(blocks[i]) - address(blocks[i - 1]) == stride)
            ++count;
    }
    return count;
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp() keeps the test body from running, here and in the fixtures derived
        // from this one.
        if (!ObjectPool::pooling())
            GTEST_SKIP() << "memory-checking build: blocks come from the heap one by one";
    }
};

TEST_F(ObjectPoolTest, OneSizeIsHandedOutInOrderWhateverElseIsAskedFor) {
    std::vector<void*> mine, others, roots;
    // Sizes round up to steps of 16, so 40 bytes take 48. The 64 blocks make 63 neighbouring
    // pairs, and one may be broken by a new slab, which leaves 62. Sharing space with the 100-byte
    // blocks or the other lane would break nearly all of them.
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
    // 72 bytes round up to 80, so two blocks add 160.
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse + 2 * 80);
    ObjectPool::release(a, 72);
    ObjectPool::release(b, 72);
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse);
    // Asked for while a and b are both free, so a pool that mixed its lanes would hand one of them
    // out here.
    void* root = ObjectPool::allocate(72, Lane::Roots);
    EXPECT_NE(root, a);
    EXPECT_NE(root, b);
    // std::less gives a total order even for unrelated pointers, which the plain operator does not
    // promise.
    void* lower = std::min(a, b, std::less<void*>());
    void* higher = lower == a ? b : a;
    EXPECT_EQ(ObjectPool::allocate(72), lower) << "the lowest released comes back first";
    EXPECT_EQ(ObjectPool::allocate(80), higher) << "sizes of one class share blocks";
    // Either size may be named on release, because 72 and 80 belong to the same class.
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
    big[0] = 1;
    // Writing the first and the last byte shows that the whole length can be used.
    big[64 * 1024 - 1] = 2;
    EXPECT_EQ(ObjectPool::usage().inUse, before.inUse);
    ObjectPool::release(big, 64 * 1024);
}

class PooledWorld : public ObjectPoolTest, public TestWorld {
protected:
    // Ten units of three parts each; the units' own objects in the order they were made.
    std::vector<GameObject*> battle() {
        std::vector<GameObject*> roots;
        for (int i = 0; i < 10; ++i) {
            GameObject& root = world.createObject("unit");
            roots.push_back(&root);
            for (int part = 0; part < 3; ++part)
                world.createObject("part", &root.transform());
        }
        return roots;
    }
    static int adjacentRoots(const std::vector<GameObject*>& roots) {
        // Rounds up to a multiple of 16 as the pool does: an object of 200 bytes would take 208.
        const std::size_t block = (sizeof(GameObject) + 15) / 16 * 16;
        return adjacentPairs({roots.begin(), roots.end()}, block);
    }
};

TEST_F(PooledWorld, ObjectsWithoutAParentLieTogether) {
    // Ten units make nine pairs, and one may fall on the border between two slabs. The 30 parts
    // created in between must not separate them.
    EXPECT_GE(adjacentRoots(battle()), 8);
}

// The next battle in the same process reuses the blocks of the one before, whichever way its
// units went.
TEST_F(PooledWorld, ObjectsWithoutAParentLieTogetherInTheNextBattleToo) {
    const struct {
        const char* order;
        std::vector<int> destroyed;
    } cases[] = {
        {"as made", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"last first", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"as they fell", {3, 7, 0, 9, 1, 5, 8, 2, 6, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const std::vector<GameObject*> first = battle();
        for (int i : c.destroyed)
            world.destroy(*first[i]);
        // Destroyed objects give up their blocks when a frame runs; without it the next battle
        // could not reuse them.
        frames(1);
        const std::vector<GameObject*> next = battle();
        EXPECT_GE(adjacentRoots(next), 8);
        for (GameObject* root : next)
            world.destroy(*root);
        frames(1);
    }
}

// The size of a type is a multiple of its alignment, so each instance takes at least 4096 bytes
// and 40 of them at least 160 KiB.
struct alignas(4096) Wide : Component {
    float lanes[16] = {};
};

// Not derived from ObjectPoolTest, so the alignment is also checked in builds where pooling is
// off.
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

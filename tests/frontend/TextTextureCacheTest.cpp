/*
 * Checks the bookkeeping of a cache that maps text, size and weight to a texture name, within a
 * budget of bytes. The frame number passed to insert and find records when an entry was last used,
 * and evict picks its victims by it. Names that leave through evict or clear are returned to the
 * caller, so the tests can use made-up names without a GL context.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/TextTextureCache.h"

namespace sl::frontend {
namespace {

// Every texture in these tests is 10 x 10 RGBA: 400 bytes.
TextTexture texture(std::uint32_t name) {
    return {name, 10, 10};
}

TEST(TextTextureCache, FindsByTextSizeAndWeight) {
    TextTextureCache cache(1u << 20);
    cache.insert({"Gold", 16, false}, texture(1), 1);
    cache.insert({"Gold", 16, true}, texture(2), 1);
    cache.insert({"Gold", 20, false}, texture(3), 1);

    ASSERT_NE(cache.find({"Gold", 16, false}, 2), nullptr);
    EXPECT_EQ(cache.find({"Gold", 16, false}, 2)->texture, 1u);
    EXPECT_EQ(cache.find({"Gold", 16, true}, 2)->texture, 2u);
    EXPECT_EQ(cache.find({"Gold", 20, false}, 2)->texture, 3u);
    EXPECT_EQ(cache.find({"Gold!", 16, false}, 2), nullptr);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 1200u);
}

TEST(TextTextureCache, EvictsLeastRecentlyUsedOverBudget) {
    TextTextureCache cache(800);  // room for two
    cache.insert({"a", 16, false}, texture(1), 1);
    cache.insert({"b", 16, false}, texture(2), 2);
    // A lookup also renews the entry. The last uses are now 3 for "a", 2 for "b" and, after the
    // next insert, 4 for "c"; at 1200 bytes against 800, dropping "b" is enough.
    cache.find({"a", 16, false}, 3);  // "a" is now more recent than "b"
    cache.insert({"c", 16, false}, texture(3), 4);

    const std::vector<std::uint32_t> dropped = cache.evict(5);
    EXPECT_EQ(dropped, std::vector<std::uint32_t>{2});
    EXPECT_EQ(cache.find({"b", 16, false}, 5), nullptr);
    EXPECT_NE(cache.find({"a", 16, false}, 5), nullptr);
    EXPECT_NE(cache.find({"c", 16, false}, 5), nullptr);
    EXPECT_LE(cache.bytes(), 800u);
}

TEST(TextTextureCache, SparesWhatTheCurrentFrameUses) {
    TextTextureCache cache(400);
    cache.insert({"a", 16, false}, texture(1), 7);
    cache.insert({"b", 16, false}, texture(2), 7);
    // The cache holds 800 bytes against a budget of 400, yet both entries were used in frame 7 and
    // stay. In frame 8 neither is in use, and one goes, which brings it back to 400.
    EXPECT_TRUE(cache.evict(7).empty()) << "both may still be waiting to be drawn";
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.evict(8).size(), 1u);
}

TEST(TextTextureCache, ReplacingAndClearingHandBackEveryName) {
    TextTextureCache cache(1u << 20);
    cache.insert({"a", 16, false}, texture(1), 1);
    cache.insert({"a", 16, false}, texture(5), 2);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 400u);
    cache.insert({"b", 16, false}, texture(6), 2);
    // Name 1 left the cache when 5 replaced it, so just 5 and 6 remain. They are sorted because
    // the order of clear() is not part of the test.
    std::vector<std::uint32_t> dropped = cache.clear();
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace sl::frontend

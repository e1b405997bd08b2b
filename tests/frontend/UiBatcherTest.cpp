/*
 * Checks how rectangles become coloured, textured triangles grouped into draw batches. Each
 * visible quad adds six vertices to one shared list, and a batch is a run of that list with one
 * texture, so quads are drawn in the order they were added. A filled image takes the same path
 * after being cropped to its shown part. Rectangles that would show nothing must leave both lists
 * empty.
 */
#include <gtest/gtest.h>

#include "frontend/UiBatcher.h"

namespace sl::frontend {
namespace {

const glm::vec4 kWhite(1.0f);
const glm::vec4 kFullUv(0.0f, 0.0f, 1.0f, 1.0f);

TEST(UiBatcher, MergesNeighboursWithTheSameTextureOnly) {
    UiBatcher ui;
    ui.addQuad({0, 0, 10, 10}, kFullUv, kWhite, 0);
    ui.addQuad({10, 0, 10, 10}, kFullUv, kWhite, 0);
    ui.addQuad({20, 0, 10, 10}, kFullUv, kWhite, 7);
    ui.addQuad({30, 0, 10, 10}, kFullUv, kWhite, 0);

    // The vertices run 0 to 11 for the first two quads, 12 to 17 for texture 7 and 18 to 23 for
    // the last. Joining the last quad to the first batch would draw it before the one with texture
    // 7.
    const auto& batches = ui.batches();
    ASSERT_EQ(batches.size(), 3u) << "a textured quad in between keeps the drawing order";
    EXPECT_EQ(batches[0].texture, 0u);
    EXPECT_EQ(batches[0].vertexCount, 12u);
    EXPECT_EQ(batches[1].texture, 7u);
    EXPECT_EQ(batches[1].firstVertex, 12u);
    EXPECT_EQ(batches[2].firstVertex, 18u);
    EXPECT_EQ(ui.vertices().size(), 24u);
}

TEST(UiBatcher, QuadCoversItsRectangleWithItsUv) {
    UiBatcher ui;
    ui.addQuad({5, 6, 20, 10}, {0.25f, 0.5f, 0.75f, 1.0f}, {1, 0, 0, 1}, 3);
    // The bounds start inside out, so the first vertex sets them. The rectangle is given as x, y,
    // width and height: 5 + 20 = 25 and 6 + 10 = 16.
    glm::vec2 lo(1e9f), hi(-1e9f), uvLo(1e9f), uvHi(-1e9f);
    for (const UiVertex& v : ui.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        uvLo = glm::min(uvLo, v.uv);
        uvHi = glm::max(uvHi, v.uv);
        EXPECT_EQ(v.colour, glm::vec4(1, 0, 0, 1));
    }
    EXPECT_EQ(lo, glm::vec2(5, 6));
    EXPECT_EQ(hi, glm::vec2(25, 16));
    EXPECT_EQ(uvLo, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(uvHi, glm::vec2(0.75f, 1.0f));
}

TEST(UiBatcher, SkipsEmptyInvisibleAndBrokenRectangles) {
    UiBatcher ui;
    ui.addQuad({0, 0, 0, 10}, kFullUv, kWhite, 0);
    ui.addQuad({0, 0, 10, -1}, kFullUv, kWhite, 0);
    ui.addQuad({0, 0, 10, 10}, kFullUv, {1, 1, 1, 0}, 0);
    // Comparisons with NaN are false, so a test for an empty size alone would let this one
    // through.
    ui.addQuad({std::nanf(""), 0, 10, 10}, kFullUv, kWhite, 0);
    EXPECT_TRUE(ui.vertices().empty());
    EXPECT_TRUE(ui.batches().empty());
}

struct FillCase {
    const char* name;
    float amount;
    FillOrigin origin;
    float expectX0, expectX1;  // shown part of a 100 px bar at x = 0
    float expectU0, expectU1;
};

TEST(UiBatcher, FilledImageCropsFromItsOrigin) {
    const FillCase cases[] = {
        {"full", 1.0f, FillOrigin::Left, 0, 100, 0.0f, 1.0f},
        {"quarter from left", 0.25f, FillOrigin::Left, 0, 25, 0.0f, 0.25f},
        {"quarter from right", 0.25f, FillOrigin::Right, 75, 100, 0.75f, 1.0f},
        {"over full is full", 3.0f, FillOrigin::Left, 0, 100, 0.0f, 1.0f},
    };
    for (const FillCase& c : cases) {
        UiBatcher ui;
        // The picture is cropped, not squeezed, so position and u move together. A quarter from
        // the right starts at 100 * (1 - 0.25) = 75 with u 0.75, and an amount of 3 is held to 1.
        ui.addFilledImage({0, 0, 100, 10}, kFullUv, kWhite, 1, c.amount, c.origin);
        ASSERT_EQ(ui.vertices().size(), 6u) << c.name;
        float x0 = 1e9f, x1 = -1e9f, u0 = 1e9f, u1 = -1e9f;
        for (const UiVertex& v : ui.vertices()) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
        }
        EXPECT_FLOAT_EQ(x0, c.expectX0) << c.name;
        EXPECT_FLOAT_EQ(x1, c.expectX1) << c.name;
        EXPECT_FLOAT_EQ(u0, c.expectU0) << c.name;
        EXPECT_FLOAT_EQ(u1, c.expectU1) << c.name;
    }
}

TEST(UiBatcher, EmptyFillShowsNothing) {
    UiBatcher ui;
    ui.addFilledImage({0, 0, 100, 10}, kFullUv, kWhite, 1, 0.0f, FillOrigin::Left);
    ui.addFilledImage({0, 0, 100, 10}, kFullUv, kWhite, 1, -0.5f, FillOrigin::Right);
    // Clamping with ordinary comparisons can pass NaN on unchanged, so it needs its own case
    // beside zero and the negative amount.
    ui.addFilledImage({0, 0, 100, 10}, kFullUv, kWhite, 1, std::nanf(""), FillOrigin::Left);
    EXPECT_TRUE(ui.vertices().empty());
}

}  // namespace
}  // namespace sl::frontend

/*
 * Checks text measuring and line wrapping with the real fonts, and the errors given when fonts
 * cannot be opened. Widths are compared with each other instead of with fixed numbers, so the
 * tests do not depend on exact glyph sizes. A renderer has to be opened before it can measure; the
 * fixture does this for the measuring tests, while the last two open a bad directory themselves.
 */
#include <gtest/gtest.h>

#include "frontend/TextRenderer.h"

namespace sl::frontend {
namespace {

const std::string kFonts = std::string(SIEGELINE_ASSETS_DIR) + "/fonts";

// Measuring needs the fonts only, no window or GL context.
class TextMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test measures with
        // unopened fonts.
        ASSERT_TRUE(_text.open(kFonts, error)) << error;
    }
    TextRenderer _text;
};

TEST_F(TextMeasure, LongerBiggerAndBolderTextIsWider) {
    const float base = _text.measure("Gold: 100", 16, false).width;
    EXPECT_GT(base, 0.0f);
    EXPECT_GT(_text.measure("Gold: 100000", 16, false).width, base);
    EXPECT_GT(_text.measure("Gold: 100", 32, false).width, base * 1.8f);
    EXPECT_GT(_text.measure("Gold: 100", 16, true).width, base);
    EXPECT_EQ(_text.measure("", 16, false).width, 0.0f);
}

TEST_F(TextMeasure, LineBreaksStackLines) {
    const TextSize one = _text.measure("Attack", 20, false);
    const TextSize two = _text.measure("Attack\nDefend", 20, false);
    EXPECT_FLOAT_EQ(one.height, _text.lineHeight(20, false));
    EXPECT_FLOAT_EQ(two.height, 2 * one.height);
    // Each piece is a single word, so the three lines come from the breaks alone: \r\n has to
    // count as one break, not two.
    EXPECT_EQ(_text.lines("a\nb\r\nc", 20, false, 0).size(), 3u);
}

TEST_F(TextMeasure, WrapsBetweenWordsToFitTheWidth) {
    const std::string text = "The enemy army is marching towards your castle";
    const float width = _text.measure("The enemy army", 18, false).width + 1.0f;
    const std::vector<std::string> lines = _text.lines(text, 18, false, width);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(_text.measure(line, 18, false).width, width) << line;
        // Putting one space back between lines must restore the text, which shows that wrapping
        // drops just the space at each break and loses no word.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines.front(), "The enemy army");
}

TEST_F(TextMeasure, OverlongWordKeepsALineToItself) {
    // The width would hold "a b", but the long word between them forces three lines: it is neither
    // cut up nor allowed to share.
    const std::vector<std::string> lines =
        _text.lines("a Supercalifragilistic b", 18, false, _text.measure("a b", 18, false).width);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Supercalifragilistic");
}

TEST_F(TextMeasure, HighDpiKeepsLogicalSizes) {
    const float normal = _text.measure("Victory!", 24, true).width;
    // Twice the pixels must not mean twice the reported width; the 5 percent allows for glyphs
    // rasterised at another size.
    _text.setPixelRatio(2.0f);
    EXPECT_NEAR(_text.measure("Victory!", 24, true).width, normal, normal * 0.05f);
}

TEST(TextRenderer, MissingFontsAreAClearError) {
    TextRenderer text;
    std::string error;
    EXPECT_FALSE(text.open("/no/such/fonts", error));
    EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_FALSE(text.isOpen());
    EXPECT_EQ(text.measure("x", 16, false).width, 0.0f);
}

TEST(TextRenderer, BrokenFontFileIsAClearError) {
    const std::string dir = std::string(SIEGELINE_TEST_DATA) + "/frontend/broken_fonts";
    TextRenderer text;
    std::string error;
    EXPECT_FALSE(text.open(dir, error));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

}  // namespace
}  // namespace sl::frontend

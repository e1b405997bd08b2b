/*
 * Checks the limit on nesting depth and the error texts of the JSON reader. The table runs the
 * bracket scan alone with a limit of 3, and the last test goes through the full parse with its own
 * limit of 100.
 */
#include "engine/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace sl {
namespace {

struct DepthCase {
    std::string text;
    int line;  // 0: within the limit of 3
    int column;
};

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, FindsTheFirstBracketTooDeep) {
    int line = 0;
    int column = 0;
    const bool tooDeep = JsonReader::findTooDeep(GetParam().text, 3, line, column);
    EXPECT_EQ(tooDeep, GetParam().line != 0);
    if (tooDeep) {
        EXPECT_EQ(line, GetParam().line);
        EXPECT_EQ(column, GetParam().column);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDepth,
    ::testing::Values(DepthCase{"[[[1]]]", 0, 0}, DepthCase{"[[[[1]]]]", 1, 4},
                      DepthCase{"{\"a\": [[1], [2]], \"b\": [{}]}", 0, 0},
                      DepthCase{"[\n [\n  {\"x\": [1]}]]", 3, 9},
                      // Brackets inside strings, also after an escaped quote, do not count.
                      DepthCase{"[\"[[[[\", \"\\\"[[[[\", [\"{{\"]]", 0, 0},
                      // Closing more than was opened never makes room for more.
                      DepthCase{"]]]][[[[", 1, 8}));

TEST(JsonReader, ReadsValidTextAndNamesWhatIsWrong) {
    nlohmann::json value;
    std::string error;
    ASSERT_TRUE(JsonReader::parse("{\"a\": [1, {\"b\": null}]}", value, error)) << error;
    EXPECT_EQ(value["a"][1]["b"], nullptr);

    // The limit is 100 levels, so the 101st bracket is reported and the remaining ones do not
    // matter.
    const std::string deep(200000, '[');
    EXPECT_FALSE(JsonReader::parse(deep, value, error));
    EXPECT_EQ(error, "nests deeper than 100 levels at line 1, column 101");
    EXPECT_EQ(value["a"][0], 1) << "a failed read leaves the value alone";

    // Text that breaks off is shallow enough but still fails, with a message that gives no
    // position.
    EXPECT_FALSE(JsonReader::parse("{\"a\": ", value, error));
    EXPECT_EQ(error, "not valid JSON");
}

}  // namespace
}  // namespace sl

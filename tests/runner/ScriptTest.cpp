/*
 * Feeds step scripts, one JSON object per line, to Script::parse through string streams and checks
 * both outcomes. The bad lines go through a parameterised test that expects a refusal, a message
 * placed at the right file and line, and no commands left over. A single good script then goes
 * through the same call, and its commands are read back field by field, which also pins down which
 * fields the different kinds of step share.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runner/Script.h"

namespace sl {
namespace {

// One refused line, without its newline, and a fragment that its error must contain. The fragment
// leaves out the file and line prefix, which the test checks separately.
struct BadLine {
    std::string line;
    std::string message;
};

class BadScriptLineTest : public ::testing::TestWithParam<BadLine> {};

// The bad line comes third, after a good line and a blank one, so the number is checked too.
TEST_P(BadScriptLineTest, NamesTheFileLineAndFault) {
    // The good line after the bad one makes sure that the fault is not simply taken for the end of
    // the input.
    std::istringstream in("{\"wait\": 1}\n\n" + GetParam().line + "\n{\"frames\": 2}\n");
    Script script;
    std::string error;
    EXPECT_FALSE(Script::parse(in, "play.jsonl", script, error));
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the place must open the message.
    EXPECT_EQ(error.rfind("play.jsonl:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_TRUE(script.commands().empty());
}

// Messages are matched as fragments, so a case may give just the telling part. In the deep case
// the brackets start at column 45, already inside two objects, so the first bracket is level 3.
// Level 33, the first one over the limit of 32, is 30 brackets further on, at column 75.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLineTest,
    ::testing::Values(
        BadLine{"{\"wait\": 1", "not valid JSON"}, BadLine{"[1, 2]", "exactly one key"},
        BadLine{"{\"wait\": 1, \"frames\": 2}", "exactly one key"},
        BadLine{"{\"jump\": 1}", "unknown step \"jump\""},
        BadLine{"{\"wait\": -1}", "\"wait\" needs a number of seconds"},
        BadLine{"{\"wait\": \"1\"}", "\"wait\" needs a number of seconds"},
        BadLine{"{\"frames\": 1.5}", "\"frames\" needs a whole number"},
        BadLine{"{\"frames\": -3}", "\"frames\" needs a whole number"},
        BadLine{"{\"press\": \"\"}", "\"press\" needs an object name"},
        BadLine{"{\"toggle\": 3}", "\"toggle\" needs an object name"},
        BadLine{"{\"key\": null}", "\"key\" needs a key name"},
        BadLine{"{\"tap\": {}}", "exactly one of \"screen\", \"world\" or \"object\""},
        BadLine{"{\"tap\": {\"screen\": [1, 2], \"world\": [1, 2, 3]}}", "exactly one of"},
        BadLine{"{\"tap\": {\"screen\": [1]}}", "\"screen\" must be a list of 2 numbers"},
        BadLine{"{\"tap\": {\"world\": [1, 2, \"z\"]}}", "\"world\" must be a list of 3 numbers"},
        BadLine{"{\"tap\": {\"screen\": [1, 2], \"offset\": [0, 0, 0]}}",
                "\"offset\" only with \"object\""},
        BadLine{"{\"tap\": {\"object\": \"A\", \"nudge\": 1}}", "unknown key \"nudge\""},
        BadLine{"{\"swipe\": {\"from\": [0, 0], \"to\": [1, 1]}}", "needs \"seconds\""},
        BadLine{"{\"call\": {\"object\": \"A\"}}", "\"call\" needs \"op\""},
        BadLine{"{\"call\": {\"object\": \"A\", \"op\": \"B\", \"args\": 5}}",
                "\"args\" must be a list"},
        BadLine{"{\"sdk_reply\": {\"callback\": \"exitCallback\", \"data\": 200}}",
                "\"data\" must be a string"},
        BadLine{"{\"snapshot\": {\"objects\": \"A\"}}", "\"objects\" must be a list"},
        BadLine{"{\"snapshot\": {\"texts\": [1]}}", "\"texts\" must be a list"},
        BadLine{"{\"snapshot\": []}", "\"snapshot\" needs an object"},
        BadLine{"{\"key\": \"nosuchkey\"}", "\"key\" names no key \"nosuchkey\""},
        // Arguments 100,000 deep used to overflow the stack while the line was copied.
        BadLine{"{\"call\": {\"object\": \"A\", \"op\": \"B\", \"args\": " +
                    std::string(100000, '[') + std::string(100000, ']') + "}}",
                "nests deeper than 32 levels at column 75"}));

// The raw string holds 13 lines of text, of which the third is blank, so 12 commands are expected.
// Their indexes below follow the script's order, with the blank line taking no index.
TEST(ScriptTest, ReadsEveryStep) {
    std::istringstream in(R"({"wait": 0.25}
{"frames": 3}

{"press": "Play"}
{"tap": {"screen": [10, 20]}}
{"tap": {"world": [1, 2, 3]}}
{"tap": {"object": "Knight", "offset": [0, 1, 0]}}
{"swipe": {"from": [0, 0], "to": [100, 0], "seconds": 0.5}}
{"key": "escape"}
{"toggle": "Sound"}
{"call": {"object": "Board", "op": "Add", "args": [4]}}
{"sdk_reply": {"callback": "exitCallback", "data": "{\"code\":200}"}}
{"snapshot": {"label": "end", "objects": ["A"], "texts": ["B", "C"]}}
)");
    Script script;
    std::string error;
    ASSERT_TRUE(Script::parse(in, "all.jsonl", script, error)) << error;
    const auto& c = script.commands();
    // Stops the test on a wrong count, because the checks below index up to c[11] without looking
    // at the size again.
    ASSERT_EQ(c.size(), 12u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.25);
    EXPECT_EQ(c[1].frames, 3u);
    EXPECT_EQ(c[2].kind, K::Press);
    EXPECT_EQ(c[2].name, "Play");
    EXPECT_EQ(c[2].line, 4);  // blank lines still count
    EXPECT_EQ(c[3].target, ScriptCommand::Target::Screen);
    EXPECT_EQ(c[3].screen, Vec2(10, 20));
    EXPECT_EQ(c[4].target, ScriptCommand::Target::World);
    EXPECT_EQ(c[4].world, Vec3(1, 2, 3));
    EXPECT_EQ(c[5].target, ScriptCommand::Target::Object);
    EXPECT_EQ(c[5].name, "Knight");
    // With an object target, world carries the offset from that object and not a position.
    EXPECT_EQ(c[5].world, Vec3(0, 1, 0));
    EXPECT_EQ(c[6].kind, K::Swipe);
    // The end point has a field of its own, while the duration goes into seconds, the field that a
    // wait uses too.
    EXPECT_EQ(c[6].screenTo, Vec2(100, 0));
    EXPECT_DOUBLE_EQ(c[6].seconds, 0.5);
    EXPECT_EQ(c[7].kind, K::Key);
    EXPECT_EQ(c[7].name, "escape");
    EXPECT_EQ(c[8].kind, K::Toggle);
    EXPECT_EQ(c[9].op, "Add");
    EXPECT_EQ(c[9].args, nlohmann::json::array({4}));
    // An sdk_reply keeps its callback name in op, the field that holds the operation of a call.
    // Its data stays the plain string from the script: the JSON inside it is not parsed.
    EXPECT_EQ(c[10].op, "exitCallback");
    EXPECT_EQ(c[10].data, "{\"code\":200}");
    // The label of a snapshot is stored in name, which holds the object or key name for other
    // steps.
    EXPECT_EQ(c[11].name, "end");
    EXPECT_EQ(c[11].texts, (std::vector<std::string>{"B", "C"}));
}

}  // namespace
}  // namespace sl

#include "runner/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/ReplayCodec.h"

namespace sl {
namespace {

Replay start() {
    Replay r;
    r.gameVersion = "0.1.0";
    r.scene = "Game";
    r.seed = 9;
    r.prefs = {{"LEVEL", ReplayPref::Kind::Int, 22, 0, ""}};
    r.inputs = {{5, ReplayInput::Kind::Key, "stale", 0, 0}};  // what a start holds is replaced
    return r;
}

// A battle of 12 s at 60 frames a second with a digest every 5 s: inputs get the frame they came
// in, digests fall in the first frame at or past each 5 s, and the last one at the end.
TEST(ReplayRecorderTest, InputsAndDigestsCarryTheirFrames) {
    ReplayRecorder rec(start(), 1.0f / 60, 5.0);
    std::vector<std::uint32_t> dueAt;
    for (int f = 0; f < 720; ++f) {
        if (f == 10)
            rec.input({0, ReplayInput::Kind::Press, "Play button", 0, 0});
        if (f == 11) {
            rec.input({0, ReplayInput::Kind::PointerDown, "", 100, 200});
            rec.input({0, ReplayInput::Kind::PointerUp, "", 100, 200});
        }
        if (rec.digestDue()) {
            dueAt.push_back(rec.frame());
            rec.digest(1000 + rec.frame());
        }
        rec.frameDone(1.0f / 60);
    }
    const Replay& r = rec.finish(7);
    EXPECT_EQ(dueAt, (std::vector<std::uint32_t>{300, 600}));
    EXPECT_EQ(r.digests, (std::vector<ReplayDigest>{{300, 1300}, {600, 1600}, {720, 7}}));
    ASSERT_EQ(r.inputs.size(), 3u);
    EXPECT_EQ(r.inputs[0].frame, 10u);
    EXPECT_EQ(r.inputs[1].frame, 11u);
    EXPECT_EQ(r.inputs[2].frame, 11u);
    EXPECT_TRUE(r.frameTimes.empty());  // a fixed frame time keeps none
    EXPECT_EQ(r.scene, "Game");
    EXPECT_EQ(r.prefs.size(), 1u);
    // What it recorded is a file that reads back the same.
    Replay back;
    std::string error;
    ASSERT_TRUE(ReplayCodec::decode(ReplayCodec::encode(r), back, error)) << error;
    EXPECT_EQ(back, r);
}

TEST(ReplayRecorderTest, OnRealFrameTimeEveryFrameIsKeptAndDigestsFollowIt) {
    ReplayRecorder rec(start(), 0, 1.0);
    const float frames[] = {0.4f, 0.4f, 0.4f, 0.05f, 0.9f};
    std::vector<std::uint32_t> dueAt;
    for (float dt : frames) {
        if (rec.digestDue()) {
            dueAt.push_back(rec.frame());
            rec.digest(rec.frame());
        }
        rec.frameDone(dt);
    }
    // Due in the first frame that starts at or past each second: frame 3 starts at 1.2 s; the
    // next starts at 1.25 s, and 2 s is passed only after the last frame.
    EXPECT_EQ(dueAt, (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(rec.digestDue());  // 2.15 s: the second second is due now
    EXPECT_EQ(rec.replay().frameTimes, (std::vector<float>(std::begin(frames), std::end(frames))));
    // An end in a frame that took a digest already keeps one digest for that frame.
    rec.digest(50);
    const Replay& r = rec.finish(51);
    EXPECT_EQ(r.digests.back(), (ReplayDigest{5, 51}));
    EXPECT_EQ(r.digests.size(), 2u);
}

}  // namespace
}  // namespace sl

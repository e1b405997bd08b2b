// Replicated variables: the first state writes all, later ones the dirty mask and what changed.
#include <gtest/gtest.h>

#include "net/NetFixture.h"

namespace sl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the written bytes out of the writer, so the result can be compared with a literal and
// outlives the writer.
Bytes bytes(const NetWriter& w) {
    return Bytes(w.bytes().begin(), w.bytes().end());
}

// Builds expected payloads with NetWriter itself, so the tests here pin the order and number of
// the floats, while their byte layout is left to WireTest.
Bytes f32s(std::initializer_list<float> values) {
    NetWriter w;
    for (float v : values)
        w.writeFloat(v);
    return bytes(w);
}

// A local host with one spawned unit. The unit pointer does not own anything and stays null when
// the spawn fails, which is why the tests assert on it before using it.
struct Spawned {
    Peer host;
    TestUnit* unit = nullptr;
    Spawned() {
        host.net.startLocalHost();
        GameObject* o = host.net.spawn("NetTests/Unit", Vec3(0));
        unit = o ? o->getComponent<TestUnit>() : nullptr;
    }
};

TEST(ReplicationTest, FirstStateWritesEveryVariableInDeclarationOrder) {
    Spawned s;
    ASSERT_NE(s.unit, nullptr);
    s.unit->clickedPosition = Vec3(1, 2, 3);
    s.unit->currentTargetPosition = Vec3(4, 5, 6);
    s.unit->goingToClickedPos = true;
    NetWriter w;
    EXPECT_TRUE(s.unit->onSerialize(w, true));
    // No mask comes first in the initial state: six floats of four bytes and one bool byte make 25
    // bytes.
    Bytes expected = f32s({1, 2, 3, 4, 5, 6});
    expected.push_back(1);
    EXPECT_EQ(bytes(w), expected);
}

TEST(ReplicationTest, LaterStatesWriteTheMaskThenOnlyTheChangedVariables) {
    Spawned s;
    ASSERT_NE(s.unit, nullptr);
    struct Case {
        const char* name;
        std::function<void(TestUnit&)> change;
        Bytes written;
        bool changed;
    };
    // The cases run in order on one unit and build on each other's values. The third leaves the
    // flag true, so that setting it to false in the fourth counts as a change; reordering them
    // changes what is written.
    const std::vector<Case> cases = {
        {"nothing", [](TestUnit&) {}, {0}, false},
        {"same value again",
         [](TestUnit& u) { u.syncSet(u.goingToClickedPos, false, 4u); },
         {0},
         false},
        {"third only", [](TestUnit& u) { u.syncSet(u.goingToClickedPos, true, 4u); }, {4, 1}, true},
        {"first and third",
         [](TestUnit& u) {
             // Set in reverse order on purpose: the mask is 1 | 4 = 5, and the position still
             // comes before the flag because values follow declaration order.
             u.syncSet(u.goingToClickedPos, false, 4u);
             u.syncSet(u.clickedPosition, Vec3(7, 8, 9), 1u);
         },
         [] {
             Bytes b{5};
             Bytes p = f32s({7, 8, 9});
             b.insert(b.end(), p.begin(), p.end());
             b.push_back(0);
             return b;
         }(),
         true},
    };
    for (const Case& c : cases) {
        // Starts the case with an empty mask, so bits raised by an earlier case cannot show up in
        // its bytes.
        s.unit->clearDirtyBits();
        c.change(*s.unit);
        NetWriter w;
        EXPECT_EQ(s.unit->onSerialize(w, false), c.changed) << c.name;
        EXPECT_EQ(bytes(w), c.written) << c.name;
    }
}

TEST(ReplicationTest, TheReceiverReadsTheMaskAndOnlyTheVariablesItNames) {
    Spawned s;
    ASSERT_NE(s.unit, nullptr);
    // Mask 2 names the second variable alone, so the input is one mask byte and three floats, 13
    // bytes in total.
    Bytes in{2};
    Bytes p = f32s({3, 3, 3});
    in.insert(in.end(), p.begin(), p.end());
    NetReader r(in);
    s.unit->clickedPosition = Vec3(1);
    ASSERT_TRUE(s.unit->onDeserialize(r, false));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(s.unit->currentTargetPosition, Vec3(3));
    EXPECT_EQ(s.unit->clickedPosition, Vec3(1));
    // A mask naming a variable the class does not have.
    const Bytes eight = {8};
    // The three variables use bits 1, 2 and 4, so 8 is the first bit that matches none of them.
    NetReader bad(eight);
    EXPECT_FALSE(s.unit->onDeserialize(bad, false));
    EXPECT_NE(bad.error().find("dirty mask"), std::string::npos);
}

TEST(ReplicationTest, OnlyChangedObjectsAreSentAndTheServersValueWins) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    GameObject* o = pair.host.net.spawn("NetTests/Unit", Vec3(0));
    ASSERT_NE(o, nullptr);
    auto* unit = o->getComponent<TestUnit>();
    pair.exchange();
    ASSERT_EQ(pair.client.all<TestUnit>().size(), 1u);
    TestUnit* copy = pair.client.all<TestUnit>()[0];

    // Nothing changed: no state message at all.
    pair.toClient.clear();
    // Stepping just the host leaves anything it sends waiting in the queue, where the next check
    // would see it.
    pair.host.step();
    EXPECT_TRUE(pair.toClient.empty());

    // A client's own change stays until the server changes that variable: only what changed
    // on the server travels.
    copy->goingToClickedPos = true;
    unit->syncSet(unit->currentTargetPosition, Vec3(2, 0, 2), 2u);
    pair.exchange(1);
    EXPECT_EQ(copy->currentTargetPosition, Vec3(2, 0, 2));
    EXPECT_TRUE(copy->goingToClickedPos);
    // The server's flag is still false here, so setting false now would be no change and would
    // send nothing. It goes to true first, in an exchange of its own, so that the later false is a
    // real change that overwrites the client's value.
    unit->syncSet(unit->goingToClickedPos, true, 4u);
    pair.exchange(1);
    unit->syncSet(unit->goingToClickedPos, false, 4u);
    pair.exchange(1);
    EXPECT_FALSE(copy->goingToClickedPos);
    // Sending the state has to clear the mask, or the same values would go out again on later
    // steps.
    EXPECT_EQ(unit->dirtyBits(), 0u);
}

}  // namespace
}  // namespace sl::test

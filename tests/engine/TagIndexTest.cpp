/*
 * Checks that tag look-ups on a World give the same answer as a plain scan over its objects. After
 * each change to tags, activity or lifetime, the fixture recomputes a reference list from scratch
 * and compares both the list look-up and the single look-up with it. Explicit expected lists at
 * some points pin the result down independently of the scan.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl::test {
namespace {

// What a look-up by tag answered before the index: every live, active object with the tag, in
// creation order.
std::vector<GameObject*> walk(const World& world, const std::string& tag) {
    std::vector<GameObject*> out;
    // The result keeps the order of objects(), so comparing against it tests order as well as
    // membership.
    for (GameObject* o : world.objects()) {
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o);
    }
    return out;
}

class TagLookups : public ::testing::Test, protected TestWorld {
protected:
    // Only these tags are compared, so a test that uses another tag must add it here or its
    // look-ups go unchecked.
    const std::vector<std::string> tags{"Knight", "Enemy", "Untagged", "Castle"};

    GameObject& make(const std::string& name, const std::string& tag, Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.setTag(tag);
        return o;
    }
    void expectAsAWalk(const char* when) {
        for (const std::string& tag : tags) {
            const std::vector<GameObject*> expected = walk(world, tag);
            EXPECT_EQ(world.findGameObjectsWithTag(tag), expected) << when << ", " << tag;
            // The single look-up must agree with the front of the list, and give null when nothing
            // matches.
            EXPECT_EQ(world.findWithTag(tag), expected.empty() ? nullptr : expected.front())
                << when << ", " << tag;
        }
    }
};

TEST_F(TagLookups, AnswerAsAWalkOverEveryObjectWouldThroughALife) {
    GameObject& a = make("a", "Knight");
    GameObject& b = make("b", "Enemy");
    GameObject& c = make("c", "Knight");
    make("d", "Enemy", &a.transform());
    GameObject& e = make("e", "Castle");
    make("f", "Untagged");
    expectAsAWalk("made");

    // An older object given a tag later still comes before the newer ones.
    e.setTag("Knight");
    // Tagged after e although created before it: appending in tagging order would give a, c, e, b
    // instead of a, b, c, e.
    b.setTag("Knight");
    expectAsAWalk("retagged");
    ASSERT_EQ(world.findGameObjectsWithTag("Knight"), (std::vector<GameObject*>{&a, &b, &c, &e}));

    a.setActive(false);
    // Hiding a hides its child d too, and b is no longer an Enemy, so that tag must now find
    // nothing.
    expectAsAWalk("a parent hidden");
    EXPECT_EQ(world.findWithTag("Knight"), &b);
    a.setActive(true);

    world.destroy(c);
    expectAsAWalk("destroyed, before the end of the frame");
    frames(1);
    expectAsAWalk("destroyed");
    world.destroy(a);  // and its child d with it
    frames(1);
    expectAsAWalk("a parent destroyed");
    EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
    EXPECT_EQ(world.findGameObjectsWithTag("Knight"), (std::vector<GameObject*>{&b, &e}));

    // A slot freed by a destruction and taken again is a new, later object.
    GameObject& g = make("g", "Enemy");
    b.setTag("Untagged");
    expectAsAWalk("slot reused");
    EXPECT_EQ(world.findGameObjectsWithTag("Enemy"), std::vector<GameObject*>{&g});
}

TEST_F(TagLookups, DropManyDestroyedInOneFrame) {
    // Odd numbers become Knight and even ones Enemy, so the 25 destroyed below lie interleaved
    // with the 25 that stay.
    for (int i = 0; i < 50; ++i)
        make("unit" + std::to_string(i), i % 2 ? "Knight" : "Enemy");
    ASSERT_EQ(world.findGameObjectsWithTag("Knight").size(), 25u);
    for (GameObject* o : world.findGameObjectsWithTag("Enemy"))
        world.destroy(*o);
    frames(1);
    EXPECT_TRUE(world.findGameObjectsWithTag("Enemy").empty());
    EXPECT_EQ(world.findGameObjectsWithTag("Knight").size(), 25u);
    expectAsAWalk("half destroyed");
}

}  // namespace
}  // namespace sl::test

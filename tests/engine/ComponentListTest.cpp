#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentList.h"

namespace sl::test {
namespace {

struct Item {
    std::string name;
    std::size_t place = kUnlisted;
};
using List = ComponentList<Item, &Item::place>;

std::vector<std::string> walk(List& list) {
    std::vector<std::string> seen;
    list.forEach([&](Item& item) { seen.push_back(item.name); });
    return seen;
}

TEST(ComponentListTest, KeepsEnableOrderThroughRemovalsAndReturns) {
    Item a{"a"}, b{"b"}, c{"c"}, d{"d"};
    List list;
    for (Item* item : {&a, &b, &c, &d})
        list.add(*item);
    list.add(b);  // already listed: no second visit
    list.remove(b);
    list.remove(d);
    list.remove(d);  // twice: harmless
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"a", "c"}));
    list.add(b);
    list.add(d);
    list.remove(a);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"c", "b", "d"}));
    EXPECT_EQ(list.first(), &c);
    EXPECT_EQ(list.size(), 3u);
}

TEST(ComponentListTest, ChangesDuringAWalkShowOnTheNextOne) {
    Item a{"a"}, b{"b"}, c{"c"}, late{"late"};
    List list;
    for (Item* item : {&a, &b, &c})
        list.add(*item);
    std::vector<std::string> seen;
    list.forEach([&](Item& item) {
        seen.push_back(item.name);
        if (&item == &a) {
            list.remove(b);  // not yet visited: skipped
            list.add(late);  // visited from the next walk on
        }
        if (&item == &c)
            list.remove(c);  // itself
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(walk(list), (std::vector<std::string>{"a", "late"}));
    // The places were renumbered when the holes closed: removing still finds each one.
    list.remove(late);
    list.remove(a);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
}

TEST(ComponentListTest, AnItemOfAnotherListIsNotRemovedByMistake) {
    Item a{"a"}, b{"b"};
    List first, second;
    first.add(a);
    second.add(b);  // b's place is 0 in the second list
    first.remove(b);
    EXPECT_EQ(walk(first), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace sl::test

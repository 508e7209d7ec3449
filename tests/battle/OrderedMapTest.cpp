#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "battle/OrderedMap.h"

namespace Corvane {
namespace {

using Map = OrderedMap<int, std::string>;

std::vector<int> Keys(const Map& map) {
    std::vector<int> keys;
    for (const auto& e : map) keys.push_back(e.key);
    return keys;
}

TEST(OrderedMap, WalksInInsertionOrderNotKeyOrder) {
    Map map;
    for (int k : {30, 10, 20, -5}) map.Add(k, std::to_string(k));
    EXPECT_EQ(Keys(map), (std::vector<int>{30, 10, 20, -5}));
    EXPECT_EQ(map.Count(), 4u);
    ASSERT_NE(map.Find(20), nullptr);
    EXPECT_EQ(*map.Find(20), "20");
    EXPECT_EQ(map.Find(99), nullptr);
}

TEST(OrderedMap, NewEntryTakesThePlaceFreedMostRecently) {
    // A, B, C registered; B removed; D takes B's place and is walked between A and C.
    Map map;
    map.Add(1, "A");
    map.Add(2, "B");
    map.Add(3, "C");
    map.Remove(2);
    map.Add(4, "D");
    EXPECT_EQ(Keys(map), (std::vector<int>{1, 4, 3}));

    // Two places freed: the later-freed one is reused first, then the earlier one, then new places.
    map.Add(5, "E");  // no free place: appended
    map.Remove(1);    // frees place 0
    map.Remove(3);    // frees place 2 (most recent)
    map.Add(6, "F");  // place 2
    map.Add(7, "G");  // place 0
    map.Add(8, "H");  // new place 4
    EXPECT_EQ(Keys(map), (std::vector<int>{7, 4, 6, 5, 8}));
}

TEST(OrderedMap, OverwriteKeepsPlaceAndClearFreesEveryPlace) {
    Map map;
    map.Add(1, "a");
    map.Add(2, "b");
    map.Set(1, "a2");  // existing key: same place
    map.Set(3, "c");   // new key: appended
    EXPECT_EQ(Keys(map), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*map.Find(1), "a2");

    map.Remove(1);
    map.Clear();  // the freed place is forgotten with the rest
    EXPECT_TRUE(map.Empty());
    map.Add(9, "x");
    map.Add(8, "y");
    EXPECT_EQ(Keys(map), (std::vector<int>{9, 8}));
    EXPECT_EQ(map.PlaceCount(), 2u);

    // Emptying by removal keeps the places free, latest first.
    map.Remove(9);
    map.Remove(8);
    map.Add(7, "z");
    map.Add(6, "w");
    EXPECT_EQ(Keys(map), (std::vector<int>{6, 7}));
}

TEST(OrderedMap, DuplicateAddRaisesAndLeavesTheMapAsItWas) {
    Map map;
    map.Add(4, "x");
    EXPECT_THROW(map.Add(4, "y"), BattleError);
    EXPECT_EQ(*map.Find(4), "x");
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_FALSE(map.Remove(5));
}

TEST(OrderedMap, WalkToleratesChangesMadeDuringIt) {
    Map map;
    for (int k = 0; k < 4; ++k) map.Add(k, "");
    std::vector<int> seen;
    for (auto& e : map) {
        seen.push_back(e.key);
        if (e.key == 1) {
            map.Remove(0);                                 // a place already passed
            map.Remove(2);                                 // a place not yet reached
            map.Add(100, "");                              // takes place 2: visited
            map.Add(101, "");                              // takes place 0: already passed, not visited
            for (int k = 10; k < 40; ++k) map.Add(k, "");  // new places, past a reallocation: visited
        }
    }
    std::vector<int> want{0, 1, 100, 3};
    for (int k = 10; k < 40; ++k) want.push_back(k);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(Keys(map)[0], 101);
}

TEST(OrderedMap, LookupsAgreeWithAPlainMapThroughMixedAddsAndRemoves) {
    // Keys in no order, negatives and the ends of the range, removed and added again.
    Map map;
    std::map<int, std::string> model;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const int keys[] = {INT32_MIN, -7, -1, 0, 1, 2, 3, 9, 40, 41, 1000, INT32_MAX};
    for (int step = 0; step < 400; ++step) {
        const int key = keys[next() % std::size(keys)];
        const std::string value = std::to_string(step);
        switch (next() % 3) {
            case 0:
                map.Set(key, value);
                model[key] = value;
                break;
            case 1:
                EXPECT_EQ(map.Remove(key), model.erase(key) == 1) << key;
                break;
            default:
                if (!model.count(key)) {
                    map.Add(key, value);
                    model[key] = value;
                }
        }
        ASSERT_EQ(map.Count(), model.size());
        for (int k : keys) {
            const std::string* found = map.Find(k);
            ASSERT_EQ(found != nullptr, model.count(k) == 1) << "step " << step << " key " << k;
            if (found) {
                EXPECT_EQ(*found, model[k]);
            }
            EXPECT_EQ(map.ContainsKey(k), found != nullptr);
        }
    }
}

}  // namespace
}  // namespace Corvane

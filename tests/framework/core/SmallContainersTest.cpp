/*
 * A keyed list that keeps insertion order and a last-in, first-out pool are checked here, each on
 * objects local to its test. The list is judged by its public Items together with lookups by key,
 * and the pool by its counters and by the actions it runs on release and get.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "framework/core/DictionaryAndList.h"
#include "framework/core/DelegateDefine.h"
#include "framework/core/HandleBase.h"
#include "framework/core/ObjectPool.h"

namespace Corvane {
namespace {

// Renders the list as "key=value" in its own order. It reads Items and not the lookup, so a listed
// duplicate would show.
std::vector<std::string> Keys(const DictionaryAndList<int>& d) {
    std::vector<std::string> keys;
    for (const auto& item : d.Items) keys.push_back(item->key + "=" + std::to_string(item->Val));
    return keys;
}

TEST(DictionaryAndList, KeepsTheFirstValueInOrderAndRemovesEveryListedCopy) {
    DictionaryAndList<int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("a", 3);  // present: ignored
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a=1", "b=2"}));
    ASSERT_NE(d.Get("a"), nullptr);
    EXPECT_EQ(*d.Get("a"), 1);
    EXPECT_EQ(d.Get("z"), nullptr);

    // Items is open to its users: a second listed item under "b" goes with the first.
    d.Items.push_back(std::make_shared<DictionaryAndList<int>::Item>(DictionaryAndList<int>::Item{"b", 9}));
    d.Add("c", 4);
    // The list goes from a=1, b=2, b=9, c=4 to a=1, c=4, and the lookup for "b" is cleared with
    // it.
    d.Remove("b");
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a=1", "c=4"}));
    EXPECT_EQ(d.Get("b"), nullptr);
    d.Add("b", 5);  // unmapped: added again at the end
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a=1", "c=4", "b=5"}));
    d.Remove("missing");
    EXPECT_EQ(Keys(d).size(), 3u);
}

TEST(ObjectPool, HandsOutTheLastReleasedRunsTheActionsAndCounts) {
    std::vector<std::string> calls;
    ObjectPool<int> pool([&](int& v) { calls.push_back("get " + std::to_string(v)); },
                         [&](int& v) { calls.push_back("release " + std::to_string(v)); });
    // The total is set by hand, and neither Release nor Get changes it. Active is the total minus
    // those waiting: 3 - 2 = 1 after two releases.
    pool.countAll = 3;
    EXPECT_EQ(pool.countActive(), 3);
    pool.Release(1);
    pool.Release(2);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.Get(), 2);
    EXPECT_EQ(pool.Get(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"release 1", "release 2", "get 2", "get 1"}));
    EXPECT_EQ(pool.countActive(), 3);
}

TEST(ObjectPool, ADoubleReleaseIsLoggedAndStillKeptAndAnEmptyPoolAnswersNothing) {
    Engine::LogCapture log;
    int released = 0;
    // A null get action is allowed; the Get calls below simply run without one.
    ObjectPool<int> pool(nullptr, [&](int&) { ++released; });
    pool.Release(7);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "already released"));
    pool.Release(7);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Internal error. Trying to destroy object that is already released to pool."));
    // The second release is reported but not refused: the action runs again and 7 is stored twice,
    // so two Gets both return it.
    EXPECT_EQ(released, 2);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.Get(), 7);
    EXPECT_EQ(pool.Get(), 7);
    // With both copies gone the pool creates nothing new; it logs an error and returns nullopt.
    EXPECT_EQ(pool.Get(), std::nullopt);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "empty pool"));
}

}  // namespace
}  // namespace Corvane

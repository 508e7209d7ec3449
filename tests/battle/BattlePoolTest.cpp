#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/BattlePool.h"

namespace Corvane {
namespace {

struct Counted {
    explicit Counted(int v, int* live) : value(v), text(std::to_string(v)), live_(live) { ++*live_; }
    ~Counted() { --*live_; }
    int value;
    std::string text;
    int* live_;
};

TEST(BattlePool, ObjectsLiveTheirSharedLifeAndTheirBlocksComeBack) {
    int live = 0;
    auto a = MakePooled<Counted>(1, &live);
    auto b = MakePooled<Counted>(2, &live);
    EXPECT_EQ(live, 2);
    EXPECT_EQ(a->value + b->value, 3);
    EXPECT_NE(a.get(), b.get());

    // A weak reference keeps the block, not the object.
    std::weak_ptr<Counted> watch = a;
    Counted* const first = a.get();
    a.reset();
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(watch.expired());
    auto c = MakePooled<Counted>(3, &live);
    EXPECT_NE(c.get(), first);  // still held by the weak reference
    watch.reset();
    auto d = MakePooled<Counted>(4, &live);
    EXPECT_EQ(d.get(), first);  // the block released last is handed out next
    EXPECT_EQ(d->text, "4");
    b.reset();
    c.reset();
    d.reset();
    EXPECT_EQ(live, 0);
}

TEST(BattlePool, BlocksMayBeReleasedOnOtherThreadsAndOutliveTheirs) {
    int live = 0;
    std::vector<std::shared_ptr<Counted>> made;
    for (int i = 0; i < 100; ++i) made.push_back(MakePooled<Counted>(i, &live));
    // Released on a thread that then ends (its list frees what it gathered) ...
    std::thread([&made] { made.resize(50); }).join();
    EXPECT_EQ(live, 50);
    // ... and made on a thread that ends before the objects are released here.
    std::vector<std::shared_ptr<Counted>> fromThread;
    std::thread([&] {
        for (int i = 0; i < 20; ++i) fromThread.push_back(MakePooled<Counted>(1000 + i, &live));
    }).join();
    EXPECT_EQ(fromThread.back()->value, 1019);
    fromThread.clear();
    made.clear();
    EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace Corvane

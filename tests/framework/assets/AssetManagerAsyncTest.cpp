// Asynchronous opens stepped frame by frame: queued requests, dependencies opening one after
// another, overlaps with other loads, deferred releases and dispose.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/AssetsFixture.h"

using namespace Asset;
using Engine::LogLevel;

namespace {

class AssetManagerAsyncTest : public TestAssets::AssetsTest {
protected:
    AssetManagerAsyncTest() {
        files.File("cfg", "a.conf", "A").File("cfg", "b.conf", "B").File("cfg", "c.conf", "C");
        files.File("deep", "deep.conf", "deep").File("mid", "mid.conf", "mid").File("top", "top.conf", "top");
        files.File("fx", "fx.conf", "fx");
        files.Depends("mid", {"deep"}).Depends("top", {"mid"});
        Pack();
        store().GetAssetDependency();  // the manifest bundle opens first, synchronously
    }
    // Queues a request whose answer is appended to `got` as the asset's text ("-" for none).
    void Request(const std::string& key) {
        store().LoadAssetAsync(key, [this](std::shared_ptr<Engine::Asset> a) {
            auto text = std::dynamic_pointer_cast<Engine::TextAsset>(a);
            got.push_back(text ? text->text() : "-");
        });
    }
    std::vector<std::string> got;
};

}  // namespace

TEST_F(AssetManagerAsyncTest, QueuedRequestsEachGetTheirOwnAssetInOnePass) {
    Request("cfg.asset/a.conf");
    Request("cfg.asset/b.conf");
    Request("cfg.asset/c.conf");
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(store().IsLoading("cfg"));
    EXPECT_EQ(Count("cfg"), -1);
    world.Tick();  // the open completes on the frame after it started
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Count("cfg"), 3);
    EXPECT_FALSE(store().IsLoading("cfg"));

    // An open bundle answers before the call returns.
    Request("cfg.asset/b.conf");
    EXPECT_EQ(got.back(), "B");
    EXPECT_EQ(Count("cfg"), 4);
    // A missing asset of an open bundle is answered with nothing and still counted.
    Request("cfg.asset/nope.conf");
    EXPECT_EQ(got.back(), "-");
    EXPECT_EQ(Count("cfg"), 5);
    for (int i = 0; i < 5; ++i) store().UnLoadBundle("cfg");
    EXPECT_EQ(Count("cfg"), -1);
}

TEST_F(AssetManagerAsyncTest, DependenciesOpenOneAfterAnotherBeforeTheBundle) {
    Request("top.asset/top.conf");
    struct Step {
        Counts counts;
        size_t answers;
    };
    // The manifest lists every dependency, direct and indirect: top holds mid and deep, mid
    // holds deep. deep opens first, then mid, then top; top's request is served once it is open.
    const Step steps[] = {
        {{{"deep", -1}, {"mid", -1}, {"top", -1}}, 0},
        {{{"deep", 1}, {"mid", -1}, {"top", -1}}, 0},
        {{{"deep", 2}, {"mid", 1}, {"top", -1}}, 0},
        {{{"deep", 2}, {"mid", 1}, {"top", 1}}, 1},
    };
    for (size_t frame = 0; frame < std::size(steps); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Of({"deep", "mid", "top"}), steps[frame].counts);
        EXPECT_EQ(got.size(), steps[frame].answers);
        world.Tick();
    }
    EXPECT_EQ(got, std::vector<std::string>{"top"});
    store().UnLoadBundle("top");
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", -1}, {"mid", -1}, {"top", -1}}));
}

TEST_F(AssetManagerAsyncTest, ARequestForABundleOpeningAsADependencyIsServedWhenItOpens) {
    Request("mid.asset/mid.conf");  // opens deep first
    world.Tick();                   // deep open; mid's own open started
    Request("top.asset/top.conf");  // top waits for mid, which is opening
    Request("mid.asset/mid.conf");  // joins mid's queue
    world.Frames(3);
    EXPECT_EQ(got, (std::vector<std::string>{"mid", "mid", "top"}));
    // mid: two requests and top's dependency reference; nothing was lost when it opened.
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", 2}, {"mid", 3}, {"top", 1}}));
    store().UnLoadBundle("mid");
    store().UnLoadBundle("mid");
    EXPECT_EQ(Count("mid"), 1);  // still held by top, which is open
    store().UnLoadBundle("top");
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", -1}, {"mid", -1}, {"top", -1}}));
}

TEST_F(AssetManagerAsyncTest, ARequestJoiningADependencyOpenIsCalledBackWhenItEnds) {
    Request("top.asset/top.conf");  // opens deep, then mid, as top's dependencies
    world.Tick();                   // deep open; mid's open runs for top
    ASSERT_TRUE(store().IsLoading("mid"));
    Request("mid.asset/mid.conf");
    EXPECT_TRUE(got.empty());
    world.Tick();  // mid open: its request is served; top's own open starts
    EXPECT_EQ(got, std::vector<std::string>{"mid"});
    EXPECT_EQ(Count("mid"), 2);  // top's dependency reference and the request's
    EXPECT_EQ(Count("top"), -1);
    world.Tick();
    EXPECT_EQ(got, (std::vector<std::string>{"mid", "top"}));
    store().UnLoadBundle("top");
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", 1}, {"mid", 1}, {"top", -1}}));
    store().UnLoadBundle("mid");
    EXPECT_EQ(Of({"deep", "mid"}), (Counts{{"deep", -1}, {"mid", -1}}));
}

TEST_F(AssetManagerAsyncTest, ASynchronousLoadFinishesAPendingOpenInsteadOfOpeningTwice) {
    Request("fx.asset/fx.conf");
    const int opens = Engine::AssetBundle::FileOpenCount();
    auto fx = store().LoadAssetBundle<Engine::TextAsset>("fx.asset/fx.conf");
    ASSERT_TRUE(fx);
    EXPECT_EQ(Engine::AssetBundle::FileOpenCount(), opens);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "already holds"));
    EXPECT_EQ(Count("fx"), 2);  // the pending request's and this load's
    world.Tick();
    EXPECT_EQ(got, std::vector<std::string>{"fx"});
    EXPECT_EQ(Count("fx"), 2);
    store().UnLoadBundle("fx");
    store().UnLoadBundle("fx");
    EXPECT_EQ(Count("fx"), -1);
}

TEST_F(AssetManagerAsyncTest, ASynchronousLoadOvertakingAnOpenAndADeferredRelease) {
    Request("mid.asset/mid.conf");  // mid waits for deep
    EXPECT_TRUE(store().IsLoading("mid"));
    ASSERT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("mid.asset/mid.conf"));
    // deep's pending open was finished: one reference for mid's routine, one for mid's record.
    EXPECT_EQ(Of({"deep", "mid"}), (Counts{{"deep", 2}, {"mid", 1}}));
    store().UnLoadBundle("mid");  // reaches 0 while mid's routine still runs: deferred
    EXPECT_EQ(Of({"deep", "mid"}), (Counts{{"deep", 2}, {"mid", 0}}));
    EXPECT_EQ(store().m_AssetBundleUnloadingList, std::vector<std::string>{"mid"});
    world.Tick();  // the routine finds mid open: its reference goes to the request, deep's back
    EXPECT_EQ(got, std::vector<std::string>{"mid"});
    EXPECT_EQ(Of({"deep", "mid"}), (Counts{{"deep", 1}, {"mid", 1}}));
    world.Tick();  // the deferred pass: the request's reference keeps mid open
    EXPECT_TRUE(store().m_AssetBundleUnloadingList.empty());
    EXPECT_EQ(Count("mid"), 1);
    store().UnLoadBundle("mid");
    EXPECT_EQ(Of({"deep", "mid"}), (Counts{{"deep", -1}, {"mid", -1}}));
}

TEST_F(AssetManagerAsyncTest, ADeferredReleaseLeavesTheReferencesOfTheEndedOpen) {
    Request("top.asset/top.conf");  // top waits for mid, mid for deep
    ASSERT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("mid.asset/mid.conf"));  // overtakes mid
    store().UnLoadBundle("mid");
    EXPECT_EQ(Count("mid"), 0);
    world.Frames(3);
    EXPECT_EQ(got, std::vector<std::string>{"top"});
    // top's dependency reference is all that holds mid now.
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", 2}, {"mid", 1}, {"top", 1}}));
    EXPECT_TRUE(store().m_AssetBundleUnloadingList.empty());
    store().UnLoadBundle("top");
    EXPECT_EQ(Of({"deep", "mid", "top"}), (Counts{{"deep", -1}, {"mid", -1}, {"top", -1}}));
    // A later fresh load is not released by the earlier deferral.
    ASSERT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("mid.asset/mid.conf"));
    world.Frames(2);
    EXPECT_EQ(Count("mid"), 1);
    store().UnLoadBundle("mid");
}

TEST_F(AssetManagerAsyncTest, DisposeStopsPendingOpensWithoutCallingBack) {
    Request("top.asset/top.conf");
    world.Tick();  // deep is open, mid's open runs
    Request("cfg.asset/a.conf");
    store().Dispose();
    world.Frames(4);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Engine::AssetBundle::OpenCount(), openAtStart);
    // The store is usable again: the next load builds a new resolver.
    Request("cfg.asset/a.conf");
    world.Tick();
    EXPECT_EQ(got, std::vector<std::string>{"A"});
    EXPECT_EQ(Of({"cfg", "StreamingAssets"}), (Counts{{"cfg", 1}, {"StreamingAssets", 1}}));
    store().UnLoadBundle("cfg");
}

TEST_F(AssetManagerAsyncTest, ACallbackThatReleasesTheBundleDoesNotStarveTheOthers) {
    store().LoadAssetAsync("cfg.asset/a.conf", [this](std::shared_ptr<Engine::Asset>) {
        got.push_back("a");
        store().UnLoadBundle("cfg");  // gives its reference back at once
    });
    Request("cfg.asset/b.conf");
    world.Tick();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "B"}));
    EXPECT_EQ(Count("cfg"), 1);
    store().UnLoadBundle("cfg");
    EXPECT_EQ(Count("cfg"), -1);
}

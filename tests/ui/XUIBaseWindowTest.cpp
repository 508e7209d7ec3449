#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "ui/framework/XUIAnimWindow.h"
#include "ui/framework/XUIBaseWindow.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

using Lines = std::vector<std::string>;

// Notes every operation the base turns an engine moment into.
class RecordingWindow : public XUIBaseWindow {
public:
    Lines* log = nullptr;
    void Note(const char* what) {
        if (log) log->push_back(what);
    }
    void AwakeImpl() override { Note("awake"); }
    // The flag changes before the operation runs.
    void OnEnableImpl() override { Note(isShow ? "enable" : "enable, flag not set"); }
    void StartImpl() override { Note("start"); }
    void UpdateImpl() override { Note("update"); }
    void OnDisableImpl() override { Note(isShow ? "disable, flag still set" : "disable"); }
    void OnDestroyImpl() override { Note("destroy"); }
    void OnPerSecondTick() override { Note("tick"); }
};

// A kind that handles its own first frame.
class OwnStartWindow : public RecordingWindow {
public:
    void Start() override { Note("own start"); }
};

// A kind that keeps the continuation of a close for later.
class KeepingWindow : public XUIBaseWindow {
public:
    Completion kept;
    void OnCloseIng(Completion continuation) override { kept = std::move(continuation); }
};

int Count(const Lines& lines, const std::string& what) { return int(std::count(lines.begin(), lines.end(), what)); }

class XUIBaseWindowTest : public ::testing::Test {
protected:
    template <class W>
    W* Make(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* w = go->AddComponent<W>();
        if constexpr (std::is_base_of_v<RecordingWindow, W>) w->log = &log;
        go->SetActive(true);
        return w;
    }
    Lines log;  // outlives the world, whose teardown destroys the windows
    Engine::LogCapture quiet;
    Engine::TestWorld world;
};

}  // namespace

TEST_F(XUIBaseWindowTest, EngineMomentsBecomeTheOperationsAndTheTickFollowsGameTime) {
    RecordingWindow* w = Make<RecordingWindow>("w");
    EXPECT_EQ(log, (Lines{"awake", "enable"}));
    EXPECT_TRUE(w->isShow);
    EXPECT_FALSE(w->isStart);
    log.clear();
    world.Tick();
    // The first tick comes in the first frame, after the start and the frame's update.
    EXPECT_EQ(log, (Lines{"start", "update", "tick"}));
    EXPECT_TRUE(w->isStart);
    log.clear();
    world.Frames(59);  // one second after the first tick: the second
    EXPECT_EQ(Count(log, "tick"), 1);
    EXPECT_EQ(log.back(), "tick");
    log.clear();
    // No ticks while the object is inactive; the clock stands still meanwhile.
    w->gameObject()->SetActive(false);
    EXPECT_EQ(log, (Lines{"disable"}));
    EXPECT_FALSE(w->isShow);
    world.Frames(120);
    w->gameObject()->SetActive(true);
    world.Frames(59);
    EXPECT_EQ(Count(log, "tick"), 0);
    world.Tick();
    EXPECT_EQ(Count(log, "tick"), 1);
    log.clear();
    Engine::Object::Destroy(w->gameObject());
    world.Tick();
    EXPECT_EQ(log, (Lines{"update", "disable", "destroy"}));
}

TEST_F(XUIBaseWindowTest, AKindWithItsOwnFirstFrameGetsNoTicks) {
    Make<OwnStartWindow>("own");
    world.Frames(130);
    EXPECT_EQ(Count(log, "own start"), 1);
    EXPECT_EQ(Count(log, "tick"), 0);
    EXPECT_EQ(Count(log, "start"), 0);
}

TEST_F(XUIBaseWindowTest, ShowAndHideSetTheFlagsThenCallTheCompletion) {
    RecordingWindow* w = Make<RecordingWindow>("w");
    world.Tick();
    int done = 0;
    auto completion = [&] {
        ++done;
        log.push_back("completion");
    };
    log.clear();
    w->HideWindow(completion);
    EXPECT_FALSE(w->IsPageActive());
    EXPECT_FALSE(w->enabled());
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(log, (Lines{"disable", "completion"}));
    log.clear();
    w->ShowWindow(completion);
    EXPECT_TRUE(w->IsPageActive());
    EXPECT_TRUE(w->enabled());
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_EQ(log, (Lines{"enable", "completion"}));
    w->ShowWindow(nullptr);  // no completion: nothing to call
    EXPECT_EQ(done, 2);

    // ReStart runs the first-frame operation again only while the window is not enabled.
    log.clear();
    w->ReStart();
    EXPECT_TRUE(log.empty());
    w->SetEnabled(false);
    log.clear();
    w->ReStart();
    EXPECT_EQ(log, (Lines{"start"}));
}

TEST_F(XUIBaseWindowTest, AClosedWindowIsHiddenAndDestroyedUnlessCached) {
    struct Case {
        const char* what;
        bool anim;
        bool cached;
        bool destroyed;
    };
    const Case cases[] = {
        {"base window", false, false, true},
        {"cached base window", false, true, false},
        {"animated window", true, false, true},
        {"cached animated window", true, true, true},
    };
    for (const Case& c : cases) {
        XUIBaseWindow* w = c.anim ? static_cast<XUIBaseWindow*>(Make<XUIAnimWindow>(c.what))
                                  : static_cast<XUIBaseWindow*>(Make<XUIBaseWindow>(c.what));
        w->isCache = c.cached;
        w->ShowWindow(nullptr);
        world.Tick();
        const Engine::Handle<GameObject> object(w->gameObject());
        int done = 0;
        w->CloseWindow([&] { ++done; });
        // Closed at once: hidden and disabled before the completion, the object still there.
        EXPECT_EQ(done, 1) << c.what;
        EXPECT_FALSE(w->isShown) << c.what;
        EXPECT_FALSE(w->enabled()) << c.what;
        world.Tick();
        EXPECT_EQ(object.Get() == nullptr, c.destroyed) << c.what;
        if (!c.destroyed) {
            EXPECT_TRUE(object.Get()->activeSelf()) << c.what;
            w->ShowWindow(nullptr);  // a cached window shows again
            EXPECT_TRUE(w->isShown && w->enabled()) << c.what;
        }
    }
}

TEST_F(XUIBaseWindowTest, AKeptContinuationFinishesTheCloseOnce) {
    KeepingWindow* w = Make<KeepingWindow>("keeping");
    w->ShowWindow(nullptr);
    int done = 0;
    w->CloseWindow([&] { ++done; });
    world.Frames(3);
    EXPECT_TRUE(w->isShown);  // no time-out: the close waits
    EXPECT_TRUE(w->enabled());
    EXPECT_EQ(done, 0);
    const Engine::Handle<GameObject> object(w->gameObject());
    XUIBaseWindow::Completion kept = w->kept;
    kept();
    kept();
    world.Tick();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object.Get(), nullptr);
    kept();  // the window is gone: nothing more happens
    EXPECT_EQ(done, 1);
}

TEST_F(XUIBaseWindowTest, ScaleInAndOutTweenTheNodeAndCallTheCompletion) {
    auto* w = Make<XUIAnimWindow>("anim");
    Engine::Transform* node = GameObject::Create("node")->transform();
    int done = 0;
    w->ScaleIn(node, [&] { ++done; });
    EXPECT_FLOAT_EQ(node->localScale().x, 0.01f);
    world.Frames(9);
    EXPECT_GT(node->localScale().x, 1.0f);  // OutBack passes its end on the way
    EXPECT_EQ(done, 0);
    world.Frames(9);  // 0.3 s
    EXPECT_FLOAT_EQ(node->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(node->localScale().z, 1.0f);
    EXPECT_EQ(done, 1);
    w->ScaleOut("unused", node, [&] { ++done; });
    world.Frames(8);
    EXPECT_GT(node->localScale().x, 0.5f);  // InExpo holds back until late
    world.Frames(7);  // 0.25 s
    EXPECT_NEAR(node->localScale().y, 0.01f, 1e-6f);
    EXPECT_EQ(done, 2);
}

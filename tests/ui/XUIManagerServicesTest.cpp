/*
 * Exercises the services around a UI manager besides page stacking: the click effect, shared
 * screen captures, head images over HTTP, frame waits, pooled effects for scripts, quick show and
 * hide, the web page and the chat patterns. A fixture resets the singletons, parks a small UI root
 * in the object pool and lets the manager install it from there; tests then call the manager and
 * drive time by ticking a test world. Results are read back from the scene tree, the captured log,
 * the fake script's recorded calls and the fake HTTP client's requests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/BundleFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCapture.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LocalSave.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "ui/FakeUiScript.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/UtilUI.h"
#include "ui/framework/XUIBaseWindow.h"
#include "ui/framework/XUIManager.h"

using namespace Corvane;
using Corvane::Testing::FakeUiScript;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Texture2D;

namespace {

// A null `parent` makes a root object; otherwise the new node hangs under the parent's transform.
GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// Runs a test's step in the frame's late update: after the manager's step, before the frame ends.
class LateStep : public Engine::MonoBehaviour {
public:
    // Set by a test before the tick it is meant for; empty means the frame passes with nothing
    // done.
    std::function<void()> step;
    void LateUpdate() override {
        // The exchange empties `step` before the call, so a step runs in one frame and may itself
        // set the next one without being overwritten.
        if (step) std::exchange(step, nullptr)();
    }
};

// Gives each test a fresh manager whose UI root is already installed. The root has a camera and a
// canvas with three child nodes, and the child counts checked in the click effect test rest on
// those three.
class XUIManagerServicesTest : public ::testing::Test {
protected:
    // The order matters: old singletons go first, then the root is parked in the pool, and after
    // that `ChangeUIRoot` can find it by name.
    XUIManagerServicesTest() {
        SingletonState::ResetAll();
        // With no stored value the click effect counts as on, so a value left by an earlier run
        // can't switch it off here.
        LocalSave::DeleteKey("ClickEffect");
        GameObject* uiRoot = Node("uiroot_main", nullptr);
        Node("UICamera", uiRoot)->AddComponent<Engine::Camera>()->orthographic = true;
        GameObject* canvas = Node("Canvas", uiRoot);
        canvas->AddComponent<Engine::Canvas>();
        Node("CenterPageNode", canvas);
        Node("BattleUINode", canvas);
        Node("Top", canvas);
        // An empty name files the object under its own name, here "uiroot_main", which is the key
        // `ChangeUIRoot` asks for below.
        pool().RetrunToCache(uiRoot, "", false);
        manager = XUIManager::Instance();
        manager->ChangeUIRoot("uiroot_main");
        late = GameObject::Create("late")->AddComponent<LateStep>();
    }
    ~XUIManagerServicesTest() override {
        // The client is set through a static function and would otherwise still be in place for
        // the next test.
        XUIManager::SetHttpClient(nullptr);
        SingletonState::ResetAll();
    }
    GameObjectPool& pool() { return *GamePoolManager::Instance()->ObjPool(); }

    // An effect parked in the pool under its name.
    GameObject* Effect(const std::string& name) {
        // The returned pointer is the parked object itself, so a test can later tell it from a
        // copy.
        GameObject* fx = Node(name, nullptr);
        fx->AddComponent<UIEffectSortOrder>();
        pool().RetrunToCache(fx, "", false);
        return fx;
    }
    // A page of base `base` under the page root, with a slot for effects.
    GameObject* PageSlot(int base) {
        // The sort order sits on the page and the slot is its child, so code given the slot has to
        // look upwards to find the base.
        GameObject* page = Node("page", manager->uiRoot.Get()->gameObject());
        page->AddComponent<UISortOrder>()->SetBaseOrder(base);
        return Node("slot", page);
    }
    ScriptRef Function(const std::string& name) {
        // The name is entered among the fake's globals before the function is asked for, since the
        // lookup goes by that name.
        script.globals.insert(name);
        return script.GetFunction(script.CurrentState(), name);
    }

    // Declaration order counts for these members: log, world and script are built before the
    // constructor body uses them and are destroyed after the destructor body, so `ResetAll` runs
    // while all three are still alive.
    Engine::LogCapture log;
    Engine::TestWorld world;
    FakeUiScript script;
    XUIManager* manager = nullptr;
    LateStep* late = nullptr;
};

}  // namespace

TEST_F(XUIManagerServicesTest, APressAnywhereShowsTheClickEffectAboveEveryPageForASecond) {
    Effect("ui_dianji");
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::Transform* canvas = manager->canvasTrans.Get();
    // The press must show the effect even when no UI element lies under it, so no graphic is
    // placed at this point.
    events->InjectPointerDown({100, 200});  // nothing there to hit
    world.Tick();
    // Three nodes from the fixture plus the effect make four; as the newest child the effect is
    // last, and is drawn on top of its siblings.
    ASSERT_EQ(canvas->childCount(), 4);
    GameObject* shown = canvas->children().back()->gameObject();
    EXPECT_EQ(shown->name(), "ui_dianji");
    EXPECT_TRUE(shown->activeInHierarchy());
    // 5000 lies far above the page bases used in these tests, such as 300 and 500.
    EXPECT_EQ(shown->GetComponent<UIEffectSortOrder>()->BaseOrder(), 5000);
    const Engine::Vector2 at = manager->GetClickPosition();
    // `GetClickPosition` answers in the page root's space, and the effect is expected at that same
    // point with a depth of 0.
    EXPECT_EQ(shown->transform()->localPosition(), (Engine::Vector3{at.x, at.y, 0}));
    EXPECT_EQ(shown->transform()->localScale(), Engine::Vector3::one());
    EXPECT_TRUE(pool().IsExist("ui_dianji"));  // a spare copy stays idle

    // Held, the button makes no second effect; after a second of unscaled time the effect is back.
    Engine::Time::SetTimeScale(0.5f);
    // With the press tick this makes 59 frames, just short of a second, and three more go past it.
    // At half time scale a timer on scaled time would need about twice as many frames and would
    // fail the checks after the second wait.
    world.Frames(58);
    EXPECT_EQ(shown->transform()->parent(), canvas);
    world.Frames(3);
    EXPECT_NE(shown->transform()->parent(), canvas);
    EXPECT_EQ(canvas->childCount(), 3);
    // The time scale is static, so it is put back for the tests that follow.
    Engine::Time::SetTimeScale(1.0f);

    // Switched off, a press shows nothing.
    manager->clickEffect = false;
    // The button is still held from the first press; it has to go up before a new press can begin,
    // or the unchanged child count would prove nothing about the switch.
    events->InjectPointerUp({100, 200});
    events->InjectPointerDown({100, 200});
    world.Tick();
    EXPECT_EQ(canvas->childCount(), 3);
}

// Checks that requests share one capture, including one made while the routine waits and one made
// by a callback during the answering. The target size is an eighth of the screen: 1080 / 8 = 135
// and 2340 / 8 = 292.5, cut to 292.
TEST_F(XUIManagerServicesTest, OneCaptureAtAnEighthAnswersEveryPendingRequest) {
    Engine::Screen::SetResolution(1080, 2340);
    std::vector<std::string> seen;
    std::vector<std::shared_ptr<Texture2D>> got;
    // `who` is copied into the returned callback because the parameter is gone once `record`
    // returns; the two result lists outlive both lambdas and are held by reference.
    auto record = [&](const char* who) {
        return [&, who](const std::shared_ptr<Texture2D>& t) {
            seen.push_back(who);
            got.push_back(t);
        };
    };
    // This callback asks again while requests are being answered. The new request must be served
    // from the same texture in the same round, not be lost or start a second capture.
    manager->CaptureScreenshot([&](const std::shared_ptr<Texture2D>& t) {
        record("first")(t);
        manager->CaptureScreenshot(record("added by a callback"));
    });
    int width = 0, height = 0;
    // Runs inside the frame, between the reduction of the screen and the capture at the frame's
    // end, which is the one moment when the smaller size can be seen from outside.
    late->step = [&] {
        // The routine waits for the end of the frame: the screen is reduced, a new request joins.
        width = Engine::Screen::width();
        height = Engine::Screen::height();
        EXPECT_TRUE(manager->waitScreenshot);
        EXPECT_FALSE(manager->Screenshot());  // at most one at a time
        manager->CaptureScreenshot(record("while waiting"));
    };
    // The counter belongs to the engine and not to this test, so the test compares against its
    // value beforehand.
    const int before = Engine::ScreenCapture::captureCount();
    world.Tick();
    EXPECT_EQ(width, 135);
    EXPECT_EQ(height, 292);
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), before + 1);
    // Answers come in the order the requests joined: the one before the frame, the one made during
    // the wait, and last the one added by the first callback.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "while waiting", "added by a callback"}));
    ASSERT_EQ(got.size(), 3u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->width(), 135);
    EXPECT_EQ(got[0]->height(), 292);
    // Requests share the very same texture object; comparing the pointers rules out copies of
    // equal size.
    EXPECT_EQ(got[1], got[0]);
    EXPECT_EQ(got[2], got[0]);
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_EQ(Engine::Screen::height(), 2340);
    EXPECT_FALSE(manager->waitScreenshot);
    EXPECT_TRUE(manager->screenshotCallback.empty());
    world.Tick();
    EXPECT_EQ(Engine::ScreenCapture::captureCount(), before + 1);  // nothing pending, nothing taken
}

// Ends a capture in three ways: the manager's object goes inactive, a callback throws, and the
// manager is destroyed. In each case the full screen size must come back, and in the first two the
// unanswered requests must survive for a later capture.
TEST_F(XUIManagerServicesTest, ACaptureCutShortStillRestoresTheScreenAndKeepsUnansweredRequests) {
    Engine::Screen::SetResolution(1080, 2340);
    int answered = 0;
    // Stopped while it waits: the manager's object goes inactive.
    manager->CaptureScreenshot([&](const std::shared_ptr<Texture2D>&) { ++answered; });
    // Takes effect after the screen was reduced and before the picture is taken, so the routine is
    // stopped with its work half done.
    late->step = [&] { manager->gameObject()->SetActive(false); };
    world.Tick();
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_EQ(Engine::Screen::height(), 2340);
    // The flag has to fall as well: while it is set, `Screenshot` refuses to start, and the
    // waiting request would stay unanswered.
    EXPECT_FALSE(manager->waitScreenshot);
    // The request is still queued, so one tick after the object is active again is enough to
    // answer it, without a second call to `CaptureScreenshot`.
    manager->gameObject()->SetActive(true);
    world.Tick();
    EXPECT_EQ(answered, 1);

    // A callback that throws ends the routine; the request after it is answered by the next one.
    manager->CaptureScreenshot([](const std::shared_ptr<Texture2D>&) { throw std::runtime_error("boom"); });
    // Stands behind the throwing callback in the queue. It isn't answered in the first tick, where
    // `answered` stays 1, but in the second, where it becomes 2.
    manager->CaptureScreenshot([&](const std::shared_ptr<Texture2D>&) { ++answered; });
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_FALSE(manager->waitScreenshot);
    world.Tick();
    EXPECT_EQ(answered, 2);

    // The manager destroyed while it waits: the screen is still put back.
    manager->CaptureScreenshot([&](const std::shared_ptr<Texture2D>&) { ++answered; });
    // Starting the routine by hand reduces the screen at once, before any tick, so the destruction
    // below surely hits it while it waits.
    ASSERT_TRUE(manager->Screenshot());
    EXPECT_EQ(Engine::Screen::width(), 135);
    Engine::Object::DestroyImmediate(manager->gameObject());
    world.Tick();
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_EQ(Engine::Screen::height(), 2340);
    // The request dies with the manager: the count is still 2, the value from before the
    // destruction.
    EXPECT_EQ(answered, 2);
}

namespace {

// Builds just the start of a PNG: the signature, the IHDR chunk's length and name, and the two
// sizes. There is no pixel data, so a texture made from it can be told by its width and height
// alone.
std::string Png(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1A\n";
    // The explicit length is needed because the literal begins with zero bytes; without it the
    // string would end up empty.
    s += std::string("\0\0\0\x0DIHDR", 8);
    // PNG stores sizes with the highest byte first, so a width of 64 becomes the bytes 0, 0, 0,
    // 64.
    for (uint32_t v : {w, h}) {
        for (int shift : {24, 16, 8, 0}) s.push_back(char(v >> shift & 0xFF));
    }
    // Again the length is given because of the zeros. The first five bytes complete the header,
    // with bit depth 8 and colour type 6, and the other four take the place of its checksum.
    return s + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// The transport error is fixed to none, so `status` and `body` alone decide the outcome; a network
// failure has to be spelled out by the test. `polls` sets when the reply arrives, and `kHeld`
// keeps it back until `Release`.
Engine::FakeHttpClient::Reply Reply(int status, std::string body, int polls = 1) {
    return {.status = status, .body = std::move(body), .error = Engine::HttpError::None, .polls = polls};
}

}  // namespace

// Adds a fake HTTP client to the fixture. Replies are set per address, `SetTexture` sends the
// request, and the hook moves the downloads along as the world ticks.
class HeadImageTest : public XUIManagerServicesTest {
protected:
    // `world` belongs to the base class and `http` is declared before `hook`, so both exist by the
    // time the hook takes them.
    HeadImageTest() : hook(world.world(), http) {
        // The last segment of this address isn't kept: the replies below are registered under
        // "headimg" in the place of "web".
        AppConstLua::WebUrl = "http://h/web";
        XUIManager::SetHttpClient(&http);
    }
    ~HeadImageTest() override { AppConstLua::WebUrl = savedUrl; }
    Engine::RawImage* Image(const char* name) {
        auto* image = Node(name, nullptr)->AddComponent<Engine::RawImage>();
        // Starts out enabled, so an image found hidden later was hidden by the manager.
        image->SetEnabled(true);
        return image;
    }
    // The width stands for the picture's identity, which is why replies that must be told apart
    // within a test have different widths.
    static bool Shows(const Engine::RawImage* image, int width) {
        return image->enabled() && image->texture() && image->texture()->width() == width;
    }
    size_t Requests() const { return http.requests().size(); }

    // This initialiser runs before the constructor body changes `WebUrl`, so it keeps the old
    // value for the destructor to put back.
    std::string savedUrl = AppConstLua::WebUrl;
    Engine::FakeHttpClient http;
    Engine::HttpFrameHook hook;
};

TEST_F(HeadImageTest, AHeadImageIsDownloadedFromTheHeadImageAddressAndKeptForTheRun) {
    http.SetReply("http://h/headimg/a.png", Reply(200, Png(64, 64)));
    Engine::RawImage* first = Image("first");
    Engine::RawImage* second = Image("second");
    // Two first requests of one URL both download; each image shows its texture.
    manager->SetTexture(first, "a.png");
    manager->SetTexture(second, "a.png");
    // Hidden from the moment of asking until its own picture is there, so no earlier picture shows
    // in the meantime.
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(Requests(), 2u);
    world.Frames(2);
    EXPECT_TRUE(Shows(first, 64));
    EXPECT_TRUE(Shows(second, 64));
    // Checked before the map is indexed, because indexing a standard map adds an entry for an
    // absent key.
    ASSERT_EQ(manager->userHeadMap.count("a.png"), 1u);
    EXPECT_NE(first->texture(), second->texture());     // one download each
    EXPECT_EQ(manager->userHeadMap["a.png"], first->texture());  // the first to finish fills the cache

    // Known now: shown at once, without a request.
    Engine::RawImage* third = Image("third");
    manager->SetTexture(third, "a.png");
    // No tick lies between the call and this check, so the texture can't have come from a new
    // download.
    EXPECT_TRUE(Shows(third, 64));
    EXPECT_EQ(third->texture(), manager->userHeadMap["a.png"]);
    EXPECT_EQ(Requests(), 2u);

    // No URL: hidden, nothing asked.
    manager->SetTexture(third, "");
    EXPECT_FALSE(third->enabled());
    EXPECT_EQ(Requests(), 2u);
}

// Each failure must leave the image hidden, write an error and keep the URL out of the cache, so
// that a bad answer isn't remembered.
TEST_F(HeadImageTest, AFailedDownloadIsLoggedAndLeavesTheImageHidden) {
    struct Case {
        const char* url;
        Engine::FakeHttpClient::Reply reply;
        const char* logged;
    };
    // The 404 reply carries a valid PNG, so the status alone must reject it; the text reply has
    // status 200, so there the content must. The last case has no status at all, just a transport
    // error.
    const Case cases[] = {
        {"missing.png", Reply(404, Png(8, 8)), "missing.png"},
        {"text.png", Reply(200, "<html>not an image</html>"), "not a PNG or JPEG"},
        {"failed.png", {.status = 0, .body = "", .error = Engine::HttpError::Network, .polls = 1}, "failed.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case so that a message from the case before can't satisfy the check.
        log.Clear();
        http.SetReply(std::string("http://h/headimg/") + c.url, c.reply);
        Engine::RawImage* image = Image(c.url);
        manager->SetTexture(image, c.url);
        world.Frames(2);
        EXPECT_FALSE(image->enabled());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_EQ(manager->userHeadMap.count(c.url), 0u);
    }
    // Without a client the download fails at once, logged.
    XUIManager::SetHttpClient(nullptr);
    // No tick follows the request: both the hidden image and the error must be there when
    // `SetTexture` returns.
    Engine::RawImage* image = Image("offline");
    manager->SetTexture(image, "offline.png");
    EXPECT_FALSE(image->enabled());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no HTTP client"));
}

// Images get reused for other users, so a download may finish after its image has asked for
// something else. Such a late picture goes into the cache and must not replace what the image now
// shows.
TEST_F(HeadImageTest, ARecycledImageShowsOnlyTheLastURLItAskedFor) {
    // Held back until `Release`, which lets the later request for "fast.png" overtake it.
    http.SetReply("http://h/headimg/slow.png", Reply(200, Png(10, 10), Engine::FakeHttpClient::kHeld));
    http.SetReply("http://h/headimg/fast.png", Reply(200, Png(20, 20)));
    http.SetReply("http://h/headimg/known.png", Reply(200, Png(30, 30)));
    Engine::RawImage* image = Image("recycled");
    manager->SetTexture(image, "known.png");
    world.Frames(2);
    ASSERT_TRUE(Shows(image, 30));

    struct Step {
        const char* what;
        std::function<void()> act;
        int width;  // shown; 0: hidden
    };
    // The steps share one image and each starts from the state the last one left. In the first
    // three, asking for the slow picture hides the image, the fast one shows at width 20, and the
    // slow one's arrival with width 10 changes nothing.
    const Step steps[] = {
        {"the slow one is asked for", [&] { manager->SetTexture(image, "slow.png"); }, 0},
        {"then a fast one, which arrives", [&] { manager->SetTexture(image, "fast.png"), world.Frames(2); }, 20},
        {"the slow one arrives late", [&] { http.Release(), world.Frames(2); }, 20},
        {"the slow one again, then a known one", [&] {
             manager->SetTexture(image, "slow.png");
             manager->SetTexture(image, "known.png");
         }, 30},
        {"the second slow one arrives", [&] { http.Release(), world.Frames(2); }, 30},
        {"the slow one, then no URL", [&] {
             manager->SetTexture(image, "slow.png");
             manager->SetTexture(image, "");
             http.Release();
             world.Frames(2);
         }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // A width of 0 can't go through `Shows`, which asks for a visible texture, so for a hidden
        // image the enabled flag is checked on its own.
        if (s.width) {
            EXPECT_TRUE(Shows(image, s.width));
        } else {
            EXPECT_FALSE(image->enabled());
        }
    }
    // The late downloads still filled the cache.
    ASSERT_EQ(manager->userHeadMap.count("slow.png"), 1u);
    EXPECT_EQ(manager->userHeadMap["slow.png"]->width(), 10);

    // An image destroyed while its download runs is left alone; the cache still fills.
    http.SetReply("http://h/headimg/late.png", Reply(200, Png(40, 40)));
    Engine::RawImage* gone = Image("gone");
    manager->SetTexture(gone, "late.png");
    // Goes away while the request is still running, so the finished download has to notice that
    // its image no longer exists.
    Engine::Object::Destroy(gone->gameObject());
    world.Frames(2);
    EXPECT_EQ(manager->userHeadMap.count("late.png"), 1u);
}

TEST_F(XUIManagerServicesTest, FrameWaitsCountEndsOfFrames) {
    struct Case {
        int frames;
        int calledAfterTicks;
    };
    // Counts of zero or less call back at once, inside `WaitFrameDo` and before any tick; 1 and 3
    // call back during the first and third tick.
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.frames);
        int called = 0;
        int ticks = 0;
        // Three outcomes are kept apart: 1 is a call in the expected tick, -1 a call in another
        // one, and 0 no call yet. For a wait of 3 the callback runs when `ticks` is 3, giving 1.
        manager->WaitFrameDo(c.frames, [&] { called = ticks == c.calledAfterTicks ? 1 : -1; });
        // The limit of 5 lies above the longest wait of 3 and keeps a callback that doesn't come
        // from hanging the test.
        while (!called && ticks < 5) {
            // Counted before the tick, so a callback inside the first tick already sees 1.
            ++ticks;
            world.Tick();
        }
        EXPECT_EQ(called, 1) << "called after " << ticks << " ticks";
    }
    manager->WaitFrameDo(1, nullptr);  // no callback: nothing to call
    world.Tick();

    // The scripts' wait calls a live function only.
    ScriptRef fn = Function("later");
    // A wait of 2 must stay silent after the first tick and call once in the second.
    manager->DelayFrameDo(2, fn);
    world.Tick();
    EXPECT_TRUE(script.calls.empty());
    world.Tick();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].function, "later");
    manager->DelayFrameDo(1, fn);
    // The state closes while the wait is running. When the wait ends, the function is no longer
    // alive and the call count must stay at 1.
    script.CloseState();
    world.Tick();
    EXPECT_EQ(script.calls.size(), 1u);
}

TEST_F(XUIManagerServicesTest, AnEffectLoadedLaterTakesItsPagesBaseAndGoesToTheScript) {
    ScriptRef fn = Function("onEffect");
    GameObject* fx = Effect("spark");
    GameObject* slot = PageSlot(300);
    // The key's extension is dropped to get the pool's name, so "spark.prefab" finds the object
    // parked as "spark".
    manager->AsyncLoadUIEffect("spark.prefab", slot, fn, true);
    // Even an effect already in the pool arrives through a later frame and not during the call.
    EXPECT_TRUE(script.calls.empty());
    world.Tick();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(std::get<GameObject*>(script.calls[0].args[0]), fx);
    EXPECT_EQ(fx->GetComponent<UIEffectSortOrder>()->BaseOrder(), 300);
    EXPECT_NE(fx->transform()->parent(), slot->transform());  // placing it is the caller's job

    // Given back under its own name, or under a key's bundle name.
    manager->ReturnUIEffect(fx, "");
    EXPECT_TRUE(pool().IsExist("spark"));
    // Taken out again so that it can be returned under another name; the key "glow.prefab" files
    // it as "glow" although the object came from "spark".
    GameObject* other = pool().GetToCache("spark", true);
    manager->ReturnUIEffect(other, "glow.prefab");
    EXPECT_TRUE(pool().IsExist("glow"));

    // A root destroyed before the load: the function still gets the effect, its base unchanged.
    script.calls.clear();
    GameObject* fresh = Effect("ember");
    GameObject* doomed = PageSlot(500);
    manager->AsyncLoadUIEffect("ember.prefab", doomed, fn, true);
    // The load is already under way and its page, with base 500, is gone before the tick. The
    // effect keeps its own base of 0.
    Engine::Object::Destroy(doomed);
    world.Tick();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(std::get<GameObject*>(script.calls[0].args[0]), fresh);
    EXPECT_EQ(fresh->GetComponent<UIEffectSortOrder>()->BaseOrder(), 0);

    // A missing asset calls nothing.
    script.calls.clear();
    manager->AsyncLoadUIEffect("nothing.prefab", slot, fn, true);
    world.Frames(2);
    EXPECT_TRUE(script.calls.empty());
}

// Runs the same calls over four setups. A window whose canvas is drawn by a camera or in the world
// is hidden by its layer; a window under an overlay canvas, or an object that isn't a window, is
// hidden by a canvas group.
TEST_F(XUIManagerServicesTest, FastShowHideMovesCameraDrawnWindowsByLayerAndFadesTheRest) {
    struct Case {
        const char* name;
        bool window;
        Engine::RenderMode mode;
        bool byLayer;
    };
    const Case cases[] = {
        {"plain object under a camera canvas", false, Engine::RenderMode::ScreenSpaceCamera, false},
        {"window under an overlay canvas", true, Engine::RenderMode::ScreenSpaceOverlay, false},
        {"window under a camera canvas", true, Engine::RenderMode::ScreenSpaceCamera, true},
        {"window under a world canvas", true, Engine::RenderMode::WorldSpace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* canvasObj = Node("canvas", nullptr);
        canvasObj->AddComponent<Engine::Canvas>()->SetRenderMode(c.mode);
        // The holder in between means the canvas isn't the direct parent and has to be searched
        // for further up.
        GameObject* obj = Node("root", Node("holder", canvasObj));
        // Lies two levels below the root, which shows that the layer change reaches deeper
        // descendants and not just direct children.
        GameObject* leaf = Node("leaf", Node("inner", obj));
        if (c.window) obj->AddComponent<XUIBaseWindow>();
        obj->SetActive(false);

        UtilUI::FastShowHideUIRoot(obj, false, true);
        EXPECT_FALSE(obj->activeSelf());  // hiding never activates
        UtilUI::FastShowHideUIRoot(obj, true, false);
        EXPECT_TRUE(obj->activeSelf());
        UtilUI::FastShowHideUIRoot(obj, false, false);
        EXPECT_TRUE(obj->activeSelf());  // nor deactivates
        auto* group = obj->GetComponent<Engine::CanvasGroup>();
        auto* raycaster = obj->GetComponent<Engine::GraphicRaycaster>();
        if (c.byLayer) {
            EXPECT_EQ(group, nullptr);
            ASSERT_NE(obj->GetComponent<Engine::Canvas>(), nullptr);
            ASSERT_NE(raycaster, nullptr);
            // Layer 31 stands for hidden and 5 for shown; the object stays active in both, as
            // checked above.
            EXPECT_EQ(obj->layer(), 31);
            EXPECT_EQ(leaf->layer(), 31);
            // Moving the layer hides the window from view, but it must stop taking input too, so
            // the raycaster is turned off along with it.
            EXPECT_FALSE(raycaster->enabled());
            UtilUI::FastShowHideUIRoot(obj, true, false);
            EXPECT_EQ(obj->layer(), 5);
            EXPECT_EQ(leaf->layer(), 5);
            EXPECT_TRUE(raycaster->enabled());
            EXPECT_EQ(obj->GetComponents<Engine::Canvas>().size(), 1u);  // added once
        } else {
            EXPECT_EQ(raycaster, nullptr);
            ASSERT_NE(group, nullptr);
            // Alpha alone would leave an invisible object that still catches clicks, so
            // `blocksRaycasts` has to change with it.
            EXPECT_EQ(group->alpha, 0.0f);
            EXPECT_FALSE(group->blocksRaycasts);
            UtilUI::FastShowHideUIRoot(obj, true, false);
            EXPECT_EQ(group->alpha, 1.0f);
            EXPECT_TRUE(group->blocksRaycasts);
            // Four calls on the same object still leave one group; the component is reused once it
            // is there.
            EXPECT_EQ(obj->GetComponents<Engine::CanvasGroup>().size(), 1u);
        }
    }
}

TEST_F(XUIManagerServicesTest, TheWebPageOpensOnTheTopNode) {
    Engine::PrefabNodeData web;
    // The prefab is a single named node, enough to check where the page is placed.
    web.name = "ui_page_web";
    Engine::Resources::Register("ui_page_web", std::make_shared<Engine::Prefab>("ui_page_web", web));
    manager->TopRoot.Get()->SetLocalScale({2, 2, 2});  // a placement that kept the world pose would halve it
    manager->OpenUrl("http://example.invalid/", nullptr, nullptr);
    Engine::Transform* top = manager->TopRoot.Get();
    ASSERT_EQ(top->childCount(), 1);
    Engine::Transform* shown = top->children()[0];
    EXPECT_EQ(shown->localPosition(), Engine::Vector3::zero());
    EXPECT_EQ(shown->localScale(), Engine::Vector3::one());
    // The registry is static, so the prefab is replaced by null to keep it out of later tests.
    Engine::Resources::Register("ui_page_web", nullptr);
}

TEST_F(XUIManagerServicesTest, ChatPatternsAreReadOnceFromTheirBundleLineByLine) {
    TestBundles::Folder files;
    // Mixes line ends on purpose. The four expected entries keep the empty line after "bye",
    // contain no carriage return, and have no empty entry for the break after "last".
    files.File("chatpatterns", "chatpatterns.lua", "hello\r\nbye\n\n\rlast\r");
    files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
    // Switches loading from plain resources to bundles, so `Patterns` has to read the file packed
    // above.
    Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
    // Its destructor runs however the test is left. Declared after `files`, it goes first, so the
    // store is disposed of before the folder object is destroyed.
    struct BackToEditor {
        ~BackToEditor() {
            if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
            Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
        }
    } backToEditor;
    const std::vector<std::string> lines{"hello", "bye", "", "last"};
    EXPECT_EQ(manager->Patterns(), lines);
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("chatpatterns"), nullptr);  // released
    // With the bundle file gone, the second call can succeed from the remembered lines alone.
    std::filesystem::remove(std::filesystem::path(Engine::Application::streamingAssetsPath()) / "chatpatterns");
    EXPECT_EQ(manager->Patterns(), lines);  // kept from the first read
}

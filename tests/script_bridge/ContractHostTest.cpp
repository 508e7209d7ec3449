// What the host fixes about the scripts, through the real start-up: which files run in which
// order, what the framework calls by name and with what, the page hooks, the failure rules and the
// state rebuild of a re-login.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContractHostFixture.h"
#include "LuaWindowFixture.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/ui/Button.h"
#include "framework/core/EventParam.h"
#include "ui/framework/UILuaComponent.h"

using namespace Corvane;
using namespace Corvane::ContractTest;
using Engine::LogLevel;

namespace {

class ContractHostTest : public ContractHostFixture {
protected:
    // A window object as the pool hands it out, woken when activated. With a node table it holds
    // a button "@_btn_ok" bound through the table.
    UILuaComponent* Window(const char* name, bool nodeTable, std::shared_ptr<EventParam> param = nullptr) {
        return TestWindows::MakeLuaWindow(name, nodeTable, std::move(param), "@_btn_ok", true);
    }
    static void Click(UILuaComponent* w) {
        w->transform()->Find("@_btn_ok")->gameObject()->GetComponent<Engine::Button>()->Press();
    }
};

}  // namespace

// The same start and the same log whether the scripts come from search folders or from bundles.
class ContractStartTest : public ContractHostTest, public ::testing::WithParamInterface<Source> {};

TEST_P(ContractStartTest, TheScriptsStartInOrder) {
    const bool debug = GetParam() == Source::Folders;  // either value reaches XGame.OnInitOK
    AppConstLua::Debug = debug;
    Scripts(GetParam());
    Boot();
    ASSERT_NE(Host(), nullptr);
    EXPECT_FALSE(Host()->IsStarted());
    Login();
    ASSERT_TRUE(Host()->IsStarted());
    EXPECT_EQ(Host()->Loader()->beZip, GetParam() == Source::Bundles);
    EXPECT_EQ(Log(), StartUpLog(debug));
    EXPECT_EQ(probe, StartUpLog(debug));
}

INSTANTIATE_TEST_SUITE_P(Sources, ContractStartTest, ::testing::Values(Source::Folders, Source::Bundles),
                         [](const auto& info) { return info.param == Source::Folders ? "Folders" : "Bundles"; });

TEST_F(ContractHostTest, TheHandOverFollowsTheLoginStateAndTheNotice) {
    Scripts(Source::Folders);
    Boot();
    Login();
    Log();
    const std::string notice = R"({"code":0,"data":{"id":4,"type":1,"title":"t","body":"b"}})";
    // The built-in notice, byte for byte.
    const std::string byDefault = R"({"code":0,"data":{ "id":0,"type":1,"title":"","body":""} })";
    struct Case {
        int32_t state;
        std::string notice;
        std::string call;
    };
    const Case cases[] = {
        {2, "", "XGame.UINotice " + byDefault + " 2"},
        {3, "not json", "XGame.UINotice " + byDefault + " 3"},  // no JSON counts as no "data"
        {3, R"({"code":0})", "XGame.UINotice " + byDefault + " 3"},
        {3, notice, "XGame.UINotice " + notice + " 3"},
        {0, notice, "XGame.UINotice " + notice + " 0"},
        {0, "not json", "XGame.UILaunch"},
        {0, R"({"code":0})", "XGame.UILaunch"},
        {0, "", "XGame.UILaunch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.notice);
        HandOver(c.state, c.notice);
        EXPECT_EQ(Log(), Lines{c.call});
    }
}

TEST_F(ContractHostTest, SocketEventsReachTheirNetworkFunctionsAndTheirBuffersCloseAfterEach) {
    Scripts(Source::Folders);
    Boot();
    Login();
    Log();
    NetworkManager::closeConnectPage = [] { NoteStep("reconnection window closed"); };
    auto frame = std::make_shared<ByteBuffer>(std::vector<uint8_t>{0, 0, 0, 42});
    auto sent = std::make_shared<ByteBuffer>();
    sent->sendTime = 77;
    const std::vector<std::pair<int32_t, std::shared_ptr<ByteBuffer>>> events = {
        {101, std::make_shared<ByteBuffer>()}, {102, ByteBuffer::OfCode(102)}, {103, ByteBuffer::OfCode(103)},
        {100003, std::make_shared<ByteBuffer>()}, {2001, frame}, {100001, sent},
        {100002, std::make_shared<ByteBuffer>()}};
    for (const auto& [code, buffer] : events) NetworkManager::AddEvent(code, buffer);
    world.Tick();  // the network manager's per-frame step
    EXPECT_EQ(Log(), (Lines{"reconnection window closed", "Network.OnSocket 101 userdata", "Network.OnSocket 102 userdata",
                            "Network.OnSocket 103 userdata", "Network.OnSocket 100003 userdata",
                            "Network.OnSocket 2001 userdata 42", "Network.OnSocketSendSucceed 77"}));
    for (const auto& [code, buffer] : events) EXPECT_TRUE(buffer->IsClosed()) << code;
    // The buffer a script kept reads nothing once its call returned.
    EXPECT_FALSE(Do("return Network.lastBuffer:ReadInt()"));
    EXPECT_NE(lastError.find("ReadInt"), std::string::npos) << lastError;

    // An error in a handler is logged and ends that frame's step; the next event waits a frame.
    ASSERT_TRUE(Do("Network.failOn = 102"));
    NetworkManager::AddEvent(102, ByteBuffer::OfCode(102));
    NetworkManager::AddEvent(103, ByteBuffer::OfCode(103));
    log.Clear();
    world.Tick();
    EXPECT_EQ(Log(), Lines{"Network.OnSocket 102 userdata"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnSocket fails on 102"));
    world.Tick();
    EXPECT_EQ(Log(), Lines{"Network.OnSocket 103 userdata"});
}

TEST_F(ContractHostTest, APageLoadsItsModulesThroughXGameAndGetsEveryHookViewFirst) {
    Scripts(Source::Folders);
    Boot();
    Login();
    Log();
    const Lines loads = {"XGame.RequireEx Ctrl/ui_testCtrl", "Ctrl/ui_testCtrl.lua", "XGame.RequireEx View/ui_testView",
                         "View/ui_testView.lua"};
    const std::string window = "window ui_test(Clone)";
    UILuaComponent* w = Window("ui_test(Clone)", true, std::make_shared<EventParam>());
    EXPECT_EQ(w->m_luaPageCtrl, "ui_testCtrl");
    EXPECT_EQ(w->m_luaPageView, "ui_testView");
    Lines want = loads;
    want.insert(want.end(), {"View.Awake table", "Ctrl.Awake table", "View.OnEnable " + window, "Ctrl.OnEnable " + window});
    EXPECT_EQ(Log(), want);
    world.Tick(0.25f);
    EXPECT_EQ(Log(), (Lines{"Ctrl.SetParamData userdata", "View.Start " + window, "Ctrl.Start " + window,
                            "View.OnUpdate 0.25", "Ctrl.OnUpdate 0.25", "View.OnPerSecondTick " + window,
                            "Ctrl.OnPerSecondTick " + window}));
    w->ShowWindow(nullptr);
    w->RefreshImpl();
    EXPECT_EQ(Log(), (Lines{"View.OnRefreshImpl " + window, "Ctrl.OnRefreshImpl " + window}));
    // The controller completes the close through the agent; the window goes at the frame's end.
    const Engine::Handle<Engine::GameObject> object(w->gameObject());
    w->CloseWindow(nullptr);
    EXPECT_EQ(Log(), (Lines{"View.OnCloseIng userdata", "Ctrl.OnCloseIng userdata"}));
    world.Tick(0.25f);
    EXPECT_EQ(Log(), (Lines{"View.OnUpdate 0.25", "Ctrl.OnUpdate 0.25", "View.OnDisable " + window,
                            "Ctrl.OnDisable " + window, "View.OnDestroyImpl " + window, "Ctrl.OnDestroyImpl " + window}));
    EXPECT_EQ(object.Get(), nullptr);

    struct Case {
        const char* name;
        const char* setup;  // run before the window wakes
        bool nodeTable;
        Lines wake;         // the calls after the loads
        const char* logged;  // an engine log line of the wake
        bool oncePerRun;     // a miss: logged the first time in the run only
    };
    const Case cases[] = {
        // No node table: the window itself; no parameters: no SetParamData.
        {"plain window", "", false, {"View.Awake " + window, "Ctrl.Awake " + window, "View.OnEnable " + window,
                                      "Ctrl.OnEnable " + window}, nullptr, false},
        {"a hook the view leaves out", "dropViewHook = 'OnEnable'", true,
         {"View.Awake table", "Ctrl.Awake table", "Ctrl.OnEnable " + window}, "'ui_testView.OnEnable'", true},
        // An error ends the hook's operation: the controller's Awake is not called.
        {"the view's Awake raises", "dropViewHook = nil; viewAwakeFails = true", true,
         {"View.Awake table", "View.OnEnable " + window, "Ctrl.OnEnable " + window}, "view awake fails", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Do(c.setup)) << lastError;
        log.Clear();
        UILuaComponent* page = Window("ui_test(Clone)", c.nodeTable);
        Lines wake = loads;
        wake.insert(wake.end(), c.wake.begin(), c.wake.end());
        EXPECT_EQ(Log(), wake);
        if (c.logged) {
            static std::set<std::string> seen;  // across repeated runs of the tests in one process
            const bool logged = log.Contains(LogLevel::Error, c.logged) || log.Contains(LogLevel::Warning, c.logged);
            EXPECT_EQ(logged, !c.oncePerRun || !seen.contains(c.logged)) << c.logged;
            if (logged) seen.insert(c.logged);
        }
        world.Tick();
        for (const std::string& line : Log()) EXPECT_EQ(line.find("SetParamData"), std::string::npos) << line;
        Engine::GameObject::Destroy(page->gameObject());
        world.Tick();
        Log();
    }
}

TEST_F(ContractHostTest, AFunctionTheScriptsLeaveOutIsALoggedMissAndTheCallerGoesOn) {
    Scripts(Source::Folders);
    Boot();
    Login();
    Log();
    // The hand-over to a script without UILaunch: logged, nothing called, the hand-over goes on.
    ASSERT_TRUE(Do("XGame.UILaunch = nil"));
    log.Clear();
    HandOver(0, "");
    EXPECT_EQ(Log(), Lines{});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "XGame.UILaunch") || log.Contains(LogLevel::Warning, "XGame.UILaunch"));
    ASSERT_FALSE(StartUpFunnel::Steps().empty());
    EXPECT_EQ(StartUpFunnel::Steps().back(), "Lua hand-over: XGame.UILaunch");
}

// A script error ends the operation that called the script: logged, and the rest of it skipped.
TEST_F(ContractHostTest, AScriptErrorEndsTheCallingOperation) {
    Scripts(Source::Folders);
    Boot();
    ASSERT_TRUE(Do("ContractRaiseInOnInitOK = true"));
    Login();
    Lines start = StartUpLog(false);
    start.pop_back();  // no INIT_LUA after the failed OnInitOK
    EXPECT_EQ(Log(), start);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnInitOK failed on purpose"));

    ASSERT_TRUE(Do("function XGame.UILaunch() Note('XGame.UILaunch') error('UILaunch failed on purpose') end"));
    const size_t steps = StartUpFunnel::Steps().size();
    HandOver(0, "");
    EXPECT_EQ(Log(), Lines{"XGame.UILaunch"});
    EXPECT_EQ(StartUpFunnel::Steps().size(), steps);  // the hand-over's step is not recorded
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UILaunch failed on purpose"));
}

TEST_F(ContractHostTest, WithoutMainTheStartStopsWithAClearError) {
    Scripts(Source::Folders);
    fs::copy_file(ContractScripts("host/NoMain") / "Main.lua", fs::path(AppConstLua::ProjectLuaRoot()) / "Main.lua",
                  fs::copy_options::overwrite_existing);
    Boot();
    Login();
    EXPECT_FALSE(Host()->IsStarted());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Main.lua\" defines no function Main"));
    // Nothing after Main.lua ran: no network module, no game module, no game start.
    EXPECT_EQ(probe, Lines{"Main.lua"});
    EXPECT_EQ(Eval("Network"), "nil");
}

// A re-login closes the state and builds a new one: the start runs again in it, and what the old
// state armed is skipped by its triggers.
TEST_F(ContractHostTest, ARebuildStartsTheScriptsAgainAndSkipsWhatTheOldStateArmed) {
    Scripts(Source::Folders);
    Boot();
    Login();
    Log();
    Engine::GameObject* button = Engine::GameObject::Create("ok");
    button->AddComponent<Engine::Button>();
    Engine::LuaEngineBindings::Push(Host()->State()->L(), button);
    lua_setglobal(Host()->State()->L(), "okButton");
    // The pre-download check's document names a newer patch; the first answer is held.
    const std::string webUrl = AppConstLua::WebUrl;
    AppConstLua::WebUrl = "http://resources.invalid";
    AppConstLua::CurrVersion = AppConstLua::PreVersion = "1.0.3";
    const std::string document = AppConstLua::BackgroundDownloadUrl();
    Engine::FakeHttpClient::Reply offer;
    offer.body = R"({"version":"1.0.9","packageUrl":"http://p.invalid/","size":777})";
    http.SetReply(document, offer);
    offer.polls = Engine::FakeHttpClient::kHeld;
    http.QueueReply(document, offer);
    ASSERT_TRUE(Do("UIEvent.AddButtonClick(okButton, function(o) Note('click ' .. o.name) end)\n"
                   "ZEL_IOSUtils.ZEL_StartLoading(function() Note('loaded') end, {})\n"
                   "ZEL_IOSUtils.ZEL_CheckDownload(function(wifi, size) Note('offer ' .. size) end)"))
        << lastError;
    UILuaComponent* page = Window("ui_test", true);
    Log();
    // Armed from Lua, each fires by its own trigger; the click hook is looked up once and kept.
    button->GetComponent<Engine::Button>()->Press();
    Click(page);
    ASSERT_TRUE(Do("CsCallLuaBtnClick = function() Note('another hook') end"));
    Click(page);
    EXPECT_EQ(Log(), (Lines{"click ok", "CsCallLuaBtnClick table @_btn_ok", "CsCallLuaBtnClick table @_btn_ok"}));

    LuaManager* old = Host();
    Login();
    ASSERT_NE(Host(), old);
    EXPECT_EQ(Log(), StartUpLog(false));  // steps 1 to 5 and XGame.OnInitOK again, in the new state
    world.Tick();                          // the old host goes at the end of the frame
    probe.clear();
    log.Clear();
    // The old state's references: the click, the loader's finish function and the click hook.
    button->GetComponent<Engine::Button>()->Press();
    Click(page);
    ASSERT_TRUE(Do("ZEL_IOSUtils.ZEL_StartLoading(false)"));
    http.Release(document);
    world.Frames(3);
    EXPECT_EQ(http.requests().size(), 1u);
    EXPECT_NE(http.requests()[0].completedAtPoll, 0u);
    EXPECT_EQ(probe, Lines{});
    EXPECT_FALSE(log.Contains(LogLevel::Error, "C++ exception"));

    Engine::GameObject::Destroy(page->gameObject());

    // The new state arms its own: a finish function fires once; a page bound now looks the click
    // hook up anew in this state.
    ASSERT_TRUE(Do("ZEL_IOSUtils.ZEL_StartLoading(function() Note('loaded again') end, {})\n"
                   "ZEL_IOSUtils.ZEL_StartLoading(false)"));
    world.Frames(2);
    ASSERT_TRUE(Do("ZEL_IOSUtils.ZEL_StartLoading(false)\n"
                   "ZEL_IOSUtils.ZEL_CheckDownload(function(wifi, size) Note('offer ' .. size) end)"));
    world.Frames(3);
    EXPECT_EQ(Log(), (Lines{"loaded again", "offer 777"}));
    AppConstLua::WebUrl = webUrl;
    UILuaComponent* again = Window("ui_test", true);
    Log();
    Click(again);
    EXPECT_EQ(Log(), (Lines{"CsCallLuaBtnClick table @_btn_ok"}));
}

TEST_F(ContractHostTest, TheEndUnloadsTheNetworkModuleBeforeTheStateCloses) {
    Scripts(Source::Folders);
    Boot();
    Login();
    probe.clear();
    Engine::Object::DestroyImmediate(Facade::AppGameManager());  // the framework's persistent manager object
    EXPECT_EQ(probe, Lines{"Network.Unload"});
    EXPECT_EQ(ScriptHost::Current(), nullptr);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LuaWindowFixture.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventParam.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UILuaComponent.h"
#include "ui/framework/UINodeSingleton.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

std::string Script(const std::string& name) {
    const fs::path path = fs::path(__FILE__).parent_path().parent_path() / "lua" / "ui" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real Lua host with the bridge; the page modules of tests/lua/ui are what `require` finds.
class UILuaWindowTest : public ::testing::Test {
protected:
    UILuaWindowTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UIGoTable::luaState = nullptr;
        UiScriptBridge::Bind();
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        Run(Script("Window.lua"), "Window.lua");
        for (const char* module : {"Ctrl/ui_bagCtrl", "View/ui_bagView", "Ctrl/ui_thinCtrl", "View/ui_thinView"}) {
            Run(std::string("package.preload['") + module + "'] = function() " + Script(std::string(module) + ".lua") +
                    "\nend",
                module);
        }
    }
    ~UILuaWindowTest() override {
        UIGoTable::luaState = nullptr;
        SingletonState::ResetAll();
    }
    void Run(const std::string& chunk, const std::string& name = "=test") {
        auto r = host->State()->DoString(chunk, name);
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }
    // The call log since the last read.
    Lines Log() {
        auto r = host->State()->DoString("local t = windowLog; windowLog = {}; return table.concat(t, '\\n')");
        Lines lines;
        if (!r.Ok() || r.values.empty()) return {"<" + r.error + ">"};
        std::stringstream in{std::string(r.values[0].AsString())};
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A window object as the pool hands it out: a copy's name, woken when activated. With a node
    // table the scripts get the table in Awake.
    UILuaComponent* Window(const char* name, bool nodeTable, std::shared_ptr<EventParam> param = nullptr) {
        return TestWindows::MakeLuaWindow(name, nodeTable, std::move(param));
    }
    // Notes the completion of a close in the scripts' log, so its place among the hooks shows.
    XUIBaseWindow::Completion NoteCompletion() {
        return [this] { Run("windowLog[#windowLog + 1] = 'completion'"); };
    }

    Engine::LogCapture quiet;
    Engine::TestWorld world;
    LuaManager* host = nullptr;
};

}  // namespace

TEST_F(UILuaWindowTest, EveryOperationCallsTheViewThenTheControllerUntilAClosedWindowIsGone) {
    UILuaComponent* w = Window("ui_bag(Clone)", true, std::make_shared<EventParam>());
    EXPECT_EQ(w->m_luaPageCtrl, "ui_bagCtrl");
    EXPECT_EQ(w->m_luaPageView, "ui_bagView");
    EXPECT_EQ(Log(), (Lines{"require Ctrl/ui_bagCtrl", "require View/ui_bagView", "View.Awake table",
                            "Ctrl.Awake table", "View.OnEnable window ui_bag(Clone)",
                            "Ctrl.OnEnable window ui_bag(Clone)"}));
    world.Tick();
    // With a parameter record the controller alone receives it, before the start.
    EXPECT_EQ(Log(), (Lines{"Ctrl.SetParamData userdata", "View.Start window ui_bag(Clone)",
                            "Ctrl.Start window ui_bag(Clone)", "View.OnUpdate 0.0167", "Ctrl.OnUpdate 0.0167",
                            "View.OnPerSecondTick window ui_bag(Clone)", "Ctrl.OnPerSecondTick window ui_bag(Clone)"}));
    world.Tick(0.5f);
    world.Tick(0.5f);
    EXPECT_EQ(Log(), (Lines{"View.OnUpdate 0.5000", "Ctrl.OnUpdate 0.5000", "View.OnUpdate 0.5000",
                            "Ctrl.OnUpdate 0.5000", "View.OnPerSecondTick window ui_bag(Clone)",
                            "Ctrl.OnPerSecondTick window ui_bag(Clone)"}));
    w->ShowWindow(nullptr);
    w->RefreshImpl();
    EXPECT_EQ(Log(), (Lines{"View.OnRefreshImpl window ui_bag(Clone)", "Ctrl.OnRefreshImpl window ui_bag(Clone)"}));

    // The controller lets the close finish from its OnCloseIng: it does at the end of the frame.
    const Engine::Handle<GameObject> object(w->gameObject());
    w->CloseWindow(NoteCompletion());
    EXPECT_EQ(Log(), (Lines{"View.OnCloseIng userdata", "Ctrl.OnCloseIng userdata"}));
    EXPECT_TRUE(w->isShown);
    EXPECT_TRUE(w->enabled());
    world.Tick(0.25f);
    EXPECT_EQ(Log(), (Lines{"View.OnUpdate 0.2500", "Ctrl.OnUpdate 0.2500", "View.OnDisable window ui_bag(Clone)",
                            "Ctrl.OnDisable window ui_bag(Clone)", "completion",
                            "View.OnDestroyImpl window ui_bag(Clone)", "Ctrl.OnDestroyImpl window ui_bag(Clone)"}));
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(UILuaWindowTest, WithoutTableOrParametersTheWindowItselfIsPassedAndBothModulesReload) {
    Window("ui_bag", false);
    Window("ui_bag(Clone)(Clone)", false);
    EXPECT_EQ(Eval("loads"), "4");  // both modules loaded anew for each window
    world.Tick();
    const Lines log = Log();
    const Lines first(log.begin() + 2, log.begin() + 6);
    EXPECT_EQ(first, (Lines{"View.Awake window ui_bag", "Ctrl.Awake window ui_bag", "View.OnEnable window ui_bag",
                            "Ctrl.OnEnable window ui_bag"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "require Ctrl/ui_bagCtrl"), 2);  // every "(Clone)" goes
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ctrl.SetParamData userdata"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "View.Start window ui_bag"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ctrl.Start window ui_bag(Clone)(Clone)"), 1);
}

// The hooks are looked up at every call: a function the module replaces between frames is the one
// called, and once another window loads the modules anew the first window calls into the new tables.
TEST_F(UILuaWindowTest, HooksCallAReplacedFunctionAndTheTablesOfModulesLoadedAgain) {
    Window("ui_bag", false);
    world.Tick();
    Log();
    Run("ui_bagView.OnUpdate = function(dt) windowLog[#windowLog + 1] = 'replaced OnUpdate' end");
    world.Tick(0.25f);
    Lines log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(Lines(log.begin(), log.begin() + 2), (Lines{"replaced OnUpdate", "Ctrl.OnUpdate 0.2500"}));

    Window("ui_bag", false);
    world.Tick(0.25f);
    log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "replaced OnUpdate"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "View.OnUpdate 0.2500"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ctrl.OnUpdate 0.2500"), 2);
}

TEST_F(UILuaWindowTest, AHiddenWindowClosesOnceWhenTheScriptsRunTheAgentLater) {
    Run("closeMode = 'hold'");
    UILuaComponent* w = Window("ui_bag", false);
    world.Tick();
    w->HideWindow(nullptr);
    Log();
    const Engine::Handle<GameObject> object(w->gameObject());
    w->CloseWindow(NoteCompletion());
    world.Frames(120);  // no time limit: the window waits for the scripts
    EXPECT_EQ(Log(), (Lines{"View.OnCloseIng userdata", "Ctrl.OnCloseIng userdata"}));
    ASSERT_NE(object.Get(), nullptr);
    Run("heldAgent:Call(); heldAgent:Call()");
    world.Tick();
    EXPECT_EQ(Log(), (Lines{"completion", "View.OnDestroyImpl window ui_bag", "Ctrl.OnDestroyImpl window ui_bag"}));
    EXPECT_EQ(object.Get(), nullptr);
    // The agent of a window that is gone reads as destroyed.
    auto r = host->State()->DoString("heldAgent:Call()");
    EXPECT_FALSE(r.Ok());
    world.Tick();
    EXPECT_TRUE(Log().empty());
}

TEST_F(UILuaWindowTest, MissingHooksAreLoggedOncePerModuleAndAViewErrorStopsTheOperation) {
    Window("ui_thin", false);
    Window("ui_thin", false);
    world.Frames(3);
    size_t updates = 0, ticks = 0;
    for (const auto& e : quiet.entries()) {
        if (e.message.find("'ui_thinView.OnUpdate'") != std::string::npos) ++updates;
        if (e.message.find("'ui_thinCtrl.OnPerSecondTick'") != std::string::npos) ++ticks;
    }
    EXPECT_EQ(updates, 1u);
    EXPECT_EQ(ticks, 1u);
    const Lines awake = {"require Ctrl/ui_thinCtrl", "require View/ui_thinView", "thinView.Awake", "thinCtrl.Awake"};
    Lines twice = awake;
    twice.insert(twice.end(), awake.begin(), awake.end());
    EXPECT_EQ(Log(), twice);

    Run("thinFails = true");
    quiet.Clear();
    Window("ui_thin", false);
    EXPECT_EQ(Log(), (Lines{"require Ctrl/ui_thinCtrl", "require View/ui_thinView", "thinView.Awake"}));
    EXPECT_TRUE(quiet.Contains(LogLevel::Error, "view awake fails"));
}

TEST_F(UILuaWindowTest, AFrameHookErrorOrMissNamesItsModuleAndStopsOnlyAfterAViewError) {
    struct Case {
        const char* name;
        const char* change;  // run on the window's modules before the frame
        Lines calls;         // the frame's calls in the scripts' log
        const char* logged;  // a line of the engine log naming the hook
    };
    const Case cases[] = {
        {"the controller raises", "ui_bagCtrl.OnUpdate = function() error('ctrl fails') end",
         {"View.OnUpdate 0.2500"}, "Lua error in ui_bagCtrl.OnUpdate"},
        {"the view raises", "ui_bagView.OnUpdate = function() error('view fails') end", {},
         "Lua error in ui_bagView.OnUpdate"},
        {"the view has none", "ui_bagView.OnUpdate = nil", {"Ctrl.OnUpdate 0.2500"}, "'ui_bagView.OnUpdate'"},
        {"the controller has none", "ui_bagCtrl.OnUpdate = nil", {"View.OnUpdate 0.2500"}, "'ui_bagCtrl.OnUpdate'"},
        {"the view's comes from its metatable",
         "local f = ui_bagView.OnUpdate; ui_bagView.OnUpdate = nil; setmetatable(ui_bagView, {__index = {OnUpdate = "
         "function(dt) windowLog[#windowLog + 1] = 'inherited OnUpdate' end}})",
         {"inherited OnUpdate", "Ctrl.OnUpdate 0.2500"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window of modules loaded again: every case starts from the modules' own hooks.
        UILuaComponent* w = Window("ui_bag", false);
        world.Tick();
        Run(c.change);
        Log();
        quiet.Clear();
        world.Tick(0.25f);
        Lines frame;
        for (const std::string& line : Log())
            if (line.find("OnUpdate") != std::string::npos) frame.push_back(line);
        EXPECT_EQ(frame, c.calls);
        bool named = c.logged == nullptr;
        for (const auto& e : quiet.entries()) named = named || e.message.find(c.logged) != std::string::npos;
        EXPECT_TRUE(named) << c.logged;
        world.Tick(0.25f);  // the same again a frame later, the held hooks now in place
        frame.clear();
        for (const std::string& line : Log())
            if (line.find("OnUpdate") != std::string::npos) frame.push_back(line);
        EXPECT_EQ(frame, c.calls);
        GameObject::Destroy(w->gameObject());
        world.Tick();
    }
}

// A window's two held hooks go through one caller made for the arguments' count: calls of the same
// pair with other counts pass exactly their own arguments, and an error still names its hook.
TEST_F(UILuaWindowTest, HeldHookPairsPassEachCallsOwnArguments) {
    Run("local function note(name) return function(...) local n = select('#', ...)\n"
        "  local a, b = ...\n"
        "  if a == 'fail' then error(name .. ' fails') end\n"
        "  windowLog[#windowLog + 1] = name .. ' ' .. n .. ' ' .. tostring(a) .. ' ' .. tostring(b) end end\n"
        "pairView = {H = note('view')}; pairCtrl = {H = note('ctrl')}");
    const UiScriptPath view = UiScript::MakePath("pairView.H"), ctrl = UiScript::MakePath("pairCtrl.H");
    struct Case {
        std::vector<UiValue> args;
        std::array<UiCallStatus, 2> status;
        Lines calls;
    };
    const Case cases[] = {
        {{1.0}, {UiCallStatus::Ok, UiCallStatus::Ok}, {"view 1 1 nil", "ctrl 1 1 nil"}},
        {{1.0, true}, {UiCallStatus::Ok, UiCallStatus::Ok}, {"view 2 1 true", "ctrl 2 1 true"}},
        {{}, {UiCallStatus::Ok, UiCallStatus::Ok}, {"view 0 nil nil", "ctrl 0 nil nil"}},
        {{2.0}, {UiCallStatus::Ok, UiCallStatus::Ok}, {"view 1 2 nil", "ctrl 1 2 nil"}},
        {{std::string("fail")}, {UiCallStatus::Error, UiCallStatus::Missing}, {}},
    };
    for (const Case& c : cases) {
        for (int turn = 0; turn < 2; ++turn) {  // the caller made, then held
            SCOPED_TRACE(testing::Message() << c.args.size() << " arguments, turn " << turn);
            quiet.Clear();
            EXPECT_EQ(UiScript::CallPaths(view, ctrl, c.args), c.status);
            EXPECT_EQ(Log(), c.calls);
            if (c.status[0] == UiCallStatus::Error) {
                EXPECT_TRUE(quiet.Contains(LogLevel::Error, "pairView.H"));
            }
        }
    }
    Run("pairView.H = function(...) end; pairCtrl.H = function(a) error('ctrl fails') end");
    EXPECT_EQ(UiScript::CallPaths(view, ctrl, std::vector<UiValue>{1.0}),
              (std::array<UiCallStatus, 2>{UiCallStatus::Ok, UiCallStatus::Error}));
    EXPECT_TRUE(quiet.Contains(LogLevel::Error, "pairCtrl.H"));
}

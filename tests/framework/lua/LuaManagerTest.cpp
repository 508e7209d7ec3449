/*
 * Drives the Lua script host from start-up through calls, frames and restart, using scripts copied
 * from a fixture folder. The fixture puts the shared switches, folders and manager bindings into a
 * known state. A test may then change the mode switches or lay out script folders and bundles,
 * after which StartUp() creates the host with its state, and InitStart() runs Main. Results are
 * read back by evaluating Lua expressions in that state or through UtilLua calls, and failures
 * through the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/BundlePacker.h"
#include "framework/lua/ScriptBundles.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "framework/assets/AppConst.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LuaConst.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/lua/LuaAssetBundleInfo.h"
#include "framework/lua/LuaHelper.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"

using namespace Corvane;
namespace fs = std::filesystem;

namespace {

// Three parent steps lead from this source file up to tests, so the result is tests/lua/host.
fs::path HostScripts() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "lua" / "host";
}

using TestScripts::PackScripts;

// Stand for the download and network managers of later libraries.
struct ProbeDownloadManager : Manager {};
struct ProbeNetworkManager : Manager {};

class LuaManagerTest : public ::testing::Test {
protected:
    // Prepares everything but creates no manager: tests still change the mode switches and lay out
    // script files after this, and those have to be in place when StartUp() creates the host.
    LuaManagerTest() {
        Facade::ResetRegistry();
        // Kept before the next two lines overwrite them. The switches are static and would
        // otherwise carry this fixture's values into later tests.
        saved = {AppConstLua::DebugMode, AppConstLua::LuaBundleMode};
        AppConstLua::DebugMode = true;
        AppConstLua::LuaBundleMode = false;
        SingletonState::ResetAll();
        // The project's scripts where debug mode looks for them.
        fs::create_directories(AppConstLua::ProjectLuaRoot());
        // The recursive option is needed because the scripts sit in subfolders such as Common,
        // Logic and Game; a plain copy would take only the top-level files.
        fs::copy(HostScripts(), AppConstLua::ProjectLuaRoot(), fs::copy_options::recursive);
        // A device build: the data folder is apart from the package (the test world's folders).
        savedCompileType = Asset::AppConst::CompileType;
        Asset::AppConst::CompileType = Asset::CompileConditions::Android;
        // Both folders are read after CompileType is switched, so the strings hold the device
        // layout that the host will use.
        dataFolder = Asset::AppConst::DataPath();
        packageFolder = Asset::AppConst::streamingAssetsPath();
        LuaManager::BindStartUp();
        SoundManager::BindStartUp();
        // The download queue and the game manager come from a later library; nothing of them is
        // needed here.
        StartUpCommand::BindManager(ManagerName::Thread, [](Facade&, std::string_view) {});
        // Binding by type gives start-up a real manager to register, which the LuaHelper tests
        // look up later. The empty functions above and below only fill their names.
        StartUpCommand::BindManager<ProbeNetworkManager>(ManagerName::Network);
        StartUpCommand::BindManager(ManagerName::Game, [](Facade&, std::string_view) {});
        StartUpCommand::BindManager<ProbeDownloadManager>(ManagerName::Download);
    }
    // Puts back the static settings by hand. The body runs before the members are destroyed, so
    // the saved values are still there.
    ~LuaManagerTest() override {
        AppConstLua::DebugMode = saved.first;
        AppConstLua::LuaBundleMode = saved.second;
        Asset::AppConst::CompileType = savedCompileType;
    }
    // Runs the bound start-up steps and returns the host they registered. The host has its Lua
    // state by now but has not run Main; that waits for InitStart().
    LuaManager* StartUp() {
        facade.StartUp();
        return facade.GetManager<LuaManager>(ManagerName::Lua);
    }
    std::string Global(LuaManager* host, const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.values.empty() ? "<none>" : std::string(r.values[0].AsString());
    }

    // Declared first, so it is built before the other members and before the constructor body asks
    // for folders, and is destroyed last.
    Engine::TestWorld world;
    Engine::LogCapture log;
    AppFacade& facade = AppFacade::Instance();
    // DebugMode first, LuaBundleMode second; the destructor relies on this order.
    std::pair<bool, bool> saved;
    std::string dataFolder, packageFolder;
    Asset::CompileConditions savedCompileType{};
};

TEST_F(LuaManagerTest, CreationBuildsTheStateWithItsModulesAndStartRunsMain) {
    LuaManager* host = StartUp();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->State(), nullptr);
    EXPECT_FALSE(host->IsStarted());
    // The modules are there before any script runs.
    EXPECT_EQ(Global(host,
                     "type(package.loaded['cjson']) .. type(package.loaded['cjson.safe']) .. type(pb) .. "
                     "type(lpeg) .. type(bit) .. type(package.loaded['socket.core'])"),
              "tabletabletabletabletabletable");
    // CallBack and Engine.GameObject are the host's own bindings, as opposed to the library
    // modules checked above.
    EXPECT_EQ(Global(host, "type(CallBack) .. type(Engine.GameObject)"), "tabletable");
    EXPECT_EQ(ScriptHost::Current(), host);
    // No native code and no programs for the scripts, before the start and after it.
    const std::string sandbox =
        "#package.loaders .. package.path .. package.cpath .. type(package.loadlib) .. type(os.execute) .. "
        "type(io.popen)";
    // The two loaders give "2", both search paths are empty and add nothing, and each of the three
    // absent functions gives "nil".
    EXPECT_EQ(Global(host, sandbox), "2nilnilnil");

    host->InitStart();
    EXPECT_TRUE(host->IsStarted());
    EXPECT_EQ(Global(host, sandbox), "2nilnilnil");
    // Two counters joined as text: the main file ran once and Main was called once, so "1" and "1"
    // read "11".
    EXPECT_EQ(Global(host, "MainFileRuns") + Global(host, "MainCalls"), "11");
    for (const char* check : {"cjson", "safe", "safeRoundTrip", "lpeg", "clock", "bit", "pb", "noFfi"}) {
        EXPECT_EQ(Global(host, std::string("ModuleChecks.") + check), "true") << check;
    }
    // Debug mode: the three project folders, in order, and no bundle.
    const auto& paths = host->Loader()->SearchPaths();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], Engine::Application::dataPath() + "/Script/LuaScripts");
    EXPECT_EQ(paths[1], Engine::Application::dataPath() + "/Corvane/Lua");
    EXPECT_EQ(paths[2], Engine::Application::dataPath() + "/Corvane/Binding/Lua");
    EXPECT_EQ(host->Loader()->BundleCount(), 0u);
}

TEST_F(LuaManagerTest, OutsideDebugModeScriptsComeFromTheDataFolder) {
    AppConstLua::DebugMode = false;
    // The copy creates only its last folder, so the data folder itself has to exist first.
    fs::create_directories(dataFolder);
    fs::copy(HostScripts(), fs::path(dataFolder) / "lua", fs::copy_options::recursive);
    LuaManager* host = StartUp();
    host->InitStart();
    // The data folder's text ends in its separator, so adding "lua" names the same folder the
    // scripts were copied to.
    EXPECT_EQ(host->Loader()->SearchPaths(), std::vector<std::string>{dataFolder + "lua"});
    EXPECT_EQ(Global(host, "MainCalls"), "1");
}

TEST_F(LuaManagerTest, ScriptBundlesComeFromTheDataFolderFirstThenThePackage) {
    AppConstLua::DebugMode = false;
    AppConstLua::LuaBundleMode = true;
    fs::path data = fs::path(dataFolder) / "lua", package = fs::path(packageFolder) / "lua";
    // PackScripts skips subfolders, so this bundle holds only the top-level scripts and each
    // subfolder needs a bundle of its own.
    PackScripts(HostScripts(), data / "lua.orbix3d");
    PackScripts(HostScripts() / "Common", data / "lua_common.orbix3d");
    PackScripts(HostScripts() / "Logic", package / "lua_logic.orbix3d");
    PackScripts(HostScripts() / "Game", package / "lua_game.orbix3d");
    PackScripts(HostScripts() / "Logic", package / "lua_common.orbix3d");  // shadowed by the data folder
    { std::ofstream(data / "lua_table.orbix3d") << "not a bundle"; }       // malformed: not registered

    LuaManager* host = StartUp();
    ASSERT_TRUE(host->Loader()->beZip);
    host->InitStart();
    // Four names are registered: lua and lua_common from the data folder, lua_logic and lua_game
    // from the package. The package's second lua_common adds nothing, and neither does the
    // malformed lua_table.
    EXPECT_EQ(host->Loader()->BundleCount(), 4u);
    EXPECT_NE(host->Loader()->FindBundle("lua_logic"), nullptr);
    EXPECT_EQ(host->Loader()->FindBundle("lua_table"), nullptr);
    EXPECT_EQ(Global(host, "MainCalls"), "1");
    EXPECT_EQ(Global(host, "ModuleChecks.cjson"), "true");  // from the data folder's lua_common
    // The folder part of the path picks the bundle and the rest picks the entry: Logic/Network is
    // the entry Network in lua_logic, which exists only in the package.
    EXPECT_TRUE(host->DoFile("Logic/Network").Ok());
    EXPECT_TRUE(host->CallFunction("Network.Start").Ok());
    EXPECT_EQ(Global(host, "NetworkStarted"), "true");
    // A module whose bundle is absent fails in Lua.
    EXPECT_EQ(host->DoFile("Model/Hero").status, Engine::LuaCallStatus::Missing);
}

TEST_F(LuaManagerTest, ABundleNameThatLeavesTheScriptFolderIsRefused) {
    LuaManager* host = StartUp();
    host->Loader()->AddBundle("lua/../secret.orbix3d");
    host->Loader()->AddBundle("LUA/Lua_Missing.orbix3d");  // absent: nothing registered, nothing logged
    EXPECT_EQ(host->Loader()->BundleCount(), 0u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "refused script bundle name"));
    // One error for two calls: the refused name is logged, while the absent bundle stays silent.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

TEST_F(LuaManagerTest, CallsByPathAndTheScriptHostBoundary) {
    LuaManager* host = StartUp();
    host->InitStart();
    ASSERT_TRUE(host->DoFile("Game/XGame").Ok());

    // A call by a path whose module table does not exist calls nothing and answers null.
    EXPECT_EQ(host->CallFunction("NoModule.OnInitOK", true).status, Engine::LuaCallStatus::Missing);
    // The same missing module seen through UtilLua, which turns the Missing status into an empty
    // optional.
    EXPECT_FALSE(UtilLua::CallMethod("NoModule", "OnInitOK", {}).has_value());

    const ScriptValue args[] = {true};
    auto results = UtilLua::CallMethod("XGame.OnInitOK", args);
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(std::get<std::string>((*results)[0]), "ok");
    // Lua numbers come back as double, so the variant has to be read as double even for a whole
    // number.
    EXPECT_EQ(std::get<double>((*results)[1]), 42);
    const ScriptValue big[] = {int64_t(1) << 40};
    EXPECT_TRUE(UtilLua::CallMethod("Calls.Nothing", big) == std::nullopt);

    // Integers cross exactly up to 2^53; a call with a larger one is refused and calls nothing.
    ASSERT_TRUE(host->State()->DoString("function Echo(...) EchoCalls = (EchoCalls or 0) + 1 return ... end").Ok());
    // A double has 53 bits of precision, so 2^53 is 9007199254740992 and still exact, while 2^53 +
    // 1 would round back to it. Both signs of the limit are tried.
    const ScriptValue limit[] = {int64_t(1) << 53, -(int64_t(1) << 53)};
    auto echoed = UtilLua::CallMethod("Echo", limit);
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ(*echoed, (ScriptValues{9007199254740992.0, -9007199254740992.0}));
    // One step past the limit on each side, and the largest 64-bit value.
    for (int64_t beyond : {(int64_t(1) << 53) + 1, -(int64_t(1) << 53) - 1, INT64_MAX}) {
        log.Clear();
        // A valid string goes first, so the log has to name the second argument; positions count
        // from 1.
        const ScriptValue args[] = {std::string("x"), beyond};
        EXPECT_FALSE(UtilLua::CallMethod("Echo", args).has_value());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "integer argument 2 (" + std::to_string(beyond) + ") is beyond 2^53"));
    }
    // Only the call at the limit reached Echo. A refused call that still ran the function would
    // have raised this count.
    EXPECT_EQ(Global(host, "EchoCalls"), "1");

    // Objects cross by the pusher their kind's library binds; an unbound kind arrives as nil.
    LuaManager::BindObjectKind(7,
                               [](lua_State* L, uint64_t id) { lua_pushfstring(L, "object %d", int(id)); });
    ASSERT_TRUE(host->State()->DoString("function Describe(o) return tostring(o) end").Ok());
    const ScriptValue bound[] = {ScriptObject{7, 42}};
    // Kind 7 selects the pusher and the id 42 is handed to it, which makes "object 42".
    EXPECT_EQ(std::get<std::string>(UtilLua::CallMethod("Describe", bound)->at(0)), "object 42");
    const ScriptValue unbound[] = {ScriptObject{8, 1}};
    // Unlike an integer that is too large, an unbound object does not stop the call: Describe runs
    // and receives nil.
    EXPECT_EQ(std::get<std::string>(UtilLua::CallMethod("Describe", unbound)->at(0)), "nil");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no binding for object kind 8"));

    // An error inside the script is logged with its traceback and answers null; the state goes on.
    log.Clear();
    EXPECT_FALSE(UtilLua::CallMethod("XGame.Fail", {}).has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "XGame failed on purpose"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "stack traceback"));
    // Repeats the call that worked earlier, to prove that the failed one left the state usable.
    EXPECT_TRUE(UtilLua::CallMethod("XGame.OnInitOK", args).has_value());

    // A C++ exception in a bound function is reported the same way and leaves the state usable.
    Engine::PushFunction(host->State()->L(), "Explode",
                         []() -> int { throw std::runtime_error("native failure"); });
    // Takes the pushed function off the stack again and gives it the global name that CallMethod
    // looks up.
    lua_setglobal(host->State()->L(), "Explode");
    log.Clear();
    // The exception must be caught at the binding and turned into a Lua error; none may escape to
    // this line.
    EXPECT_FALSE(UtilLua::CallMethod("Explode", {}).has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "C++ exception: Explode: native failure"));
    EXPECT_TRUE(UtilLua::CallMethod("XGame.OnInitOK", args).has_value());
}

TEST_F(LuaManagerTest, TheLooperGivesTheScriptsTheirFrames) {
    LuaManager* host = StartUp();
    host->InitStart();
    ASSERT_TRUE(host->DoFile("Game/XGame").Ok());
    world.Frames(3);
    EXPECT_EQ(Global(host, "Frames"), "3");
    // The count goes from 3 to 5 over the next two frames. Had the old looper stayed beside the
    // new one, it would have reached 7.
    host->InitStart();  // a second start replaces the looper: still one update per frame
    world.Frames(2);
    EXPECT_EQ(Global(host, "Frames"), "5");
    EXPECT_EQ(Facade::AppGameManager()->GetComponents<Engine::LuaLooper>().size(), 1u);
}

TEST_F(LuaManagerTest, ARestartRunsMainAgainInAFreshStateAndRefusesOldReferences) {
    LuaManager* first = StartUp();
    first->InitStart();
    // Taken from the first state and held across the restart, to see what a reference does once
    // its state is gone.
    Engine::LuaFunction held = first->State()->GetFunction("Main");
    // A component that asks for the host before the restart; its next answer has to be the new
    // host, not the one it got here.
    auto* user = Facade::AppGameManager()->AddComponent<View>();
    EXPECT_EQ(user->LuaManager(), first);

    LuaManager::Restart();
    LuaManager* second = facade.GetManager<LuaManager>(ManagerName::Lua);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(user->LuaManager(), second);
    EXPECT_EQ(ScriptHost::Current(), second);
    EXPECT_FALSE(second->IsStarted());
    second->InitStart();
    EXPECT_EQ(Global(second, "MainFileRuns") + Global(second, "MainCalls"), "11");  // a fresh state

    log.Clear();
    // A reference into the closed state answers Refused and logs an error instead of running Main.
    EXPECT_EQ(held.Call().status, Engine::LuaCallStatus::Refused);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "refused"));
    world.Tick();  // the old host is destroyed at the end of the frame; the new one stays registered
    EXPECT_EQ(facade.GetManager<LuaManager>(ManagerName::Lua), second);
    EXPECT_EQ(ScriptHost::Current(), second);
}

// StartUp() without InitStart() leaves the host unstarted, and in that condition a restart keeps
// the same host and its state.
TEST_F(LuaManagerTest, ARestartBeforeTheFirstStartDoesNothing) {
    LuaManager* host = StartUp();
    LuaManager::Restart();
    EXPECT_EQ(facade.GetManager<LuaManager>(ManagerName::Lua), host);
    EXPECT_NE(host->State(), nullptr);
}

TEST_F(LuaManagerTest, LuaHelperReachesManagersAndDisposesInOrder) {
    StartUp();
    ASSERT_NE(LuaHelper::GetNetManager<ProbeNetworkManager>(), nullptr);
    EXPECT_EQ(LuaHelper::GetNetManager<ProbeNetworkManager>(),
              facade.GetManager<ProbeNetworkManager>(ManagerName::Network));
    EXPECT_NE(LuaHelper::GetSoundManager(), nullptr);
    EXPECT_NE(LuaHelper::GetDownloadManager<ProbeDownloadManager>(), nullptr);
    std::string order;
    LuaHelper::disposeBattleManager = [&] { order += "B"; };
    LuaHelper::disposeRoleManager = [&] { order += "R"; };
    LuaHelper::disposeDropManager = [&] { order += "D"; };
    LuaHelper::Dispose();
    // The hooks were assigned as B, R, D but ran as B, D, R, so Dispose() fixes the order itself.
    EXPECT_EQ(order, "BDR");
    // The hooks are static and capture the local string by reference, so they have to be cleared
    // before this test returns.
    LuaHelper::disposeBattleManager = nullptr;
    LuaHelper::disposeDropManager = nullptr;
    LuaHelper::disposeRoleManager = nullptr;
    LuaHelper::Dispose();  // unbound hooks are skipped
    Facade::ResetRegistry();
    EXPECT_EQ(LuaHelper::GetNetManager<ProbeNetworkManager>(), nullptr);
}

TEST_F(LuaManagerTest, LuaHelperFindsBoundClassesByNameInTheCurrentState) {
    EXPECT_EQ(LuaHelper::GetType("Engine.GameObject"), nullptr);  // no host yet
    LuaManager* host = StartUp();
    const Engine::ClassInfo* type = LuaHelper::GetType("Engine.GameObject");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "Engine.GameObject");
    EXPECT_EQ(LuaHelper::GetType("Engine.NoSuchClass"), nullptr);
    EXPECT_EQ(LuaHelper::GetType("Engine"), nullptr);  // a namespace table is not a class
    // Closing the host ends the lookup too, since the class is found through the current state.
    host->Close();
    EXPECT_EQ(LuaHelper::GetType("Engine.GameObject"), nullptr);

    // The script-side bundle record starts unreferenced and keeps its bundle open.
    auto bundle = Engine::AssetBundle::LoadFromMemory(
        Engine::BundleFormat::Write({{Engine::AssetKind::Text, "a", {'x'}}}), "memory");
    ASSERT_NE(bundle, nullptr);
    LuaAssetBundleInfo info(bundle);
    EXPECT_EQ(info.m_AssetBundle, bundle);
    EXPECT_EQ(info.m_ReferencedCount, 0);
}

TEST_F(LuaManagerTest, HelperCallbacksPassTheirDataAndLog) {
    LuaManager* host = StartUp();
    ASSERT_TRUE(host->State()->DoString("function Got(s) Received = s end").Ok());
    Engine::LuaFunction got = host->State()->GetFunction("Got");
    LuaHelper::OnJsonCallFunc("{\"a\":1}", got);
    // The text {"a":1} has 7 characters. The log's own spelling is matched as it stands.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "OnJsonCallback data:>>{\"a\":1} lenght:>>7"));
    EXPECT_EQ(Global(host, "Received"), "{\"a\":1}");
    // The length is given because the second byte is zero; a plain C string would end after the
    // first byte.
    LuaHelper::OnCallLuaFunc(std::string_view("\x01\x00\x02", 3), got);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "OnCallLuaFunc length:>>3"));
    // The length operator counts all 3 bytes, so the zero byte arrived in Lua as data.
    EXPECT_EQ(Global(host, "#Received"), "3");
}

}  // namespace

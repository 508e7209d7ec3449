#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ConfigSetGenerator.h"
#include "engine/assets/BundleFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/config/ConfigManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/LocalSave.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "engine/core/Screen.h"
#include "framework/core/Util.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/startup/GameCore.h"
#include "framework/startup/GameManagerMain.h"
#include "framework/startup/Launch.h"
#include "framework/startup/Main.h"
#include "framework/startup/MemoryConfigTables.h"
#include "framework/startup/StartUpFixture.h"
#include "framework/startup/StartUpWiring.h"
#include "net/NetworkManager.h"

using namespace Corvane;
using Strings = std::vector<std::string>;

namespace {

using MemorySource = StartUpTest::MemoryConfigTables;

class StartUpChainTest : public StartUpTest::StartUpTestBase {
protected:
    StartUpChainTest() {
        StartUpServices::Bind(&scene);
        LocalSave::DeleteKey("Language");
    }
    ~StartUpChainTest() override {
        // Bundles opened by a test belong to a static store, so they are disposed of and the
        // editor's resource mode is put back for the next test.
        if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
    }
    // A launch component with its settings set before it wakes.
    template <class Setup>
    Launch* MakeLaunch(Setup setup) {
        Engine::GameObject* go = Engine::GameObject::Create("Launch");
        // On an active object the component would wake inside AddComponent, before setup has
        // changed its settings.
        go->SetActive(false);
        Launch* launch = go->AddComponent<Launch>();
        setup(*launch);
        go->SetActive(true);
        return launch;
    }
    // The names of the objects under "Singleton", in creation order.
    static Strings SingletonChildren() {
        Strings names;
        Engine::GameObject* root = Engine::GameObject::Find("Singleton");
        if (root == nullptr) return names;
        for (Engine::Transform* child : root->transform()->children()) names.push_back(child->gameObject()->name());
        return names;
    }
};

// Later libraries' singletons, made as objects under "Singleton" so that the order of every
// registration shows in one list.
class ObjectGameServices : public IGameServices {
public:
    // Creates the object only if no child has that name yet, so registering twice does not change
    // the list.
    void RegisterSingleton(std::string_view name) override {
        Engine::GameObject* root = Engine::GameObject::Find("Singleton");
        if (root == nullptr) root = Engine::GameObject::Create("Singleton");
        if (root->transform()->Find(name) == nullptr) Engine::GameObject::Create(std::string(name), root->transform());
    }
    void ChangeUIRoot(std::string_view) override {}
};

// The event handlers are bound as template arguments and cannot capture anything, so the codes go
// into a global.
std::vector<int32_t> g_codes;
// any_cast throws if the event carries another type than int32_t, which makes a changed payload
// show up at once.
void NoteCode(const std::any& code) { g_codes.push_back(std::any_cast<int32_t>(code)); }
void NoteInitLua(const std::any&) { StartUpTest::g_calls->push_back("INIT_LUA"); }

}  // namespace

TEST_F(StartUpChainTest, SettingsAreCopiedAndTheLanguageRuleApplied) {
    struct Case {
        bool debug, useCache;
        const char* stored;  // null: nothing stored
        int32_t wantLangType, wantTemp;
    };
    // LangType is the entered language, 2, in all rows. TempLanguageType takes the stored one only
    // if the cache counts and the text is a number: with debug off, cache off and "3" stored, the
    // cache is forced on and the result is 3.
    const Case cases[] = {
        {false, true, "3", 2, 3},
        {false, false, "3", 2, 3},    // outside debug the cache is forced on
        {true, false, "3", 2, 2},     // debug with the cache off: the entered language for both
        {true, true, "3", 2, 3},
        {true, true, nullptr, 2, 2},
        {false, true, "three", 2, 2},  // a stored value that is not a number counts as absent
        {true, true, "", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "debug " << c.debug << " cache " << c.useCache << " stored "
                                        << (c.stored ? c.stored : "(none)"));
        LocalSave::DeleteKey("Language");
        if (c.stored) LocalSave::Set("Language", c.stored);
        MakeLaunch([&](Launch& l) {
            l.debug = c.debug;
            l.useCacheLanguageType = c.useCache;
            l.languageType = 2;
        });
        EXPECT_EQ(AppConstLua::LangType, c.wantLangType);
        EXPECT_EQ(AppConstLua::TempLanguageType, c.wantTemp);
        EXPECT_EQ(bool(AppConstLua::Debug), c.debug);
        EXPECT_EQ(Engine::Log::enabled(), c.debug);
        EXPECT_EQ(LanguageManager::useCacheLanguageType, c.useCache || !c.debug);
        // Creation with debug off has switched the log off; it has to be on again for what
        // follows.
        Engine::Log::SetEnabled(true);
    }
}

TEST_F(StartUpChainTest, CreationCopiesEverySettingLogsTheDeviceAndEntersLaunch) {
    Launch* launch = MakeLaunch([](Launch& l) {
        l.runType = RunType::LocalAssetBundle;
        l.recordBattle = true;
        l.debugSkillRange = true;
        l.currVersion = "2.3.4";
        l.preVersion = "p2.3.4";
        l.langVersion = "5.0.0";
        l.Area = 7;
        l.accessSdk = false;
        l.Server = "demo";
    });
    EXPECT_EQ(Launch::Instance(), launch);
    // Running from local bundles means debug mode off and Lua bundle mode on.
    EXPECT_FALSE(AppConstLua::DebugMode);
    EXPECT_TRUE(AppConstLua::LuaBundleMode);
    EXPECT_TRUE(AppConstLua::RecordBattle);
    EXPECT_TRUE(AppConstLua::DebugSkillRange);
    EXPECT_EQ(AppConstLua::CurrVersion, "2.3.4");
    EXPECT_EQ(AppConstLua::PreVersion, "p2.3.4");
    EXPECT_EQ(AppConstLua::LangVersion, "5.0.0");
    EXPECT_EQ(AppConstLua::Area, 7);
    EXPECT_FALSE(AppConstLua::AccessSdk);
    EXPECT_EQ(AppConstLua::Server, "demo");
    EXPECT_EQ(AppConstLua::DeviceId, "test-device-id");
    EXPECT_EQ(AppConstLua::DeviceMemory, "4096");
    EXPECT_EQ(AppConstLua::DeviceOS, "Linux test");
    EXPECT_EQ(AppConstLua::DeviceModel, "TestDevice");
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    // The labels are processor name, processor count, frequency, memory, phone model, device name,
    // device type and operating system. The device name is replaced by "(hidden)".
    const Strings device = {"处理器名称:TestCPU", "存在的处理器数:8", "处理器频率（MHz）:2400", "内存（MB）:4096",
                            "手机型号:TestDevice", "设备名字:(hidden)", "设备类型:Desktop", "操作系统:Linux test"};
    // The min keeps the end iterator inside the list, so too few lines fail in the comparison and
    // do not read past the end.
    Strings got(lines.begin(), lines.begin() + std::min(lines.size(), device.size()));
    EXPECT_EQ(got, device);
    EXPECT_FALSE(Logged("test-device\n"));
    EXPECT_EQ(GameSceneManager::Instance()->Scene->Name(), "Launch");
    EXPECT_EQ(calls, (Strings{"log: begin launch..."}));
    EXPECT_EQ(launch->keys[0], "path");
}

TEST_F(StartUpChainTest, PauseAndQuitListenersAreCalledInOrderAndListedOnce) {
    ScriptHost::Register(&script);
    Launch* launch = MakeLaunch([](Launch&) {});
    // A.OnPause is added twice but called once per change, at the place of its first entry.
    for (const char* path : {"A.OnPause", "B.OnPause", "A.OnPause"}) launch->AddListenerApplicationPause(path);
    for (const char* path : {"A.OnQuit", "A.OnQuit"}) launch->AddListenerApplicationQuit(path);
    EXPECT_EQ(launch->PauseCallBack, (Strings{"A.OnPause", "B.OnPause"}));
    // Removes what the creation itself noted, so only the pause and quit calls are compared.
    calls.clear();
    world->SetPaused(true);
    world->SetPaused(false);
    // Quitting does more than call the listeners: it resets the SDK's user info and tries to send
    // the stop log, which ends in a log line here because no server record was read.
    world->RequestQuit();
    EXPECT_EQ(calls, (Strings{"lua: A.OnPause(true)", "lua: B.OnPause(true)", "lua: A.OnPause(false)",
                              "lua: B.OnPause(false)", "lua: A.OnQuit()"}));
    EXPECT_EQ(StartUpServices::StandIn().calls, (Strings{"SdkManager.ResetUserInfo"}));
    EXPECT_TRUE(Logged("launch log stop not sent: no server record"));
    launch->PostStart();
    EXPECT_TRUE(Logged("launch log start not sent: no server record"));
}

TEST_F(StartUpChainTest, StartRegistersTheCoreEntersLoginAndReadsTheServerRecord) {
    TestBundles::Folder files;
    // Two bundles are packed: the server table with the record "demo", and the atlas map. They are
    // written with the offset Util::AB_Offset, the same one the start-up expects when it opens
    // bundles.
    files.File("server", "server.lua", R"({"demo":{"LoginUrl":"http://127.0.0.1:1/login","LogSK":"k"}})")
        .File("battle_config", "spriteatlas.conf", R"({"icons":"sa_icons"})");
    files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
    // As the client program does: the network manager is bound from above the start-up.
    StartUpWiring::AddBinding(&NetworkManager::BindStartUp);
    Launch* launch = MakeLaunch([](Launch& l) {
        l.runType = RunType::LocalAssetBundle;
        l.Server = "demo";
    });
    calls.clear();
    // This one tick reads the server record and the atlas map, registers the managers and enters
    // the login state. The scene itself is built only in the next tick.
    world.Tick();  // the start hook
    ASSERT_TRUE(launch->CurrServerInfo);
    EXPECT_EQ(launch->CurrServerInfo->LoginUrl, "http://127.0.0.1:1/login");
    EXPECT_EQ(launch->CurrServerInfo->LogSK, "k");
    EXPECT_EQ(ConfigMap::Instance()->spriteAtlasConfigMap.map.at("icons"), "sa_icons");
    // The bundles are gone from the store after reading, while the values taken from them remain.
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("server"), nullptr);  // released
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("battle_config"), nullptr);
    EXPECT_TRUE(GameCore::Instance() != nullptr);
    for (std::string_view name : {ManagerName::Lua, ManagerName::Sound, ManagerName::Timer, ManagerName::Network,
                                  ManagerName::Thread, ManagerName::Game, ManagerName::Download})
        EXPECT_TRUE(AppFacade::Instance().GetManager<Engine::Component>(name) != nullptr) << name;
    EXPECT_EQ(GameSceneManager::Instance()->Scene->Name(), "Login");
    world.Tick();
    // The network manager's start line, then the login scene.
    EXPECT_EQ(calls, (Strings{"log: NetworkManager start:2026-01-01 12:00:00:000", "log: enter the login...",
                              "scene 1 built"}));
    EXPECT_FALSE(StartUpFunnel::Stopped());
}

TEST_F(StartUpChainTest, AServerTableWithoutTheRecordStopsTheChain) {
    struct Case {
        const char* name;
        const char* table;  // null: no bundle
        const char* reason;
    };
    // Each row breaks the table in another way. The reason is the beginning of the expected stop
    // text, so the part after "the field LoginUrl" is left open.
    const Case cases[] = {
        {"no record for the key", R"({"other":{}})", "server.lua: no record for the server key \"demo\""},
        {"not JSON", "{oops", "server.lua: not a JSON object of server records"},
        {"a field that is not text", R"({"demo":{"LoginUrl":5}})", "server.lua: the field LoginUrl"},
        {"no bundle", nullptr, "server.lua: missing"},
    };
    std::vector<int32_t>& codes = g_codes;
    EventManager::Regist(B_EventType::ConectError, EventManager::Handler::Bind<&NoteCode>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        // The stop of the case before would otherwise still stand and hide whether this case stops
        // the chain itself.
        StartUpFunnel::Reset();
        // Removes the bundle of the case before; without this, the last row would still find one
        // and not be a missing bundle.
        std::filesystem::remove(std::filesystem::path(Engine::Application::streamingAssetsPath()) / "server");
        if (c.table) {
            TestBundles::Folder files;
            files.File("server", "server.lua", c.table);
            files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
        }
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
        AppConstLua::Server = "demo";
        Launch* launch = MakeLaunch([](Launch& l) { l.Server = "demo"; });
        // Called directly and without a tick, so only the reading of the server table is under
        // test.
        launch->LoadServerConfig();
        EXPECT_FALSE(launch->CurrServerInfo);
        EXPECT_TRUE(Logged(c.reason));
        // A find result of 0 means that the stop reason begins with the expected text.
        EXPECT_EQ(StartUpFunnel::StopReason().find(c.reason), 0u) << StartUpFunnel::StopReason();
        // Exactly one error event may be sent per failure, with the code for an unusable server.
        EXPECT_EQ(codes, (std::vector<int32_t>{Launch::kUnusableServerCode}));
        Engine::Object::DestroyImmediate(launch->gameObject());
    }
    // The registration is static and would go on calling NoteCode in later tests.
    EventManager::UnRegist(B_EventType::ConectError, EventManager::Handler::Bind<&NoteCode>());

    // The hand-over does not happen once the chain stopped.
    ScriptHost::Register(&script);
    calls.clear();
    // The funnel is reset only at the beginning of a case, so the stop of the last one is still in
    // force here.
    GameManagerMain::Instance()->OnLoadEnd();
    EXPECT_EQ(calls, Strings{});
}

TEST_F(StartUpChainTest, TheHandOverFollowsTheLoginStateAndTheNotice) {
    MemorySource source;
    // The hand-over initialises the battle from the config tables, so they have to be loaded
    // first.
    ASSERT_TRUE(ConfigMap::Instance()->InitializeConfData(source));
    ScriptHost::Register(&script);
    const std::string notice = R"({"code":0,"data":{"id":4,"type":1,"title":"t","body":"b"}})";
    struct Case {
        int32_t state;
        std::string notice;
        std::string want;
    };
    const std::string byDefault = GameManagerMain::kDefaultNotice;
    // The launch screen opens only with state 0 and no notice data. Data shows the notice even if
    // it is empty, and any other state in the list shows it too; if the text is empty or not JSON,
    // the default notice takes its place. So state 1 with "not json" gives the default notice and
    // 1.
    const Case cases[] = {
        {2, "", "lua: XGame.UINotice(" + byDefault + ", 2)"},
        {0, R"({"code":0})", "lua: XGame.UILaunch()"},
        {0, notice, "lua: XGame.UINotice(" + notice + ", 0)"},
        {0, R"({"data":{}})", R"(lua: XGame.UINotice({"data":{}}, 0))"},
        {1, "not json", "lua: XGame.UINotice(" + byDefault + ", 1)"},
        {3, notice, "lua: XGame.UINotice(" + notice + ", 3)"},
        {0, "", "lua: XGame.UILaunch()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        StartUpServices::StandIn().state = c.state;
        StartUpServices::StandIn().notice = c.notice;
        calls.clear();
        GameManagerMain::Instance()->OnLoadEnd();
        EXPECT_EQ(calls, Strings{c.want});
    }
    // Each hand-over adds one step to the funnel, so seven cases leave seven steps.
    EXPECT_EQ(StartUpFunnel::Steps().size(), std::size(cases)) << StartUpFunnel::Steps().front();
    // The default notice: code 0 and an empty notice of type 1, in one byte form.
    EXPECT_EQ(nlohmann::json::parse(byDefault),
              nlohmann::json::parse(R"({"code":0,"data":{"id":0,"type":1,"title":"","body":""}})"));
    // The script receives the notice as text, so the spaces inside the braces are part of what is
    // fixed here.
    EXPECT_EQ(byDefault, R"({"code":0,"data":{ "id":0,"type":1,"title":"","body":""} })");
}

TEST_F(StartUpChainTest, TheFirstGameStartRegistersTheSingletonsInOrderALaterOneReloadsTheTables) {
    ObjectGameServices later;
    StartUpServices::Bind(&later);
    GameCore& core = *GameCore::Instance();
    calls.clear();
    core.GameStart();
    // GameCore is first because asking for its instance above already made its object. The rest
    // follows the order of registration.
    const Strings order = {"Corvane.GameCore",        "Asset.AssetBundleManager", "Corvane.GameManagerMain", "BattleManager",
                           "Corvane.GameSceneManager", "Corvane.GamePoolManager", "LoadingSystemManager",
                           "XUIManager",               "ArrayArmyManager",        "SimulateManager"};
    EXPECT_EQ(SingletonChildren(), order);
    EXPECT_TRUE(core.isStart);
    world.Tick();  // scene 2 loads; the game manager's start loads the tables (no bundles: fails)
    EXPECT_EQ(calls, (Strings{"scene 2 built"}));
    EXPECT_TRUE(StartUpFunnel::Stopped());

    // A later start registers nothing and asks for the tables again; loaded already, they answer
    // 0.1 s later.
    ConfigManager::Instance()->isInit = true;
    StartUpFunnel::Reset();
    const Strings before = SingletonChildren();
    calls.clear();
    core.GameStart();
    // 0.05 s lies before the 0.1 s delay, so no step may show yet; the 0.06 s below bring the
    // total to 0.11 s, and the answer arrives.
    world.Tick(0.05f);
    EXPECT_EQ(SingletonChildren(), before);
    EXPECT_EQ(StartUpFunnel::Steps(), Strings{});
    world.Tick(0.06f);
    ASSERT_FALSE(StartUpFunnel::Steps().empty());
    EXPECT_EQ(StartUpFunnel::Steps().front(), "config tables loaded: 24 tables");
    EXPECT_EQ(calls.front(), "scene 2 built");
}

TEST_F(StartUpChainTest, TheWiredGameStartMakesThePreloaderAndLeavesTheOthersToTheStandIn) {
    GameCore& core = *GameCore::Instance();  // its wiring binds the game start's services
    core.GameStart();
    const Strings made = SingletonChildren();
    // The preloader has to come directly after the pool manager. The asserts on both iterators
    // come first, because dereferencing the end would be undefined.
    const auto pool = std::find(made.begin(), made.end(), "Corvane.GamePoolManager");
    ASSERT_NE(pool, made.end());
    ASSERT_NE(pool + 1, made.end());
    // The real class registers itself with its namespace in the name, whereas the test above sees
    // the plain name passed to its own services.
    EXPECT_EQ(*(pool + 1), "Corvane.LoadingSystemManager");
    ASSERT_NE(LoadingSystemManager::Instance(), nullptr);
    EXPECT_NE(LoadingSystemManager::Instance()->load, nullptr);
    EXPECT_EQ(StartUpServices::StandIn().singletons,
              (Strings{"BattleManager", "XUIManager", "ArrayArmyManager", "SimulateManager"}));
}

TEST_F(StartUpChainTest, OnLuaStartedCallsInOrder) {
    EventManager::Regist(B_EventType::INIT_LUA, EventManager::Handler::Bind<&NoteInitLua>());
    GameCore& core = *GameCore::Instance();
    // Registered only after GameCore exists, because its creation brings its own script host,
    // which this one must replace.
    ScriptHost::Register(&script);  // in place of the Lua host the start-up made
    // This value is handed to the script, which is why OnInitOK is expected with false.
    AppConstLua::Debug = false;
    calls.clear();
    // The notification is handled within the call, so the results can be compared without a tick.
    ObserverManager::SendNotification(NotificationConstant::GAME_LUASTARTED, nullptr);
    EXPECT_EQ(calls, (Strings{"lua: XGame.RequireEx(EventDispatcherHelper)", "lua: XGame.OnInitOK(false)", "INIT_LUA"}));
    EXPECT_TRUE(core.isStart);
    const Strings& services = StartUpServices::StandIn().calls;
    ASSERT_GE(services.size(), 2u);
    // The UI root is changed before the first singleton is registered.
    EXPECT_EQ(services.front(), "XUIManager.ChangeUIRoot uiroot_main");
    EXPECT_EQ(services[1], "Register BattleManager");
    EventManager::UnRegist(B_EventType::INIT_LUA, EventManager::Handler::Bind<&NoteInitLua>());
}

TEST_F(StartUpChainTest, TheAlternativeLaunchersSendStartUpThemselves) {
    Engine::GameObject* plain = Engine::GameObject::Create("main");
    plain->AddComponent<Main>();
    world.Tick();
    EXPECT_TRUE(AppFacade::Instance().GetManager<Engine::Component>(ManagerName::Lua) != nullptr);
    // Main sends the start-up command itself: the managers are there, but nothing has been made
    // under "Singleton".
    EXPECT_EQ(SingletonChildren(), Strings{});  // no game core, no scene states

    Engine::GameObject* lunch = Engine::GameObject::Create("lunch");
    lunch->AddComponent<_lunch>();
    world.Tick();
    // Of the singletons, _lunch asks the services only for the UI manager; the scene and pool
    // managers are made as real objects and appear in the list below.
    EXPECT_EQ(StartUpServices::StandIn().singletons, Strings{"XUIManager"});
    const Strings made = SingletonChildren();
    EXPECT_NE(std::find(made.begin(), made.end(), "Corvane.GameSceneManager"), made.end());
    EXPECT_NE(std::find(made.begin(), made.end(), "Corvane.GamePoolManager"), made.end());
    // Loading a scene removes ordinary objects such as "main", which shows that "lunch" survives
    // by its own doing.
    Engine::SceneManager::LoadScene(1);
    EXPECT_EQ(Engine::GameObject::Find("lunch"), lunch);  // kept across scene loads
    EXPECT_EQ(Engine::GameObject::Find("main"), nullptr);
}

// The facade's scene, page, idle-battle, listener, loading and helper members called from a Lua
// fixture: the functions they hand over are called once by their real trigger, and a state
// rebuilt before the trigger is never reached through the old references.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "battle_view/SimulateManager.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/GameLevelMap.h"
#include "framework/core/LocalSave.h"
#include "framework/core/TimerManager.h"
#include "framework/language/LanguageManager.h"
#include "framework/startup/Launch.h"
#include "script_bridge/LuaHostFixture.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {
namespace {

using Engine::GameObject;

// Runs short Lua chunks through a live host and checks from C++ what the fixture script recorded.
// A test builds objects with Node, parks them in the object pool under the names that Lua will ask
// for, passes others in as globals, and advances the world's frames until deferred functions are
// due. The script's record lives in the Lua state and is read back with Seen or F.Sorted, so a
// rebuild starts it empty. Several tests therefore end the same way: arm a function, rebuild, run
// the frames that would have triggered it, and expect an empty record.
GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

class FacadeUiTest : public LuaHostFixture {
protected:
    // The timer manager is registered before any script runs. A failed ASSERT in RunFacade counts
    // as a fatal failure during construction, and googletest then skips the test body.
    FacadeUiTest() {
        TimerManager::Register();
        RunFacade();
    }
    // Both members are static, so without this reset the next test in the process would inherit
    // this test's click function and Lua state.
    ~FacadeUiTest() override {
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
    }
    // The path starts from this source file: two parent steps lead from
    // tests/script_bridge/FacadeUiTest.cpp to tests, and the script is lua/contract/ui/Facade.lua
    // below it.
    void RunFacade() {
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "contract" / "ui" /
                          "Facade.lua";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // Lua shows a chunk name that begins with '=' literally, so errors read as coming from
        // Facade.lua and do not quote the source text.
        auto r = host->State()->DoString(text.str(), "=Facade.lua");
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    // The re-login rebuild, as LuaManager::Restart makes it for a started host: the host closes its
    // state, a new host under "LuaManager" builds a new one, and the fixture runs there again.
    void Rebuild() {
        // The order matters: the old host is closed while still registered, and its slot is
        // emptied before the new manager takes the same name. Globals set by a test belong to the
        // old state, so a test that needs them after a rebuild must set them again.
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        AppFacade::Instance().AddManager<LuaManager>(ManagerName::Lua);
        // Do, Eval and ErrorOf go through this pointer, which until here still refers to the
        // manager just removed.
        host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
        ASSERT_NE(host, nullptr);
        RunFacade();
    }
    std::string Seen() { return Eval("F.Seen()"); }
    // A Lua error raised by the chunk, or "" when it ran.
    std::string ErrorOf(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        return r.Ok() ? "" : r.error;
    }
    // Declaring this overload hides the base class's functions of the same name. The
    // using-declaration below brings them back, because tests also pass transforms.
    void SetGlobal(const char* name, GameObject* go) {
        // The push leaves one value on the Lua stack and lua_setglobal pops it, so the stack ends
        // at its old height.
        Engine::LuaEngineBindings::Push(L(), go);
        lua_setglobal(L(), name);
    }
    using LuaHostFixture::SetGlobal;

    GameObjectPool& pool() { return *GamePoolManager::Instance()->ObjPool(); }
    // The UI root, parked in the pool as a loaded copy would be, installed.
    void InstallUiRoot() {
        GameObject* uiRoot = Node("uiroot_main");
        Node("UICamera", uiRoot)->AddComponent<Engine::Camera>()->orthographic = true;
        GameObject* canvas = Node("Canvas", uiRoot);
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        for (const char* name : {"CenterPageNode", "BattleUINode", "UI3DEventNode", "Top"}) Node(name, canvas);
        // Parking comes before ChangeUIRoot, which is given only a name and needs the root to be
        // obtainable under it.
        pool().RetrunToCache(uiRoot, "", false);
        XUIManager::Instance()->ChangeUIRoot("uiroot_main");
    }
    // A page asset in the pool.
    GameObject* Page(const std::string& name) {
        // The object's name is what a script later loads it by: Page("p1") is what makes
        // F.LoadNow('p1') answer a table.
        GameObject* page = Node(name);
        auto* table = page->AddComponent<UIGoTable>();
        Node("@_btn_close", page)->AddComponent<Engine::Button>();
        // The button node has to exist by now, since the array is built from the children the page
        // has at this moment.
        table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(page->transform());
        page->AddComponent<UISortOrder>();
        pool().RetrunToCache(page, "", false);
        return page;
    }
};

TEST_F(FacadeUiTest, PagesLoadInBothFormsAndTheLoadFunctionIsCalledOnceWithTheTableOrNil) {
    InstallUiRoot();
    for (const char* name : {"p1", "p2", "p3", "b1", "b2"}) Page(name);
    EXPECT_EQ(Eval("F.LoadNow('p1')"), "table");
    EXPECT_EQ(Eval("F.LoadBattleNow('b1')"), "table");
    // No page was parked under this name, so the immediate form answers nil and raises no error.
    EXPECT_EQ(Eval("F.LoadNow('none')"), "nil");
    // The missing page is asked for last but recorded first: its answer comes inside the call,
    // while the other two wait for frames.
    Do("F.LoadLater('p2') F.LoadBattleLater('b2') F.LoadLater('gone')");
    EXPECT_EQ(Seen(), "page gone nil");  // a missing page answers at once
    world.Frames(3);
    EXPECT_EQ(Seen(), "page gone nil|page p2 table|battle b2 table");
    // Further frames leave the record as it was, which shows that neither function is called a
    // second time.
    world.Frames(5);
    EXPECT_EQ(Seen(), "page gone nil|page p2 table|battle b2 table");

    // Armed in a state rebuilt before the page arrives: the old function is skipped.
    Do("F.LoadLater('p3')");
    // Page p3 is in the pool, so without the rebuild this load would finish within the three
    // frames, as p2 did.
    Rebuild();
    world.Frames(3);
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, TheEffectLoadFunctionGetsTheEffectOnceAndNotAfterARebuild) {
    // Two copies are parked because each half of the test asks for one and the first is not handed
    // back.
    for (int i = 0; i < 2; ++i) {
        GameObject* fx = Node("spark");
        fx->AddComponent<UIEffectSortOrder>();
        pool().RetrunToCache(fx, "", false);
    }
    GameObject* root = Node("slot");
    SetGlobal("slot", root);
    // The pool knows the effect as "spark" while the script asks for "spark.prefab"; the record
    // shows the name without the extension.
    Do("F.Effect('spark.prefab', slot)");
    world.Frames(3);
    EXPECT_EQ(Seen(), "effect spark");

    Do("F.Effect('spark.prefab', slot)");
    Rebuild();
    world.Frames(3);
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, TheIdleBattleIsShownAndHiddenAndItsChapterFunctionCalledOnEachChange) {
    SimulateManager* idle = SimulateManager::Instance();
    ASSERT_NE(idle, nullptr);
    // Hiding first gives a known starting point, so the later check proves that showing switched
    // both flags on. The "or" below demands that both are off, the "and" that both are on.
    Do("ZEL_IOSUtils.ZEL_HideSimulate()");
    EXPECT_FALSE(idle->isPlay || idle->Core->isActive);
    Do("ZEL_IOSUtils.ZEL_ShowSimulate()");
    EXPECT_TRUE(idle->isPlay && idle->Core->isActive);

    // The level is filled in by hand, chapter 1 and node 1 in the config as well as in the current
    // ids, so that NextChapter has a consistent position to start from.
    auto level = std::make_shared<GameLevelConfig>();
    level->chapter = 1;
    level->node = 1;
    idle->Core->levelConfig = level;
    idle->Core->currChapterId = 1;
    idle->Core->currNodeId = 1;
    Do("F.OnNext()");
    // Unlike a load function, this one stays armed: one OnNext followed by two changes records
    // "next" twice.
    idle->Core->NextChapter();
    idle->Core->NextChapter();
    EXPECT_EQ(Seen(), "next|next");

    Rebuild();  // the new state does not arm it again
    // The idle battle is the same object as before the rebuild, so this change would still reach
    // the old function if it were kept.
    idle->Core->NextChapter();
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, PauseAndQuitPathsRegisteredOnEveryStartRunOncePerEvent) {
    GameObject* go = GameObject::Create("Launch");
    // The component is added while its object is inactive, and activation follows.
    // Launch::Instance() must be set before F.Listen, because registering a pause path without a
    // Launch is a Lua error.
    go->SetActive(false);
    Launch* launch = go->AddComponent<Launch>();
    go->SetActive(true);
    ASSERT_EQ(Launch::Instance(), launch);
    Do("F.Listen()");
    Rebuild();
    Do("F.Listen()");  // the scripts' start runs again in the new state
    // Launch holds paths as strings and survives the rebuild. The second Listen adds the same path
    // again, yet each list has one entry, so one event gives one call, in the new state.
    EXPECT_EQ(launch->PauseCallBack, (std::vector<std::string>{"F.OnPause"}));
    EXPECT_EQ(launch->QuitCallBack, (std::vector<std::string>{"F.OnQuit"}));
    world->SetPaused(true);
    world->SetPaused(false);
    world->RequestQuit();
    world.Tick();
    EXPECT_EQ(Seen(), "pause true|pause false|quit");
}

TEST_F(FacadeUiTest, TweenDelayAndCacheCompletionsRunOnceAndNotAfterARebuild) {
    GameObject* rect = Node("rect");
    GameObject* plain = GameObject::Create("plain");
    SetGlobal("rect", rect->transform());
    SetGlobal("plain", plain->transform());
    pool().RetrunToCache(Node("pooled"), "", false);
    Do("F.Tweens(rect, plain) F.FromCache('pooled')");
    world.Frames(12);
    // The five completions are compared in sorted order, so the test does not depend on which
    // finishes first.
    EXPECT_EQ(Eval("F.Sorted()"), "cache pooled|delay|localmove|moveto|task");
    world.Frames(12);
    EXPECT_EQ(Eval("F.Sorted()"), "cache pooled|delay|localmove|moveto|task");
    // The tweens must also reach their targets: the rect in anchored position, the plain transform
    // in local position.
    EXPECT_EQ(static_cast<Engine::RectTransform*>(rect->transform())->anchoredPosition(), (Engine::Vector2{10, 20}));
    EXPECT_EQ(plain->transform()->localPosition(), (Engine::Vector3{1, 2, 3}));

    // The first request used up the earlier pooled object, so another is needed for the cache
    // function to have something to deliver.
    pool().RetrunToCache(Node("pooled"), "", false);
    SetGlobal("rect", rect->transform());
    Do("F.Tweens(rect, plain) F.FromCache('pooled')");
    Rebuild();
    // Twelve frames were enough for all five completions above, so an empty record here means they
    // were skipped and not merely late.
    world.Frames(12);
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, TheLoaderFinishFunctionRunsOnceAfterTheListAndNotAfterARebuild) {
    Do("F.Loading({})");  // nothing to preload: it ends at the end of this frame
    EXPECT_EQ(Seen(), "");
    world.Frames(3);
    EXPECT_EQ(Seen(), "loaded");
    Do("ZEL_IOSUtils.ZEL_StartLoading(false)");  // the finish function went with its call
    world.Frames(3);
    EXPECT_EQ(Seen(), "loaded");
    // A fresh finish function is armed, and the rebuild comes before the frame at whose end it
    // would be called.
    Do("F.Loading({})");
    Rebuild();
    world.Frames(3);
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, ARedirectedClickCallsItsFunctionPerClickUntilTheStateIsRebuilt) {
    GameObject* go = Node("guide");
    GameObject* bt = Node("bt", go);
    auto* button = bt->AddComponent<Engine::Button>();
    GameObject* face = Node("face", bt);
    // The button's graphic sits on a child, and it is this child that the redirect copies, as the
    // name "face(Clone)" shows.
    button->SetTargetGraphic(face->AddComponent<Engine::Image>());
    SetGlobal("guide", go);
    EXPECT_EQ(Eval("F.Redirect(guide).name"), "face(Clone)");
    // The copy is placed under the face node and, being added last, is the last child.
    GameObject* proxy = face->transform()->children().back()->gameObject();
    proxy->GetComponent<Engine::Button>()->Press();
    EXPECT_EQ(Seen(), "redirect");
    Rebuild();
    // The copy is a scene object and outlives the Lua state, so it can still be pressed after the
    // rebuild; the press must then do nothing in Lua.
    proxy->GetComponent<Engine::Button>()->Press();
    EXPECT_EQ(Seen(), "");
}

TEST_F(FacadeUiTest, OverloadsAreChosenByArgumentCountAndType) {
    InstallUiRoot();
    Page("p");
    Page("q");
    // ZEL_LoadUI: (name, isSelf) answers the table; (name, fn, isSelf) answers nothing.
    EXPECT_EQ(Eval("type(ZEL_IOSUtils.ZEL_LoadUI('p', true))"), "table");
    // select('#') counts the returned values. It gives 0 for no value and would give 1 for a
    // returned nil, which a plain comparison with nil cannot tell apart.
    EXPECT_EQ(Eval("select('#', ZEL_IOSUtils.ZEL_LoadUI('q', function() end, true))"), "0");
    // ZEL_CheckAutoUnLoadTexture takes an object or a component.
    GameObject* go = Node("textured");
    SetGlobal("obj", go);
    SetGlobal("comp", go->transform());
    // Both calls share one chunk, so an error from either form makes the result non-empty.
    EXPECT_EQ(ErrorOf("ZEL_IOSUtils.ZEL_CheckAutoUnLoadTexture(obj) ZEL_IOSUtils.ZEL_CheckAutoUnLoadTexture(comp)"),
              "");
}

TEST_F(FacadeUiTest, BadInputIsALuaErrorNamingTheMemberAndCallsNothing) {
    // Create gives an ordinary transform where Node gives a RectTransform, which lets plainT stand
    // for the wrong kind of transform in the cases below.
    GameObject* plain = GameObject::Create("plain");
    GameObject* gone = GameObject::Create("gone");
    SetGlobal("plain", plain);
    SetGlobal("plainT", plain->transform());
    SetGlobal("gone", gone);
    // Destroyed only after being pushed, so Lua holds a reference to an object that no longer
    // exists.
    Engine::Object::DestroyImmediate(gone);
    struct Case {
        const char* chunk;
        const char* member;
    };
    // Among the numbers, 1.5 has a fraction and 2^40 lies far beyond a 32-bit integer. A number is
    // not accepted as a page name either, although Lua itself would convert it to a string.
    const Case cases[] = {
        {"ZEL_IOSUtils.ZEL_LoadUI(1, true)", "ZEL_LoadUI"},
        {"ZEL_IOSUtils.ZEL_LoadUI('p')", "ZEL_LoadUI"},
        {"ZEL_IOSUtils.ZEL_SetLanguage(1.5)", "ZEL_SetLanguage"},
        {"ZEL_IOSUtils.ZEL_SetLanguage(2^40)", "ZEL_SetLanguage"},
        {"ZEL_IOSUtils.ZEL_StartLoading('yes')", "ZEL_StartLoading"},
        {"ZEL_IOSUtils.ZEL_StartLoading(function() end, {1, 2})", "ZEL_StartLoading"},
        {"ZEL_IOSUtils.ZEL_ReturnUI(nil)", "ZEL_ReturnUI"},
        {"ZEL_IOSUtils.ZEL_DoText(plainT, 'abc', 1, nil)", "ZEL_DoText"},
        {"ZEL_IOSUtils.ZEL_DOMoveTo(plainT, 1, 2, 1, nil, false)", "ZEL_DOMoveTo"},
        {"ZEL_IOSUtils.ZEL_DOLocalMove(plainT, {x = 1, y = 2}, 1, nil)", "ZEL_DOLocalMove"},
        {"ZEL_IOSUtils.ZEL_SetImage(plainT, 'a/b')", "ZEL_SetImage"},
        {"ZEL_IOSUtils.ZEL_CheckAutoUnLoadTexture(nil)", "ZEL_CheckAutoUnLoadTexture"},
        {"ZEL_IOSUtils.ZEL_Instantiate(nil, nil)", "ZEL_Instantiate"},
        {"ZEL_IOSUtils.ZEL_SimulationClick1(plain)", "ZEL_SimulationClick1"},  // no event system
        {"ZEL_IOSUtils.ZEL_AddListenerApplicationPause('F.OnPause')", "ZEL_AddListenerApplicationPause"},  // no Launch
        {"ZEL_IOSUtils.ZEL_TopRoot = plainT", "ZEL_TopRoot"},
        {"local x = ZEL_IOSUtils.ZEL_ClickEffect", "ZEL_ClickEffect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string error = ErrorOf(c.chunk);
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
    // Here the reason is checked instead of the member: the message must say that the object is
    // destroyed.
    EXPECT_NE(ErrorOf("ZEL_IOSUtils.ZEL_SetToggleState(gone, true)").find("destroyed"), std::string::npos);
    EXPECT_TRUE(plain->transform()->children().empty());  // nothing was made
}

// The language members over two packed languages.
class FacadeLanguageTest : public TestAssets::AssetsTest {
protected:
    FacadeLanguageTest() {
        // Both statics are saved first, because the test changes the language and the destructor
        // has to put the old values back.
        savedLangType = AppConstLua::LangType;
        savedUseCache = LanguageManager::useCacheLanguageType;
        // This fixture does not derive from LuaHostFixture, so it binds the facade itself, before
        // the host is created.
        Facade::ResetRegistry();
        UiScriptBridge::Bind();
        // Both languages define id 100 with different texts, so the text returned for that id
        // tells which language is loaded.
        files.File("languageconfig", "languageconfig.asset", R"({"types":[1,2],"names":["lang_one","lang_two"]})")
            .File("lang_one", "lang_one.asset", R"({"configs":[{"id":100,"type":0,"text":"eins"}]})")
            .File("lang_two", "lang_two.asset", R"({"configs":[{"id":100,"type":0,"text":"zwei"}]})");
        Pack();
        // The stored choice is written before the host exists, so the first read from Lua finds
        // language 1.
        LocalSave::Set("Language", "1");
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
    }
    ~FacadeLanguageTest() override {
        AppConstLua::LangType = savedLangType;
        LanguageManager::useCacheLanguageType = savedUseCache;
    }
    // An error comes back in angle brackets, so it cannot pass for an expected value and its text
    // appears in the failure message.
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }

    LuaManager* host = nullptr;
    int32_t savedLangType = 1;
    bool savedUseCache = true;
};

TEST_F(FacadeLanguageTest, TheScriptReadsAndSwitchesTheLanguage) {
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetLanguage()"), "1");
    EXPECT_EQ(Eval("select('#', ZEL_IOSUtils.ZEL_SetLanguage(2))"), "0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetLanguage()"), "2");
    // The switch must show in three places: the value Lua reads, the text for id 100, and the
    // saved setting, which is kept as a string.
    EXPECT_EQ(LanguageManager::Instance()->Get(100), "zwei");
    EXPECT_EQ(LocalSave::Get("Language", ""), "2");
}

}  // namespace
}  // namespace Corvane

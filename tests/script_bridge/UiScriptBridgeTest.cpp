/*
 * Checks that Lua scripts can use the UI's C++ objects and that the UI can call back into Lua:
 * page tables and clicks, event rows, delayed manager calls, cards, badges and rolling numbers. A
 * test builds objects in C++, loads a script, pushes the objects into it as globals, calls a `T`
 * function and then reads the results from the components or, through Eval, from the script's
 * `seen` table. Several tests also restart the host, because Lua references kept on the C++ side
 * must then be refused rather than called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/CardBinding.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIEvent.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/UiScript.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/Card.h"
#include "engine/ui/Text.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/RedLinkItem.h"
#include "ui/widgets/TrunNumber.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Finds the script relative to this source file, so the source tree must be present when the tests
// run. A file that cannot be opened gives an empty string, which is a valid Lua chunk: Run then
// succeeds and the trouble shows at the first Call.
std::string Script(const char* name) {
    const fs::path path = fs::path(__FILE__).parent_path().parent_path() / "lua" / "ui" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A null parent makes a root node. Pass graphic for a node that pointer input has to hit, as the
// page's button does.
GameObject* Node(const char* name, GameObject* parent, bool graphic = false) {
    auto* go = GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    if (graphic) go->AddComponent<Engine::Graphic>();
    return go;
}

// The real Lua host with the bridge's binders, registered as the framework's "LuaManager".
class UiScriptBridgeTest : public ::testing::Test {
protected:
    // The log capture and the world are members, so they exist before this body creates objects.
    // The resets clear what an earlier test left in process-wide state, and Bind comes before
    // StartHost so that the bridge is in place when the host appears.
    UiScriptBridgeTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
        UiScriptBridge::Bind();
        StartHost();
    }
    // These are static and outlive the fixture. They are cleared here, while the world member
    // still exists, so that no reference to this test's Lua state or widgets reaches the next
    // test.
    ~UiScriptBridgeTest() override {
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
        UIEvent::togs.clear();
        UIEvent::sliders.clear();
    }
    // Has to stay a void function apart from the constructor: ASSERT_EQ returns on failure, which
    // a constructor does not allow. The check makes sure that the framework's lookup by name finds
    // this very host.
    void StartHost() {
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        ASSERT_EQ(AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua), host);
    }
    // The re-login restart: the state closes and a new host builds a new one.
    void RestartHost() {
        // The old state is closed while its manager is still registered, then the name is freed
        // for the new host. Scripts, globals and `seen` do not carry over, so a test must Run and
        // SetGlobal again before it uses them.
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        StartHost();
    }
    // Read from the current host at every use, because a restart replaces the state; do not keep
    // the pointer across RestartHost.
    lua_State* L() { return host->State()->L(); }
    void Run(const char* file) {
        auto r = host->State()->DoString(Script(file), file);
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    // A Lua error inside the function, a failed assert in the script included, becomes a test
    // failure with the function's name. The test itself goes on.
    void Call(const char* fn) {
        auto r = host->State()->DoString(std::string("T.") + fn + "()");
        EXPECT_TRUE(r.Ok()) << fn << ": " << r.error;
    }
    // The overload is chosen by the pointer's static type: a UIGoTable* takes the bridge's own
    // push, while the same object held as a Component* would take the engine's general one. In
    // each overload lua_setglobal pops the pushed value, which leaves the Lua stack balanced.
    void SetGlobal(const char* name, UIGoTable* table) {
        UiScriptBridge::Push(L(), table);
        lua_setglobal(L(), name);
    }
    void SetGlobal(const char* name, Engine::Component* c) {
        Engine::LuaEngineBindings::Push(L(), c);
        lua_setglobal(L(), name);
    }
    void SetGlobal(const char* name, GameObject* go) {
        Engine::LuaEngineBindings::Push(L(), go);
        lua_setglobal(L(), name);
    }
    // Gives the value as tostring prints it, so nil reads "nil" and true reads "true". A Lua error
    // comes back as its text in angle brackets, so it shows up in the failed comparison.
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }

    Engine::LogCapture quiet;
    Engine::TestWorld world;
    LuaManager* host = nullptr;
};

// A page with a button and a nested item under an overlay canvas, with an event system.
struct Page {
    GameObject* root;
    UIGoTable* table;
    Engine::Button* button;
    Engine::EventSystem* events;
    // The node array is built last because it is made from the finished tree; a test that adds
    // nodes later must build it again. For injected clicks to arrive, the canvas has a raycaster,
    // the button node a Graphic and the world an event system.
    Page() {
        GameObject* canvas = Node("uiroot", nullptr);
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        root = Node("page", canvas);
        GameObject* ok = Node("@_btn_ok", root, true);
        button = ok->AddComponent<Engine::Button>();
        GameObject* item = Node("$_obj_item", root);
        Node("@_text_title", item);
        table = root->AddComponent<UIGoTable>();
        table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(root->transform());
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
};

}  // namespace

TEST_F(UiScriptBridgeTest, APagesTableAndItsClicksReachTheScript) {
    Page page;
    Run("PageTables.lua");
    SetGlobal("page", page.table);
    Call("Fields");
    page.events->InjectClick({360, 640});
    // The injected click is handled during this frame, so the script's record can be checked only
    // after it.
    world.Tick();
    EXPECT_EQ(Eval("#seen"), "1");
    // Comparing the tables themselves shows that the click hands over the table the script already
    // keeps, not a copy with equal contents.
    EXPECT_EQ(Eval("seen[1].tbl == keep"), "true");
    EXPECT_EQ(Eval("seen[1].name"), "@_btn_ok");
    Call("SameTable");
}

TEST_F(UiScriptBridgeTest, AfterAHostRestartANewTableIsBuiltAndTheClickFunctionFetchedAgain) {
    Page page;
    Run("PageTables.lua");
    SetGlobal("page", page.table);
    Call("Fields");
    RestartHost();
    // Both references belong to the closed state. They stay in place on the C++ side but no longer
    // count as alive, which is what lets the next press be refused.
    EXPECT_FALSE(IsAlive(page.table->goTable));
    EXPECT_FALSE(IsAlive(UIGoTable::luaOnBtnClick));
    page.button->Press();  // the old state's function is refused, nothing runs
    Run("PageTables.lua");
    SetGlobal("page", page.table);
    Call("Fields");
    page.button->Press();
    // One press gives one entry, although Fields has run for this page in both the old and the new
    // state.
    EXPECT_EQ(Eval("#seen"), "1");
    EXPECT_EQ(Eval("seen[1].tbl == keep"), "true");
}

TEST_F(UiScriptBridgeTest, TheComponentsMembersEqualityAndAccessModes) {
    Page page;
    GameObject* strangerObj = Node("stranger", nullptr);
    Run("PageTables.lua");
    SetGlobal("page", page.table);
    // The same component is pushed twice under two names and a different one as stranger, so the
    // script can test equality both ways.
    SetGlobal("other", page.table);
    SetGlobal("stranger", strangerObj->AddComponent<UIGoTable>());
    Call("Members");
    EXPECT_EQ(page.table->Layer, UILayer::Full);
    EXPECT_TRUE(page.table->ExistMask);
    EXPECT_FALSE(page.table->autoSetExistMask);

    // A second node with a name already in use. The array has to be built again, since the one
    // from the Page constructor does not hold this node.
    Node("@_btn_ok", page.root)->AddComponent<Engine::Button>();
    page.table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(page.root->transform());
    Call("DuplicateKeys");
}

TEST_F(UiScriptBridgeTest, AnErrorInTheClickFunctionEndsThatClickOnly) {
    Page page;
    Run("PageTables.lua");
    SetGlobal("page", page.table);
    Call("ClickRaises");
    Call("Fields");
    int after = 0;
    // Added after the script has set up its click, this listener shows that a Lua error does not
    // keep the button's other listeners from running.
    page.button->onClick.AddListener([&] { ++after; });
    Engine::LogCapture log;
    page.button->Press();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in the click"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "traceback"));
}

TEST_F(UiScriptBridgeTest, UIEventRowsFromTheScripts) {
    Page page;
    auto* toggle = Node("tog", page.root)->AddComponent<Engine::Toggle>();
    auto* slider = Node("slider", page.root)->AddComponent<Engine::Slider>();
    Run("Events.lua");
    SetGlobal("button", page.button->gameObject());
    SetGlobal("toggle", toggle->gameObject());
    SetGlobal("slider", slider->gameObject());
    SetGlobal("toggleComponent", toggle);
    Call("Rows");
    page.button->Press();
    toggle->SetIsOn(true);
    slider->SetValue(0.5f);
    page.events->InjectPointerDown({360, 640});
    world.Tick();
    // Down and up are injected in separate frames. Together they also make a click on the same
    // button, which is why the expected text ends with the two click rows once more after "press
    // false".
    page.events->InjectPointerUp({360, 640});
    world.Tick();
    EXPECT_EQ(
        Eval("table.concat(seen, '|')"),
        "click @_btn_ok|click @_btn_ok 4|tog tog true|tog tog true 7|slide slider 0.5|press true|press false|"
        "click @_btn_ok|click @_btn_ok 4");
    Call("Clears");
    // Empties the record, so the count below covers just the events raised after the rows were
    // cleared.
    host->State()->DoString("seen = {}");
    page.button->Press();
    toggle->SetIsOn(false);
    EXPECT_EQ(Eval("#seen"), "0");
    Call("Lists");
    Call("BadInput");
    EXPECT_EQ(page.button->onClick.listenerCount(), 0);
}

TEST_F(UiScriptBridgeTest, TheUIManagersLaterCallsReachScriptFunctions) {
    XUIManager* manager = XUIManager::Instance();
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    GameObject* fx = Node("spark", nullptr);
    fx->AddComponent<UIEffectSortOrder>();
    // Puts the effect into the pool under its name, so the load of "spark.prefab" below can be
    // served by this very object. The sort order read from fx later confirms that it was.
    pool.RetrunToCache(fx, "", false);
    GameObject* page = Node("page", nullptr);
    // The effect's slot is a child of this page, and the effect is expected to take over its base
    // order of 200.
    page->AddComponent<UISortOrder>()->SetBaseOrder(200);
    Run("Services.lua");
    IUiScript* bridge = UiScript::Current();
    ASSERT_NE(bridge, nullptr);
    const ScriptRef state = bridge->CurrentState();

    manager->AsyncLoadUIEffect("spark.prefab", Node("slot", page), bridge->GetFunction(state, "S.OnEffect"), true);
    manager->DelayFrameDo(2, bridge->GetFunction(state, "S.Later"));
    // Nothing may run inside the two calls above. The effect arrives in the first frame and the
    // delayed function in the second, as its delay of 2 asks.
    EXPECT_EQ(Eval("#seen"), "0");
    world.Tick();
    EXPECT_EQ(Eval("table.concat(seen, '|')"), "effect spark true");
    EXPECT_EQ(fx->GetComponent<UIEffectSortOrder>()->BaseOrder(), 200);
    world.Tick();
    EXPECT_EQ(Eval("table.concat(seen, '|')"), "effect spark true|later 1");

    // A function of a state closed before the wait ends is not called.
    manager->DelayFrameDo(1, bridge->GetFunction(state, "S.Later"));
    RestartHost();
    // The new state has no `seen` until the script is loaded again; without this the Eval below
    // would give an error text instead of 0.
    Run("Services.lua");
    world.Tick();
    EXPECT_EQ(Eval("#seen"), "0");
}

// ---- Card ----

namespace {

// Member order matters: go must be declared before front and back, whose initializers use its
// transform. The quality starts as Purple so that a test can tell when a script has changed it.
struct CardFixture {
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>("card");
    GameObject* front = GameObject::CreateWith<Engine::RectTransform>("front", go->transform());
    GameObject* back = GameObject::CreateWith<Engine::RectTransform>("back", go->transform());
    Card* card = go->AddComponent<Card>();
    CardFixture() {
        card->front = TreeRef(front);
        card->back = TreeRef(back);
        card->cardQuality = CardQuality::Purple;
    }
    // The turn of a face about the vertical axis in world space, so the card's own rotation counts
    // too. At 0 the face looks straight ahead; at 90 it stands edge-on and is not seen.
    static float Y(GameObject* face) { return Engine::EulerAngles(face->transform()->rotation()).y; }
};

}  // namespace

TEST_F(UiScriptBridgeTest, ACardFlipsFromLuaAndCallsTheCallBackOnce) {
    CardFixture c;
    Run("Card.lua");
    CardBinding::Push(L(), c.card);
    lua_setglobal(L(), "card");
    Call("Flip");
    EXPECT_EQ(c.card->cardQuality, CardQuality::Blue);
    world.Frames(36);
    EXPECT_NEAR(CardFixture::Y(c.back), 0, 1e-2);  // the back shows
    world.Frames(36);
    EXPECT_NEAR(CardFixture::Y(c.front), 0, 1e-2);
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "flipped");
    // Another half second without a flip: a callback that fired again would add a second entry.
    world.Frames(30);
    EXPECT_EQ(Eval("#seen"), "1");

    Call("FlipWithAFunction");  // a plain function serves as a CallBack; none is fine
    world.Frames(36);
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "flipped,plain");
}

TEST_F(UiScriptBridgeTest, LuaComposesTheCardsSequence) {
    CardFixture c;
    Run("Card.lua");
    CardBinding::Push(L(), c.card);
    lua_setglobal(L(), "card");
    Call("Compose");
    world.Frames(30);
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "moved");
    EXPECT_NEAR(c.go->transform()->localScale().x, 2, 1e-4);
    // 90 frames in all, by which the move has reached 20 and the sequence has reported its end
    // after "moved".
    world.Frames(60);
    EXPECT_NEAR(c.go->transform()->localPosition().x, 20, 1e-4);
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "moved,done");

    Call("Faces");  // swapped faces, then Set(1): the new back (the old front) shows
    EXPECT_NEAR(CardFixture::Y(c.front), 0, 1e-2);
    EXPECT_NEAR(CardFixture::Y(c.back), 90, 1e-2);
    Call("BadInput");
    EXPECT_EQ(Eval("card.cardQuality"), "2");  // the bad write left it

    IUiScript* script = UiScript::Current();
    ASSERT_NE(script, nullptr);
    // The card is passed as a plain Component*, yet the script's answer carries the 2 that
    // cardQuality has just shown, so it arrives in Lua with the card's own members.
    UiScript::Call(script->GetFunction(script->CurrentState(), "CardTaken"),
                   static_cast<Engine::Component*>(c.card));
    EXPECT_EQ(Eval("seen[#seen]"), "taken 2 back");
}

TEST_F(UiScriptBridgeTest, ACardCallbackAfterARestartIsRefusedNotCalled) {
    CardFixture c;
    Run("Card.lua");
    CardBinding::Push(L(), c.card);
    lua_setglobal(L(), "card");
    Call("Compose");
    RestartHost();
    // The tween lives in the engine and not in the Lua state, so it still moves the card to 20.
    // The 120 frames outlast the 90 that the composed sequence needs in the test above.
    world.Frames(120);  // the old state's functions are dead: the tween ends without a call
    EXPECT_NEAR(c.go->transform()->localPosition().x, 20, 1e-4);
}

// ---- Badge views ----

namespace {

// Records each call in order, true for enable and false for disable, so a test can compare the
// whole history and not just the last state.
class ShownBadge : public RedLinkItem {
public:
    std::string Link() const override { return "bag/new"; }
    void RedPointEnable() override { shown.push_back(true); }
    void RedPointDisable() override { shown.push_back(false); }
    std::vector<bool> shown;
};

}  // namespace

TEST_F(UiScriptBridgeTest, ABadgeViewShowsHidesAndKeepsItsPathFromLua) {
    auto* badge = GameObject::Create("badge")->AddComponent<ShownBadge>();
    Run("RedLinkItem.lua");
    // Pushed as the base type RedLinkItem. The script's calls still end in the overrides of
    // ShownBadge, because the methods are virtual.
    Engine::PushHandle<RedLinkItem>(L(), Engine::Handle<RedLinkItem>(badge));
    lua_setglobal(L(), "badge");
    Call("ShowAndHide");
    EXPECT_EQ(badge->shown, (std::vector<bool>{true, false, true}));
    Call("WriteLink");
    // Once the view is destroyed the scripts' reference is dead, not dangling.
    Engine::Object::DestroyImmediate(badge->gameObject());
    auto r = host->State()->DoString("badge:RedPointEnable()");
    EXPECT_FALSE(r.Ok());
}

TEST_F(UiScriptBridgeTest, APageBadgeIsSeenWithItsPathAndTheViewMembers) {
    auto* badge = GameObject::Create("badge")->AddComponent<UIRedPoint>();
    badge->link = "mail";
    Engine::PushHandle<UIRedPoint>(L(), Engine::Handle<UIRedPoint>(badge));
    lua_setglobal(L(), "point");
    // The old path is stored before the write, so the result shows both values: "mail" and then
    // "mail/new". Link and link are two names in Lua for the same text.
    auto r = host->State()->DoString(
        "point:RedPointEnable() point:RedPointDisable() local was = point.Link point.link = 'mail/new' "
        "return was .. ',' .. point.Link");
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].AsString(), "mail,mail/new");
    EXPECT_EQ(badge->link, "mail/new");
}

TEST_F(UiScriptBridgeTest, ARollingNumberIsSetAndTunedFromLua) {
    GameObject* node = Node("number", nullptr);
    GameObject* item = Node("digit", node);
    // Builds the template for one digit: a strip with two Text nodes, below the item that becomes
    // the prefab.
    GameObject* strip = Node("strip", item);
    for (const char* name : {"now", "next"}) Node(name, strip)->AddComponent<Engine::Text>();
    auto* number = node->AddComponent<TrunNumber>();
    number->prefab = TreeRef(item);
    Engine::PushHandle<TrunNumber>(L(), Engine::Handle<TrunNumber>(number));
    lua_setglobal(L(), "number");
    auto r = host->State()->DoString(
        "number.loops = 2 number.time = 1.5 number.delayTime = 0.2 number.isImage = false number:Value(42) "
        "return number.loops + number.delayTime");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(number->loops, 2);
    EXPECT_FLOAT_EQ(number->time, 1.5f);
    EXPECT_FLOAT_EQ(number->delayTime, 0.2f);
    // 42 has two digits, so there are two items. They run from the units upwards: items[0] stands
    // for the 2 and items[1] for the 4.
    ASSERT_EQ(number->items.size(), 2u);
    EXPECT_EQ(number->items[1].Get()->GetComponentsInChildren<Engine::Text>(true)[0]->text(), "4");
    // Text that is not a number must raise a Lua error instead of being taken as some value.
    EXPECT_FALSE(host->State()->DoString("number:Value('x')").Ok());
}

// Script functions the system calls by name or path, and function references it keeps, each fired
// by its real trigger into the real Lua host running tests/lua/contract/rows/Rows.lua: the SDK
// bridge's callback messages, the reconnection window's buttons, a loop list drawing its items,
// tweens ending, a scroll view moving and a list jumping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "net/NetworkManager.h"
#include "net/Reconnection.h"
#include "net/ReconnectionPage.h"
#include "net/sdk/SdkFixture.h"
#include "net/sdk/SdkManager.h"
#include "script_bridge/CardBinding.h"
#include "script_bridge/ScrollListBinding.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/LoopScrollerView.h"
#include "ui/widgets/MyScrollList.h"

namespace Corvane {
namespace {

// Settings for a world that reports Android as its platform. The fixture builds its world from
// them, so the "back on Android" rows of the SDK test meet the platform they name.
Engine::WorldSettings OnAndroid() {
    Engine::WorldSettings settings;
    settings.application.platform = Engine::RuntimePlatform::Android;
    return settings;
}

// Runs a bare `LuaManager` holding only the rows script, without the resource start or `Main`. A
// test arms or triggers something, steps the world and reads with `Got` what the script functions
// recorded. The shared statics are reset on the way in and again on the way out, because they
// outlive a single test.
class ContractRowsTest : public ::testing::Test {
protected:
    // The world is built in the initializer list because the body already creates a game object in
    // it. The resets come before the host is registered; run later, they could drop the
    // registration the tests look up.
    ContractRowsTest() : world(OnAndroid()) {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        NetworkManager::ResetQueues();
        Reconnection::Type = ReConType::None;
        NetworkManager::ActiveDisconnect = false;
        UiScriptBridge::Bind();
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        LoadRows();
    }
    // The path starts from this source file, so the working directory does not matter. The chunk
    // name "Rows.lua" is what a Lua error message shows as its place.
    void LoadRows() {
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "contract" /
                          "rows" / "Rows.lua";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto r = host->State()->DoString(text.str(), "Rows.lua");
        EXPECT_TRUE(r.Ok()) << r.error;
    }
    // Closes the Lua state and builds a fresh host in its place: the old references are dead.
    void RebuildState() {
        // The old host is closed and its name freed before the new one is registered under it. The
        // new state has none of the old globals, so the rows script has to run again before `Got`
        // can read its `got` table. `host` is reassigned, which moves `Do` and `Got` to the new
        // state.
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        LoadRows();
    }
    void Do(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        EXPECT_TRUE(r.Ok()) << chunk << ": " << r.error;
    }
    ~ContractRowsTest() override {
        // The activity the SDK test binds is a local of its body and is already gone here, so the
        // pointer to it must be dropped.
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
        NetworkManager::ResetQueues();
        Reconnection::Type = ReConType::None;
        SingletonState::ResetAll();
    }

    // What the script functions received, joined by ",", then cleared.
    std::string Got() {
        // Reading and clearing happen in one chunk, so each call returns just what arrived since
        // the last one, and "" when nothing did. A Lua failure comes back as "<error>", which
        // matches no expected text and so shows up in the failing comparison.
        auto r = host->State()->DoString("local s = table.concat(got, ',') got = {} return s");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }

    // Declared before the world, so it is built first and destroyed last, and spans the world's
    // whole life.
    Engine::LogCapture log;
    Engine::TestWorld world;
    // Not owned: the component belongs to its game object. `RebuildState` replaces it, so read it
    // afresh instead of keeping a copy.
    LuaManager* host = nullptr;
};

// The bridge's own host (no recording stand-in): its XGame calls go by name into the Lua state.
TEST_F(ContractRowsTest, SdkCallbacksReachTheirXGameFunctions) {
    SdkTest::SavedSettings saved;
    AppConstLua::AccessSdk = true;
    Engine::Android::AndroidMessages::Reset();
    Engine::Android::RecordingActivity activity;
    Engine::Android::AndroidJava::Bind(&activity);
    auto* sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();

    // `got` is the whole text expected from `Got`, with "" for no script call. In the area 14 row
    // the first element "1" is not "0", so the result is false; the object {"id":5} arrives as its
    // JSON text and "ex" follows. Text that is no array, such as "oops", gives false and two empty
    // fields.
    struct Case {
        const char* name;
        int32_t area;
        const char* method;
        const char* text;
        const char* loginData;  // the SDK login held before the callback ("" = none)
        const char* got;
    } cases[] = {
        {"payment done", 1, "OnPayBack", "0", "", "PayCompleted:true"},
        {"payment failed", 1, "OnPayBack", "7", "", "PayCompleted:false"},
        {"JSON payment done", 1, "OnPayBackVQ", R"(["0","ord-1","ex"])", "", "PayCompletedVQ:true:ord-1:ex"},
        {"JSON payment, area 14 passes the order as JSON", 14, "OnPayBackVQ", R"(["1",{"id":5},"ex"])", "",
         R"(PayCompletedVQ:false:{"id":5}:ex)"},
        {"JSON payment that is not an array", 1, "OnPayBackVQ", "oops", "", "PayCompletedVQ:false::"},
        {"local products as received", 1, "OnQueryLocalProducts", "[\"p1\"]", "", "LocalProducts:[\"p1\"]"},
        {"logout through the SDK", 1, "LogOutKQ", "", "d", "Logout"},
        {"logout back of another area", 1, "WobLogOutBack", "", "d", "Logout"},
        {"account switched by the SDK", 1, "SDKToSwitchAccount", "acc2", "d", "Logout"},
        {"logout callback while logged in", 2, "LogoutBack", "0", "d", "LogoutBack:0"},
        {"back on Android while logged in", 2, "OnBack", "", "d", "Quit"},
        {"back on Android without a login", 16, "OnBack", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppConstLua::Area = c.area;
        // Set for every row, so a row's login state does not depend on what an earlier logout did
        // to it.
        sdk->data = c.loginData;
        // Target and method travel as text, as a message from the Java side does. The result is
        // read after one tick, and `Got` empties the record for the next row.
        Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), c.method, c.text);
        world.Tick();
        EXPECT_EQ(Got(), c.got);
    }
}

TEST_F(ContractRowsTest, TheReconnectionWindowsButtonsCallXGameReConnection) {
    NetTest::InstallReconnectionPage();
    struct Case {
        const char* name;
        ReConType kind;
        const char* button;  // "" = the window's re-login
        const char* got;
    } cases[] = {
        {"go", ReConType::Update, "btn_go", "ReConnection"},
        {"cancel of a slow connection", ReConType::MessageDelay, "btn_cancel", "ReConnection"},
        {"re-login after a connection error", ReConType::ConnectError, "", "ReConnection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reconnection* window = NetworkManager::ShowConnectPage(c.kind);
        ASSERT_NE(window, nullptr);
        // 101 frames of 0.1 s are about 10.1 simulated seconds.
        if (c.kind == ReConType::MessageDelay) world.Frames(101, 0.1f);  // cancel shows after the wait
        EXPECT_EQ(Got(), "");  // showing the window calls nothing
        if (*c.button) {
            // The button may sit under "obj_btns" or directly under the window, so both places are
            // tried before the test gives up.
            Engine::Transform* node = window->transform()->Find(std::string("obj_btns/") + c.button);
            if (node == nullptr) node = window->transform()->Find(c.button);
            ASSERT_NE(node, nullptr);
            node->gameObject()->GetComponent<Engine::Button>()->Press();
        } else {
            window->Reconnect();
        }
        // Checked before `CloseConnectPage`, so it is the press or the re-login itself that ended
        // the window's state.
        EXPECT_FALSE(window->State());
        EXPECT_EQ(Got(), c.got);
        NetworkManager::CloseConnectPage();
    }
}

TEST_F(ContractRowsTest, ALoopListDrawsEachShownItemThroughItsDottedPath) {
    using Engine::GameObject;
    using Engine::RectTransform;
    GameObject* page = GameObject::CreateWith<RectTransform>("page");
    // The page stays inactive while the list is put together, so the view wakes only once its
    // direction and item prefab are set.
    page->SetActive(false);
    GameObject* object = GameObject::CreateWith<RectTransform>("list", page->transform());
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({600, 300});
    object->AddComponent<Engine::Image>();
    object->AddComponent<Engine::Mask>();
    object->AddComponent<Engine::ScrollRect>();
    GameObject* templ = GameObject::CreateWith<RectTransform>("item", object->transform());
    templ->AddComponent<LoopScrollItemLua>();
    auto* view = object->AddComponent<LoopScrollerViewLua>();
    view->_movement = Arrangement::Vertical;
    view->itemPrefab = templ;
    page->SetActive(true);

    view->InitLua(3, "ui_rows.OnItem", true);
    const std::string drawn = Got();
    // Indexes start at 0 and the names are taken from the live items, giving
    // "OnItem:0:<name>,OnItem:1:<name>,OnItem:2:<name>". No tick lies between `InitLua` and `Got`,
    // so the drawing has to happen inside the call.
    std::string expected;
    for (int i = 0; i < 3; ++i)
        expected += (i ? "," : "") + std::string("OnItem:") + std::to_string(i) + ":" + view->GetItem(i)->name();
    EXPECT_EQ(drawn, expected);

    // A path that does not resolve is a logged miss; the list goes on.
    view->InitLua(2, "ui_rows.Gone", true);
    EXPECT_EQ(Got(), "");
    EXPECT_EQ(view->GetItems().size(), 2u);
}

TEST_F(ContractRowsTest, TweenCompletionsRunOnceWhenTheTweenEndsAndNotAfterARebuild) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("moved");
    auto* text = Engine::GameObject::CreateWith<Engine::RectTransform>("label")->AddComponent<Engine::Text>();
    // Puts the transform, the object and the label into the current state as globals, then lets
    // the script start its tweens on them.
    const auto arm = [&] {
        Engine::LuaEngineBindings::Push(host->State()->L(), go->transform());
        lua_setglobal(host->State()->L(), "t");
        Engine::LuaEngineBindings::Push(host->State()->L(), go);
        lua_setglobal(host->State()->L(), "go");
        Engine::LuaEngineBindings::Push(host->State()->L(), text);
        lua_setglobal(host->State()->L(), "text");
        Do("Tweens(t, go, text)");
    };
    arm();
    EXPECT_EQ(Got(), "");  // nothing before the tweens end
    world.Frames(12);
    EXPECT_EQ(Got(), "SetEase,ByPosition,Scale,Text");
    world.Frames(12);
    EXPECT_EQ(Got(), "");
    EXPECT_EQ(go->transform()->localScale(), (Engine::Vector3{2, 2, 2}));
    EXPECT_EQ(text->text(), "abc");

    arm();
    RebuildState();
    // Cleared after the rebuild, so the count below covers only what the ending tweens log.
    log.Clear();
    world.Frames(12);  // the tweens end; their functions belong to the closed state
    // This reads the new state and cannot by itself show what became of the old functions; the
    // refusals counted in the log do.
    EXPECT_EQ(Got(), "");
    // Each of the four ended tweens refused its dead function; nothing else went wrong.
    int refused = 0;
    for (const auto& entry : log.entries()) {
        if (entry.message.find("its Lua state is closed") != std::string::npos)
            ++refused;
        else
            EXPECT_NE(entry.level, Engine::LogLevel::Error) << entry.message;
    }
    EXPECT_EQ(refused, 4);
}

TEST_F(ContractRowsTest, AScrollViewsHandlerHearsItsObjectAndPositionUntilCleared) {
    using Engine::RectTransform;
    auto* view = Engine::GameObject::CreateWith<RectTransform>("scroll");
    static_cast<RectTransform*>(view->transform())->SetSizeDelta({200, 300});
    auto* scroll = view->AddComponent<Engine::ScrollRect>();
    auto* content = static_cast<RectTransform*>(
        Engine::GameObject::CreateWith<RectTransform>("content", view->transform())->transform());
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({400, 1000});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    world.Tick();
    Engine::LuaEngineBindings::Push(host->State()->L(), view);
    lua_setglobal(host->State()->L(), "view");
    Do("Scroll(view)");
    world.Tick();
    EXPECT_EQ(Got(), "");  // nothing moved
    // The content is 400 x 1000 in a 200 x 300 view, so 200 can scroll sideways and 700 down.
    // Moving by 100 and 350 is half of each, hence 0.5:0.5.
    content->SetAnchoredPosition({-100, 350});
    world.Tick();
    EXPECT_EQ(Got(), "Scroll:scroll:0.5:0.5");
    Do("Unscroll(view)");
    // A real move back to the start: a handler still attached would report it.
    content->SetAnchoredPosition({0, 0});
    world.Tick();
    EXPECT_EQ(Got(), "");
}

TEST_F(ContractRowsTest, ACardsScaleCallsItsEndFunctionOnce) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("card");
    Engine::GameObject* front = Engine::GameObject::CreateWith<Engine::RectTransform>("front", go->transform());
    Engine::GameObject* back = Engine::GameObject::CreateWith<Engine::RectTransform>("back", go->transform());
    Card* card = go->AddComponent<Card>();
    card->front = TreeRef(front);
    card->back = TreeRef(back);
    CardBinding::Push(host->State()->L(), card);
    lua_setglobal(host->State()->L(), "card");
    Do("CardScale(card)");
    // Three frames fall short of the end, twelve more pass it, and the last twelve would reveal a
    // second call.
    world.Frames(3);
    EXPECT_EQ(Got(), "");
    world.Frames(12);
    EXPECT_EQ(Got(), "CardScale");
    EXPECT_EQ(go->transform()->localScale(), (Engine::Vector3{3, 3, 3}));
    world.Frames(12);
    EXPECT_EQ(Got(), "");
}

TEST_F(ContractRowsTest, AListsJumpByAMoveCallsItsEndFunctionOnce) {
    using Engine::RectTransform;
    Engine::GameObject* object = Engine::GameObject::CreateWith<RectTransform>("list");
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({400, 500});
    auto* content = static_cast<RectTransform*>(
        Engine::GameObject::CreateWith<RectTransform>("content", object->transform())->transform());
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    auto* grid = content->gameObject()->AddComponent<Engine::GridLayoutGroup>();
    auto* view = object->AddComponent<Engine::ScrollRect>();
    view->SetContent(content);
    // The content has no items and so no extent to scroll over; a movement type that enforces
    // bounds could pull it back from the jump's target.
    view->SetMovementType(Engine::ScrollRect::MovementType::Unrestricted);
    view->SetHorizontal(false);
    auto* list = object->AddComponent<MyScrollList>();
    ASSERT_TRUE(ScrollListBinding::Push(host->State()->L(), list));
    lua_setglobal(host->State()->L(), "list");

    Do("Jump(list, 3)");
    world.Frames(3);
    EXPECT_EQ(Got(), "");  // still moving
    world.Frames(12);
    EXPECT_EQ(Got(), "Jumped");
    // Jumping to 3 moves the content up by three rows, each a cell height plus the spacing: with
    // cells of 100 and a spacing of 10 that would be 330. The top-left anchor and pivot make this
    // a positive y counted from 0.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 3 * (grid->cellSize().y + grid->spacing().y));
    world.Frames(12);
    EXPECT_EQ(Got(), "");
}

}  // namespace
}  // namespace Corvane

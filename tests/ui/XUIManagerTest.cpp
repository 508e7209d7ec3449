/*
 * Checks how a UI manager installs its root, loads pages from the object pool, stacks them by
 * layer and gives them back. Page assets are built by hand and parked in the pool, then loaded by
 * name; the tests read the resulting parent, base order and activity. Page and press events reach
 * free functions that write them as text into the running test's list, while calls to scripts are
 * recorded by a fake. Returns and some loads finish in a later frame, so many checks are made both
 * before and after a tick.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPrefabComponents.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolGet.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/core/SingletonState.h"
#include "ui/FakeUiScript.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIEvent.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/framework/XUIManager.h"

using namespace Corvane;
using Corvane::Testing::FakeUiScript;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

// The event handlers are free functions with no object to work on, so they reach the current
// test's list through this pointer. It must be set before they are registered and stay valid until
// they are unregistered.
std::vector<std::string>* gEvents = nullptr;
void RecordPage(const std::any& payload) {
    // The cast needs the exact type `int32_t`; another integer type in the payload would throw
    // instead of converting.
    gEvents->push_back(std::to_string(std::any_cast<int32_t>(payload)));
}
void RecordPress(const std::any& payload) {
    gEvents->push_back(std::any_cast<bool>(payload) ? "press" : "release");
}

GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// Holds a manager whose root is parked but not yet installed. Tests call `Install` themselves,
// which lets one of them look at loading without a root.
class XUIManagerTest : public ::testing::Test {
protected:
    XUIManagerTest() {
        SingletonState::ResetAll();
        // Static hooks, cleared so that neither a function nor a state from an earlier test is
        // called here.
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
        // Comes before the two registrations, because the handlers follow this pointer without
        // checking it.
        gEvents = &events;
        EventManager::Regist(B_EventType::UI_PAGECHANGED, EventManager::Handler::Bind<&RecordPage>());
        EventManager::Regist(B_EventType::SCENE_PRESS, EventManager::Handler::Bind<&RecordPress>());
        // The script function that button clicks are routed to must be known as a global before a
        // page binds its buttons.
        script.globals = {"CsCallLuaBtnClick"};
        // The UI root asset, parked in the pool as a loaded copy would be.
        GameObject* uiRoot = Node("uiroot_main", nullptr);
        Node("UICamera", uiRoot)->AddComponent<Engine::Camera>()->orthographic = true;
        GameObject* canvas = Node("Canvas", uiRoot);
        // The order of 7 can be told from the multiples of 100 that stacked pages get; pages of
        // layer `Inner` are expected to take it as their base.
        canvas->AddComponent<Engine::Canvas>()->SetSortingOrder(7);
        canvas->AddComponent<Engine::GraphicRaycaster>();
        Node("CenterPageNode", canvas);
        Node("BattleUINode", canvas);
        Node("UI3DEventNode", canvas);
        Node("Top", canvas);
        pool().RetrunToCache(uiRoot, "", false);
        manager = XUIManager::Instance();
    }
    ~XUIManagerTest() override {
        // Unregistered before the pointer is cleared, so no event can reach a handler that has no
        // list. Resetting the singletons comes after both.
        EventManager::UnRegist(B_EventType::UI_PAGECHANGED, EventManager::Handler::Bind<&RecordPage>());
        EventManager::UnRegist(B_EventType::SCENE_PRESS, EventManager::Handler::Bind<&RecordPress>());
        gEvents = nullptr;
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
        SingletonState::ResetAll();
    }
    GameObjectPool& pool() { return *GamePoolManager::Instance()->ObjPool(); }

    // A page asset parked in the pool: a canvas of order 1 within the page, an effect, a button.
    GameObject* Page(const std::string& name, UILayer layer, bool mask, int presetBase = 0) {
        // The returned page is the parked object itself, and loading with `true` hands out that
        // same object, so tests can go on checking it through this pointer.
        GameObject* page = Node(name, nullptr);
        auto* table = page->AddComponent<UIGoTable>();
        table->Layer = layer;
        table->ExistMask = mask;
        GameObject* c = Node("@_canvs_main", page);
        auto* canvas = c->AddComponent<Engine::Canvas>();
        // A nested canvas sorts with its parent unless it overrides, and its own sorting order
        // would then have no effect.
        canvas->SetOverrideSorting(true);
        Node("fx", c)->AddComponent<UIEffectSortOrder>();
        Node("@_btn_close", page)->AddComponent<Engine::Button>();
        // Collects the nodes of the finished tree, so the canvas and the button must already hang
        // under the page.
        table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(page->transform());
        auto* order = page->AddComponent<UISortOrder>();
        // The 1 is the canvas's order within the page; on a base of 300 it is drawn at 301.
        order->uiNodeArray.push_back({TreeRef(static_cast<Engine::Component*>(canvas)), 1});
        // A preset base shows whether a load leaves the value alone or replaces it.
        order->SetBaseOrder(presetBase);
        pool().RetrunToCache(page, "", false);
        return page;
    }
    void Install() { manager->ChangeUIRoot("uiroot_main"); }
    static int BaseOf(GameObject* page) { return page->GetComponent<UISortOrder>()->BaseOrder(); }
    // Hands out the recorded events and empties the list, so each call shows just what came since
    // the one before.
    std::vector<std::string> Events() { return std::exchange(events, {}); }
    Engine::Transform* Pages() { return manager->uiRoot.Get(); }

    Engine::LogCapture quiet;
    Engine::TestWorld world;
    FakeUiScript script;
    // `gEvents` points here, which is why the destructor clears that pointer before the members go
    // away.
    std::vector<std::string> events;
    XUIManager* manager = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace

// Covers the installed nodes, the refusal of a second root, and the way presses on the touch node
// turn into events or script calls.
TEST_F(XUIManagerTest, TheRootIsInstalledOnceWithItsNodes) {
    Install();
    ASSERT_NE(manager->root.Get(), nullptr);
    EXPECT_EQ(manager->canvasTrans.Get()->gameObject()->name(), "Canvas");
    EXPECT_EQ(manager->m_UIRootObject.Get()->name(), "CenterPageNode");
    EXPECT_EQ(manager->battleRootObject.Get()->name(), "BattleUINode");
    EXPECT_EQ(manager->TopRoot.Get()->gameObject()->name(), "Top");
    EXPECT_NE(manager->UICamera.Get(), nullptr);
    // The root has to outlive a scene change, since the pages hang under it.
    EXPECT_TRUE(manager->root.Get()->gameObject()->isPersistent());
    Engine::Transform* first = manager->root.Get();
    // Once a root is in place, another name is ignored: the same transform stays.
    manager->ChangeUIRoot("other");
    EXPECT_EQ(manager->root.Get(), first);

    // Presses on the touch node become scene presses.
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    GameObject* touch = manager->canvasTrans.Get()->Find("UI3DEventNode")->gameObject();
    // A raycaster hits graphics, so without one the touch node would not receive the press.
    touch->AddComponent<Engine::Graphic>();
    events->InjectPointerDown({360, 640});
    world.Tick();
    events->InjectPointerUp({360, 640});
    world.Tick();
    EXPECT_EQ(Events(), (Lines{"press", "release"}));
    // A script's press function replaces the root node's own.
    script.globals.insert("onPress");
    // From here a press calls the script function and raises no scene event, so the event list
    // stays empty while one call is recorded.
    UIEvent::RegistPress(touch, script.GetFunction(script.CurrentState(), "onPress"));
    events->InjectPointerDown({360, 640});
    world.Tick();
    EXPECT_TRUE(Events().empty());
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].function, "onPress");
    manager->ActiveBattleRoot(false);
    EXPECT_FALSE(manager->battleRootObject.Get()->activeSelf());
}

TEST_F(XUIManagerTest, TheClickEffectSettingAndLayersAreReadAtInitialisation) {
    struct Case {
        std::optional<std::string> stored;
        bool on;
    };
    // Of these stored values just "0" turns the effect off; an absent or empty one counts as on.
    for (const Case& c : {Case{std::nullopt, true}, Case{"", true}, Case{"1", true}, Case{"0", false}}) {
        if (c.stored) {
            LocalSave::Set("ClickEffect", *c.stored);
        } else {
            LocalSave::DeleteKey("ClickEffect");
        }
        // The fixture's manager has already been set up once, so calling this again makes it read
        // the value stored for this case.
        manager->Initialise();
        EXPECT_EQ(manager->clickEffect, c.on) << c.stored.value_or("(absent)");
    }
    // These two layers show and hide pages during a two-frame load: 12 keeps a page out of view, 5
    // brings it back.
    EXPECT_EQ(manager->Layer_UI, 5);
    EXPECT_EQ(manager->Layer_OutUI, 12);
}

// The layer rules, frame by frame: each step acts, then the frame runs when `tick` is set.
TEST_F(XUIManagerTest, PagesStackByLayerAndMaskedPagesAnnounceTheirBase) {
    Install();
    // The masks differ on purpose: a page without one, such as `b`, takes its place in the stack
    // but announces nothing.
    GameObject* a = Page("a", UILayer::Full, true);
    GameObject* b = Page("b", UILayer::Full, false);
    GameObject* c = Page("c", UILayer::Full, true);
    GameObject* d = Page("d", UILayer::Pop, true);
    GameObject* e = Page("e", UILayer::Full, true);
    GameObject* f = Page("f", UILayer::Full, true);
    GameObject* g = Page("g", UILayer::Item, true, 77);
    GameObject* h = Page("h", UILayer::Inner, true);
    // One action and what must hold after it. `announced` lists the events since the step before,
    // so an empty list demands silence.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool tick;
        GameObject* page;  // whose base is checked after the step
        int base;
        Lines announced;
    };
    // `name` is copied into the returned function, which runs later, after the lambda's own
    // parameter is gone.
    auto load = [&](const char* name) { return [this, name] { manager->LoadUI(name, true); }; };
    // Each page gets the topmost base plus 100: 0, 100, 200, 300. With `b` gone, 0 and 200 remain,
    // so `e` gets 200 + 100 = 300, where counting pages would give 200. A return takes effect in
    // the next frame, and the topmost masked page is announced again if the returned page was
    // masked. The battle page stays at 0 and outside the stack, `Item` keeps its preset 77, and
    // `Inner` takes the canvas's 7 at the frame's end.
    const Step steps[] = {
        {"a alone", load("a"), false, a, 0, {"0"}},
        {"b on a", load("b"), false, b, 100, {}},
        {"c on b", load("c"), false, c, 200, {"200"}},
        {"d pops on c", load("d"), false, d, 300, {"300"}},
        {"return d", [&] { manager->ReturnUI(d); }, false, d, 300, {}},
        {"d goes next frame", [] {}, true, c, 200, {"200"}},
        {"return the middle b", [&] { manager->ReturnUI(b); }, true, a, 0, {}},
        {"e on the last remaining c", load("e"), false, e, 300, {"300"}},
        {"f under the battle node", [&] { manager->LoadBattleUI("f", true); }, false, f, 0, {}},
        {"g keeps its base", load("g"), false, g, 77, {}},
        {"h waits for the frame's end", load("h"), false, h, 0, {}},
        {"h takes the canvas's order", [] {}, true, h, 7, {"7"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Without the tick the check sees the state right after the call, as when `d` is returned
        // but still has its base of 300.
        if (s.tick) world.Tick();
        EXPECT_EQ(BaseOf(s.page), s.base);
        EXPECT_EQ(Events(), s.announced);
    }
    EXPECT_EQ(f->transform()->parent(), manager->battleUIRoot.Get());
    // Canvases draw at their own order plus the base.
    EXPECT_EQ(
        e->transform()->Find("@_canvs_main")->gameObject()->GetComponent<Engine::Canvas>()->sortingOrder(),
        301);
    // The effect gets the page's base itself, without the canvas's own order of 1.
    EXPECT_EQ(e->GetComponentInChildren<UIEffectSortOrder>()->BaseOrder(), 300);

    // Returning the masked pages one by one re-announces the topmost remaining one.
    for (GameObject* page : {h, g, e, c}) manager->ReturnUI(page);
    // All four returns are worked off in this one tick, yet each is announced in turn: without `h`
    // the top is `g` at 77, then `e` at 300, `c` at 200 and finally `a` at 0.
    world.Tick();
    EXPECT_EQ(Events(), (Lines{"77", "300", "200", "0"}));
}

TEST_F(XUIManagerTest, LoadingGivesTheTableAndFillsTheRoot) {
    Install();
    GameObject* page = Page("p", UILayer::Full, false);
    auto* rect = static_cast<Engine::RectTransform*>(page->transform());
    // An offset that isn't zero, so that the reset to the full size of the root can be seen.
    rect->SetOffsetMin({5, 5});
    // Loading has to activate the page itself, even if it was parked inactive.
    page->SetActive(false);
    ScriptRef t = manager->LoadUI("p", true);
    ASSERT_TRUE(IsAlive(t));
    // The caller gets the page's own script table, not a new one.
    EXPECT_EQ(t, page->GetComponent<UIGoTable>()->goTable);
    EXPECT_TRUE(page->activeSelf());
    EXPECT_EQ(rect->offsetMin(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(page->transform()->parent(), Pages());
}

// Failures differ by kind: with no root the page still loads and an error is logged, while an
// unknown page gives null or an empty argument.
TEST_F(XUIManagerTest, MissingPagesAndRootsAreLoggedAndAnswerNothing) {
    Engine::LogCapture log;
    // The comma expression enters the name first and takes the function second, since the function
    // is looked up among the globals.
    ScriptRef fn = (script.globals.insert("onLoaded"), script.GetFunction(script.CurrentState(), "onLoaded"));
    // Before the root is installed there is no target root.
    GameObject* early = Page("early", UILayer::Full, false);
    // The page still comes out of the pool active and with its table; the lack of a root is just
    // logged.
    EXPECT_TRUE(IsAlive(manager->LoadUI("early", true)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no find ui root"));
    EXPECT_TRUE(early->activeSelf());
    manager->LoadUI("early", fn, true);
    // Two frames are as long as such a load would take with a root, so silence afterwards means
    // the callback was dropped.
    world.Frames(2);
    EXPECT_TRUE(script.calls.empty());  // the two-frame load without its root never calls back

    Install();
    EXPECT_EQ(manager->LoadUI("nosuch", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no find ui:nosuch"));
    manager->LoadUI("nosuch", fn, true);
    // The callback comes at once, without a tick, and gets one empty argument, so a script can
    // tell the failure from a load still running.
    ASSERT_EQ(script.calls.size(), 1u);
    ASSERT_EQ(script.calls[0].args.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(script.calls[0].args[0]));
}

// In its first frame the page is parked under the battle root, out of sight by both position and
// layer. In the second it moves to the page root, gets its base and is handed to the script.
TEST_F(XUIManagerTest, ATwoFrameLoadWaitsOffTheViewForAFrame) {
    Install();
    GameObject* page = Page("two", UILayer::Pop, true);
    // An inactive canvas is easily skipped when searching children, and it would then keep the
    // wrong layer; it must change with the others both times.
    GameObject* inactiveCanvas = Node("hidden", page);
    inactiveCanvas->AddComponent<Engine::Canvas>();
    inactiveCanvas->SetActive(false);
    ScriptRef fn = (script.globals.insert("onLoaded"), script.GetFunction(script.CurrentState(), "onLoaded"));
    manager->LoadUI("two", fn, true);
    GameObject* canvasObj = page->transform()->Find("@_canvs_main")->gameObject();
    EXPECT_EQ(page->transform()->parent(), manager->battleUIRoot.Get());
    EXPECT_EQ(page->transform()->localPosition().x, 3000);
    EXPECT_EQ(canvasObj->layer(), 12);
    EXPECT_EQ(inactiveCanvas->layer(), 12);
    EXPECT_TRUE(script.calls.empty());
    // The page has a mask, but its base is announced with its placement and not when the load
    // begins.
    EXPECT_TRUE(Events().empty());
    world.Tick();
    EXPECT_EQ(page->transform()->parent(), Pages());
    EXPECT_EQ(page->transform()->localPosition().x, 0);
    EXPECT_EQ(canvasObj->layer(), 5);
    EXPECT_EQ(inactiveCanvas->layer(), 5);
    // First page in the stack, so it starts at 0 as a `Pop` page too.
    EXPECT_EQ(BaseOf(page), 0);
    EXPECT_EQ(Events(), (Lines{"0"}));
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(std::get<ScriptRef>(script.calls[0].args[0]), page->GetComponent<UIGoTable>()->goTable);
}

TEST_F(XUIManagerTest, AnInnerPageHandsItsTableOverBeforeItsBaseIsSet) {
    Install();
    // The preset of 3 differs from both 0 and the canvas's 7, so the final value shows that the
    // base was set.
    GameObject* page = Page("inner", UILayer::Inner, false, 3);
    ScriptRef fn = (script.globals.insert("onLoaded"), script.GetFunction(script.CurrentState(), "onLoaded"));
    manager->LoadUI("inner", fn, true);
    world.Tick();  // placed and handed over in the second frame; the base comes at its end
    EXPECT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(BaseOf(page), 7);
}

TEST_F(XUIManagerTest, ClearUIDropsTheEntryAtTheEndOfTheNextFrame) {
    Install();
    GameObject* page = Page("gone", UILayer::Full, false);
    // The handle reads as null once its object is destroyed, which a plain pointer could not tell.
    const Engine::Handle<GameObject> handle(page);
    manager->ClearUI("gone", true);
    // The entry is still there right after the call and gone after one tick; by the end of the
    // second the page itself is destroyed.
    EXPECT_TRUE(pool().Find("gone")->IsHave());
    world.Tick();
    EXPECT_FALSE(pool().Find("gone")->IsHave());
    world.Tick();
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(XUIManagerTest, ReturnAllUIEndsWithThePagesDestroyedAndTheirEntriesEmpty) {
    Install();
    GameObject* a = Page("a", UILayer::Full, false);
    GameObject* b = Page("b", UILayer::Full, false);
    // One page goes under the page root and the other under the battle root, so both places have
    // to be cleared.
    manager->LoadUI("a", true);
    manager->LoadBattleUI("b", true);
    // Placed on the top node by hand and not taken from the pool; it must be destroyed along with
    // the pages.
    GameObject* tip = Node("tip", manager->TopRoot.Get()->gameObject());
    const Engine::Handle<GameObject> ha(a), hb(b), ht(tip);
    manager->ReturnAllUI();
    // The page root is empty as soon as the call returns, while the destruction is checked after
    // further frames.
    EXPECT_EQ(Pages()->childCount(), 0);
    world.Frames(3);
    EXPECT_EQ(ha.Get(), nullptr);
    EXPECT_EQ(hb.Get(), nullptr);
    EXPECT_EQ(ht.Get(), nullptr);
    EXPECT_FALSE(pool().Find("a")->IsHave());
    // The use counts must fall back to 0 as well, or the pool would go on treating the pages as
    // lent out.
    EXPECT_EQ(pool().Find("a")->UsedCount, 0);
    EXPECT_EQ(pool().Find("b")->UsedCount, 0);
}

TEST_F(XUIManagerTest, ReturningADestroyedPageDoesNothing) {
    Install();
    GameObject* page = Page("p", UILayer::Full, true);
    manager->LoadUI("p", true);
    // Throws away the announcement made by the load, so that the last check sees just what the
    // return causes.
    Events();
    manager->ReturnUI(page);
    // The return is still waiting for the next frame when its page disappears. The waiting work
    // must notice that, and although the page had a mask, nothing is announced.
    Engine::Object::Destroy(page);
    world.Frames(2);
    EXPECT_EQ(Events(), Lines{});
}

TEST_F(XUIManagerTest, EffectsFromThePoolTakeTheirPagesBase) {
    Install();
    GameObject* page = Page("p", UILayer::Full, false);
    Page("q", UILayer::Full, false);
    // Loaded first to take base 0, so `p` gets 100 and the effect's base can't be mistaken for the
    // default.
    manager->LoadUI("q", true);
    manager->LoadUI("p", true);
    GameObject* effect = Node("spark", nullptr);
    effect->AddComponent<UIEffectSortOrder>();
    pool().RetrunToCache(effect, "", false);
    // Sits below the page, so the base has to be found by going up from here.
    GameObject* slot = Node("slot", page);
    GameObject* got = manager->SyncLoadUIEffect("spark.prefab", slot, true);
    ASSERT_EQ(got, effect);
    EXPECT_EQ(effect->GetComponent<UIEffectSortOrder>()->BaseOrder(), 100);
    EXPECT_EQ(manager->SyncLoadUIEffect("nothing.prefab", slot, true), nullptr);
}

TEST_F(XUIManagerTest, ThePoolShowsObjectsInARectHolderAndClearsTheirTablesOnReturn) {
    GameObject* item = Node("item", nullptr);
    auto* table = item->AddComponent<UIGoTable>();
    pool().RetrunToCache(item, "", false);
    GameObject* host = Node("host", nullptr);
    // Inactive while the component is added, so `prefabName` is filled in before activation makes
    // it fetch its object.
    host->SetActive(false);
    auto* get = host->AddComponent<PoolGet>();
    get->prefabName = "item";
    host->SetActive(true);
    // The holder isn't built by the test: the component makes it when the host is activated, and
    // it must have a rect transform so that UI items can be laid out in it.
    GameObject* holder = host->transform()->children()[0]->gameObject();
    EXPECT_NE(dynamic_cast<Engine::RectTransform*>(holder->transform()), nullptr);
    EXPECT_NE(holder->GetComponent<Engine::CanvasGroup>(), nullptr);
    ASSERT_EQ(get->target.Get(), item);
    EXPECT_EQ(item->transform()->parent(), holder->transform());
    // The table must exist before the return, which clears the click entry in it; the last write
    // then names "_onclick".
    table->CreateLuaGoTable();
    get->RetrunToCache();
    // Going back to the pool must cut the link to the script's click handler, so "_onclick" is the
    // last key written.
    EXPECT_EQ(FakeUiScript::TableOf(table->goTable).writes.back().first, "_onclick");
}

TEST_F(XUIManagerTest, TheClickPositionIsInThePageRootsSpace) {
    Install();
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    // A move is enough: the position follows the pointer and needs no press.
    events->InjectPointerMove({400, 700});
    world.Tick();
    const Engine::Vector2 at = manager->GetClickPosition();
    // The orthographic UI camera at the origin looks at a canvas whose page root is centred.
    const auto* pages = static_cast<Engine::RectTransform*>(Pages());
    // Works out the expected point separately. With an orthographic camera the rays are parallel,
    // so the origin of the ray already has the right place across the view and just needs turning
    // into the page root's space.
    const Engine::Vector3 world3 = manager->UICamera.Get()->ScreenPointToRay({400, 700}).origin;
    const Engine::Vector3 local = pages->InverseTransformPoint(world3);
    EXPECT_FLOAT_EQ(at.x, local.x);
    EXPECT_FLOAT_EQ(at.y, local.y);
}

TEST_F(XUIManagerTest, APageFromAPrefabBindsItsNodesAndRoutesItsClicks) {
    // Both registrations come before decoding, because the JSON names its components by type.
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    Install();
    // A small page whose node array and sort order refer to the children by name. The children
    // stand after the components in the text, so references must be resolved once the whole tree
    // is known.
    const char* kShop = R"({
      "name": "shop", "rect": {},
      "components": [
        {"type": "UIGoTable", "fields": {"Layer": 3, "ExistMask": true, "uiNodeArray": [
          {"KeyName": "btn_buy", "node": {"ref": "@_btn_buy"}},
          {"KeyName": "canvs_main", "node": {"ref": "@_canvs_main"}}]}},
        {"type": "UISortOrder", "fields": {"uiNodeArray": [{"canvas": {"ref": "@_canvs_main"}, "order": 2}]}}
      ],
      "children": [
        {"name": "@_btn_buy", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "@_canvs_main", "rect": {}, "components": [{"type": "Canvas", "fields": {"overrideSorting": true}}]}
      ]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(kShop), std::strlen(kShop)), error);
    ASSERT_TRUE(data) << error;
    auto prefab = std::make_shared<Engine::Prefab>("shop", std::move(*data));
    GameObject* loaded = prefab->Instantiate();
    ASSERT_NE(loaded, nullptr);
    // The pool files the object under its current name, and the load below asks for "shop".
    loaded->SetName("shop");
    pool().RetrunToCache(loaded, "", false);
    ScriptRef t = manager->LoadUI("shop", false);  // the take leaves a copy of the page as the spare
    ASSERT_TRUE(IsAlive(t));
    // Loaded with `false`, the page in use need not be the parked object, so it is looked up as
    // the newest child of the page root.
    GameObject* page = Pages()->children().back()->gameObject();
    auto* table = page->GetComponent<UIGoTable>();
    // The number 3 in the JSON must arrive as `UILayer::Pop`.
    EXPECT_EQ(table->Layer, UILayer::Pop);
    ASSERT_EQ(table->uiNodeArray.size(), 2u);
    EXPECT_NE(table->uiNodeArray[0].Obj.As<Engine::Button>(), nullptr);
    // Base 0 for the first page plus the 2 given in the JSON makes 2.
    EXPECT_EQ(
        page->transform()->Find("@_canvs_main")->gameObject()->GetComponent<Engine::Canvas>()->sortingOrder(),
        2);
    EXPECT_EQ(Events(), (Lines{"0"}));
    auto* buy = table->uiNodeArray[0].Obj.As<Engine::Button>();
    // Exactly one listener: a second binding would make the script hear a single press twice.
    EXPECT_EQ(buy->onClick.listenerCount(), 1);
    EXPECT_TRUE(buy->IsActive());
    EXPECT_EQ(table->goTable, t);
    buy->Press();
    ASSERT_EQ(script.calls.size(), 1u);
    // The clicked button's object is passed as the second argument.
    EXPECT_EQ(std::get<GameObject*>(script.calls[0].args[1])->name(), "@_btn_buy");

    // The spare copy binds its own button.
    GameObject* spare = pool().GetToCache("shop.ui", true);
    ASSERT_NE(spare, nullptr);
    ASSERT_NE(spare, page);
    spare->transform()->SetParent(nullptr, false);  // out of the pool's inactive root
    spare->SetActive(true);
    auto* copyTable = spare->GetComponent<UIGoTable>();
    // The first page had its table made by the load; this copy was taken straight from the pool,
    // so its table is made here, which also binds the button.
    copyTable->CreateLuaGoTable();
    script.calls.clear();
    copyTable->GetUiNodeArray()[0].Obj.As<Engine::Button>()->Press();
    ASSERT_EQ(script.calls.size(), 1u);
    // The button's parent is the copy and not the first page, so the references inside a copy
    // point to its own nodes.
    EXPECT_EQ(std::get<GameObject*>(script.calls[0].args[1])->transform()->parent()->gameObject(), spare);
}

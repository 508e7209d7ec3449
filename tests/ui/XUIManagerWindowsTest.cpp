/*
 * Drives the UI manager against a small node tree (a root, a canvas and three parent nodes) that
 * is parked in the object pool and found there by name. The fixture resets the singletons, parks
 * the tree and fetches the manager; a test then installs the root, parks window assets under the
 * names it will ask for, and calls the manager. Results are read back from the tree, from the
 * manager's own dictionary and list, and from the captured error log. Install has to come before a
 * lookup under the canvas, and an asset has to be parked before the manager is asked for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventParam.h"
#include "framework/core/SingletonState.h"
#include "framework/language/LanguageManager.h"
#include "ui/FakeUiScript.h"
#include "ui/framework/XUIBaseWindow.h"
#include "ui/framework/XUIManager.h"

using namespace Corvane;
using Corvane::Testing::FakeUiScript;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

using Lines = std::vector<std::string>;

// Notes refreshes, so a window shown again can be told from one shown anew.
class PageWindow : public XUIBaseWindow {
public:
    // Static, so that copies made by Clone write to the same list. It points into the running
    // fixture, which sets it on construction and clears it on destruction; while it is null,
    // refreshes go unrecorded.
    static inline Lines* log = nullptr;
    // Copies as PageWindow, so a duplicated object keeps the RefreshImpl override.
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<PageWindow>(*this); }
    void RefreshImpl() override {
        if (log) log->push_back("refresh " + Name());
    }
};

// A null parent makes a root object. Nodes are created with a RectTransform, which is what the
// static_casts in Asset and Filled rely on.
GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

class XUIManagerWindowsTest : public ::testing::Test {
protected:
    // The reset comes first, so that the pool and the manager used below are fresh ones with
    // nothing left from an earlier test. The tree is only parked here; Install makes the manager
    // take it, which lets a test run without a root.
    XUIManagerWindowsTest() {
        SingletonState::ResetAll();
        PageWindow::log = &log;
        GameObject* uiRoot = Node("uiroot_main", nullptr);
        GameObject* canvas = Node("Canvas", uiRoot);
        Node("CenterPageNode", canvas);
        Node("BattleUINode", canvas);
        Node("Top", canvas);
        pool().RetrunToCache(uiRoot, "", false);
        manager = XUIManager::Instance();
    }
    // This body runs before the members are destroyed, so the singletons are reset while the world
    // and the script still exist, and the static pointer is cleared before the list it points to
    // goes away.
    ~XUIManagerWindowsTest() override {
        PageWindow::log = nullptr;
        SingletonState::ResetAll();
    }
    GameObjectPool& pool() { return *GamePoolManager::Instance()->ObjPool(); }
    void Install() { manager->ChangeUIRoot("uiroot_main"); }
    // A window asset parked in the pool; off its natural pose so the reset shows.
    PageWindow* Asset(const std::string& name, int order = 0) {
        GameObject* go = Node(name, nullptr);
        auto* w = go->AddComponent<PageWindow>();
        // The returned pointer stays usable after parking, so a test can still set flags on the
        // window before the manager asks for it.
        w->pageOrder = order;
        auto* rect = static_cast<Engine::RectTransform*>(go->transform());
        rect->SetOffsetMin({5, 6});
        rect->SetOffsetMax({7, 8});
        pool().RetrunToCache(go, "", false);
        return w;
    }
    // Needs Install first, because the manager's canvas is dereferenced without a check.
    Engine::Transform* At(const char* name) { return manager->canvasTrans.Get()->Find(name); }
    // Uses find rather than operator[], which would insert an entry and spoil the later checks for
    // empty containers. Null means either no such key or a handle whose window is gone. The key is
    // compared exactly, and pages are registered in lower case.
    XUIBaseWindow* Registered(const std::string& name) {
        auto it = manager->m_WindowDict.find(name);
        return it == manager->m_WindowDict.end() ? nullptr : it->second.Get();
    }
    // Samples one value of each kind: left offset, top offset and scale. Asset parks a window with
    // 5 and 8 in those two offsets, so a pose that was not reset fails here.
    static bool Filled(Engine::Transform* t) {
        auto* rect = static_cast<Engine::RectTransform*>(t);
        return rect->offsetMin().x == 0 && rect->offsetMax().y == 0 && t->localScale().x == 1;
    }

    // Members are built in this order before the constructor body, so the log capture and the
    // world exist before the first node is made. They are torn down in reverse.
    Engine::LogCapture log_;
    Engine::TestWorld world;
    FakeUiScript script;
    Lines log;
    // Not owned. It comes from the singleton and must be fetched after the reset in the
    // constructor.
    XUIManager* manager = nullptr;
};

}  // namespace

TEST_F(XUIManagerWindowsTest, PooledWindowsGoUnderTheBattleNodeThePageRootOrTheTopNode) {
    Install();
    // Must be set before the window is requested: with type 2, a request for "ui_state" is
    // answered by the asset "ui_state2".
    LanguageManager::Instance()->type = 2;
    Asset("ui_state2");
    Asset("ui_hud");
    Asset("ui_page_reconnection");
    XUIBaseWindow* state = manager->GetBattleUI("ui_state", true);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Name(), "ui_state2");  // one state window asset per language
    EXPECT_EQ(state->transform()->parent(), At("BattleUINode"));
    EXPECT_TRUE(Filled(state->transform()));
    EXPECT_TRUE(state->enabled());
    // The flag picks the parent: true put the state window under BattleUINode, false puts this one
    // under CenterPageNode.
    XUIBaseWindow* hud = manager->GetBattleUI("ui_hud", false);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform()->parent(), At("CenterPageNode"));
    XUIBaseWindow* tips = manager->ShowTips("ui_page_reconnection");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->transform()->parent(), At("Top"));
    EXPECT_TRUE(Filled(tips->transform()));
    EXPECT_TRUE(tips->gameObject()->activeSelf());
    // The spare copy of a battle window stays idle in the pool; tips take the asset itself.
    EXPECT_TRUE(pool().IsExist("ui_hud"));
    EXPECT_FALSE(pool().IsExist("ui_page_reconnection"));
}

TEST_F(XUIManagerWindowsTest, MissingAssetsWindowsAndRootsAreLogged) {
    // No root installed: the window comes back where the pool left it.
    Asset("ui_hud");
    Asset("ui_tips");
    XUIBaseWindow* hud = manager->GetBattleUI("ui_hud", true);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no find ui root"));
    // Cleared so that the same message, checked again below, can only come from ShowTips.
    log_.Clear();
    EXPECT_NE(manager->ShowTips("ui_tips"), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no find ui root"));

    Install();
    log_.Clear();
    EXPECT_EQ(manager->GetBattleUI("ui_gone", true), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no find ui:ui_gone"));
    // Unlike ui_gone, this object is in the pool but carries no window component, so the lookup
    // succeeds and the request fails one step later with a different message.
    GameObject* plain = Node("ui_plain", nullptr);
    pool().RetrunToCache(plain, "", false);
    EXPECT_EQ(manager->ShowTips("ui_plain"), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "[ui no basewindow,name is ]ui_plain"));
    EXPECT_TRUE(pool().IsExist("ui_plain"));  // given back, not left lying around
}

TEST_F(XUIManagerWindowsTest, ShownPagesAreRegisteredOrderedHiddenAndClosed) {
    Install();
    Asset("ui_a", 3);
    Asset("ui_b", 1);
    Asset("ui_c", 2);
    // Gives the manager an input system to switch, so the test can see that it is enabled again
    // after the pages are placed.
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    int shown = 0;
    auto param = std::make_shared<EventParam>();
    manager->ShowPage("UI_A", param, [&] { ++shown; });
    manager->ShowPage("ui_b");
    manager->ShowPage("Ui_C");
    // No tick has passed since ShowPage, so the callback ran within the call itself.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(events->enabled());  // input held off only while a page is placed
    ASSERT_NE(Registered("ui_a"), nullptr);
    EXPECT_EQ(Registered("ui_a")->_paramData, param);
    EXPECT_TRUE(Registered("ui_a")->isShown);
    EXPECT_EQ(Registered("ui_a")->transform()->parent(), At("CenterPageNode"));
    EXPECT_TRUE(Filled(Registered("ui_a")->transform()));
    // By pageOrder: 3, 1, 2 take the sibling indices 2, 0, 1.
    EXPECT_EQ(Registered("ui_a")->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(Registered("ui_b")->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(Registered("ui_c")->transform()->GetSiblingIndex(), 1);

    // A name shown again is loaded anew and keeps one entry.
    XUIBaseWindow* first = Registered("ui_b");
    manager->ShowPage("ui_b");
    EXPECT_NE(Registered("ui_b"), first);
    EXPECT_EQ(manager->m_WindowList.size(), 3u);

    // Hide and close take the name as given.
    int hidden = 0;
    manager->HidePage("UI_A", [&] { ++hidden; });
    // The page shown as "UI_A" is registered as "ui_a", so the upper-case name finds no entry and
    // the callback is not run.
    EXPECT_EQ(hidden, 0);
    manager->HidePage("ui_a", [&] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    // Hiding deactivates the object but keeps its entry, which is why it can still be looked up.
    EXPECT_FALSE(Registered("ui_a")->gameObject()->activeSelf());
    // This flag keeps ui_c shown through both HideAllPage calls below, while ui_b is spared only
    // by the call that names it.
    Registered("ui_c")->isSigleClose = true;
    manager->HideAllPage("ui_b");
    EXPECT_TRUE(Registered("ui_b")->isShown);
    EXPECT_TRUE(Registered("ui_c")->isShown);
    manager->HideAllPage("");
    EXPECT_FALSE(Registered("ui_b")->isShown);
    EXPECT_TRUE(Registered("ui_c")->isShown);

    // Showing them all loads each name anew; a shown one is refreshed instead of shown again.
    manager->DisplayAllPage();
    for (const char* name : {"ui_a", "ui_b", "ui_c"}) EXPECT_TRUE(Registered(name)->isShown) << name;
    EXPECT_EQ(manager->m_WindowList.size(), 3u);

    int closed = 0;
    // Taken before the close, because afterwards the entry is gone. A handle reads null once its
    // object is destroyed, where a raw pointer would dangle.
    const Engine::Handle<GameObject> object(Registered("ui_c")->gameObject());
    manager->ClosePage("ui_c", [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Registered("ui_c"), nullptr);
    EXPECT_EQ(manager->m_WindowList.size(), 2u);
    world.Tick();
    EXPECT_EQ(object.Get(), nullptr);  // the pool was handed an object the close destroyed
    // The name is no longer registered, so the callback does not run and the count stays at 1.
    manager->ClosePage("ui_c", [&] { ++closed; });
    EXPECT_EQ(closed, 1);

    // ui_a is still a registered page at this point, yet this lookup does not return it.
    EXPECT_EQ(manager->GetGameIngWindow("ui_a"), nullptr);
    manager->Clear();
    EXPECT_TRUE(manager->m_WindowDict.empty());
    EXPECT_TRUE(manager->m_WindowList.empty());
}

// Pages shown in the order given; the expected sibling order afterwards.
TEST_F(XUIManagerWindowsTest, LastSiblingsEndLastAndIgnoredPagesKeepTheirPlace) {
    struct Shown {
        const char* name;
        int order;
        bool last;
        bool ignore;
    };
    struct Case {
        const char* what;
        std::vector<Shown> shown;
        Lines siblings;
    };
    // In the first case the orders 1, 2, 3 alone would put ui_last in front, but its flag moves it
    // behind ui_two. In the second, order 3 would put ui_kept at the end, but being ignored it
    // stays at index 0, where it was placed, and the other two follow by order 1 and 2.
    const Case cases[] = {
        {"the last sibling has the lowest order",
         {{"ui_last", 1, true, false}, {"ui_one", 2, false, false}, {"ui_two", 3, false, false}},
         {"ui_one", "ui_two", "ui_last"}},
        {"the ignored page was placed first and has the highest order",
         {{"ui_kept", 3, false, true}, {"ui_a", 1, false, false}, {"ui_b", 2, false, false}},
         {"ui_kept", "ui_a", "ui_b"}},
    };
    Install();
    Engine::Transform* pages = At("CenterPageNode");
    for (const Case& c : cases) {
        for (const Shown& s : c.shown) {
            PageWindow* w = Asset(s.name, s.order);
            // Both flags have to be in place before ShowPage, since that call does the ordering.
            w->isLastSibling = s.last;
            w->ignoreOrger = s.ignore;
        }
        for (const Shown& s : c.shown) manager->ShowPage(s.name);
        Lines siblings;
        for (Engine::Transform* t : pages->children()) siblings.push_back(t->gameObject()->name());
        EXPECT_EQ(siblings, c.siblings) << c.what;
        // A copy of the child list, because destroying a child changes its parent's list during
        // the loop.
        const std::vector<Engine::Transform*> placed = pages->children();
        // Immediate destruction plus Clear lets the next case start with no pages under the node
        // and no entries in the manager, without waiting for a tick.
        for (Engine::Transform* t : placed) Engine::Object::DestroyImmediate(t->gameObject());
        manager->Clear();
    }
}

TEST_F(XUIManagerWindowsTest, ALoadWithoutAssetOrWindowIsLogged) {
    Install();
    // The two failures differ in the callback: a missing asset never calls it, an object without a
    // window calls it once with null. Since given starts as null too, the count is what tells
    // these apart.
    int called = 0;
    XUIBaseWindow* given = nullptr;
    auto callback = [&](XUIBaseWindow* w) {
        ++called;
        given = w;
    };
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    manager->LoadBaseWindowAsync("ui_none", callback);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no find ui:ui_none"));
    pool().RetrunToCache(Node("ui_plain", nullptr), "", false);
    manager->LoadBaseWindowAsync("ui_plain", callback);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(given, nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "[ui no basewindow,name is ]ui_plain"));
    EXPECT_TRUE(manager->m_WindowDict.empty());
    // Input is enabled again even though the load produced no window.
    EXPECT_TRUE(events->enabled());
    manager->ShowPage("ui_plain");  // nothing to show: logged, nothing registered
    EXPECT_TRUE(manager->m_WindowList.empty());
}

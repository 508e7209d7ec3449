/*
 * Builds inactive page objects by hand, or from JSON in one test, parks them in the object pool,
 * and drives them through UIManager, whose dictionary and list the assertions read directly.
 * RecordingPage writes its hooks through a static pointer that the fixture aims at its own vector,
 * so the order of hooks can be compared as a list of strings. Time passes when a test ticks the
 * world; destroyed objects are looked for only after such a tick, except where DestroyImmediate is
 * used. The fixture resets the singletons before and after each test, so no page or pool entry
 * carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPrefabComponents.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventParam.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/framework/XUIBaseWindow.h"
#include "ui/framework/pages/SamplePages.h"
#include "ui/framework/pages/UIBaseComponent.h"
#include "ui/framework/pages/UIComponet.h"
#include "ui/framework/pages/UIManager.h"
#include "ui/framework/pages/UIPool.h"

using namespace Corvane;
using namespace Corvane::Pages;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

using Lines = std::vector<std::string>;

// Notes its hooks by name, with its object's name for the ones pages are told apart by.
class RecordingPage : public UIBaseComponent {
public:
    // Static, so copies of a page write to the same place as their source. Null outside a test,
    // and Note then drops the line.
    static inline Lines* log = nullptr;
    // Shared by all pages of this type; it stays set until something clears it, which the fixture
    // does at both ends of a test.
    static inline bool throwOnRefresh = false;
    // Copies through the derived type, so an instantiated page keeps these overrides.
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<RecordingPage>(*this); }
    void Note(const std::string& what) const {
        if (log) log->push_back(what);
    }
    void OnAutoLoadedUIObj() override { Note("loaded"); }
    void _AwakeImpl() override { Note("awake"); }
    void _EnableImpl() override { Note("enable"); }
    void _StartImpl() override { Note("start"); }
    void _DisableImpl() override { Note("disable"); }
    void _DestroyImpl() override { Note("destroy"); }
    void TickPerSecond() override { Note("tick"); }
    void RefreshImpl() override {
        // Thrown before the note, so a failed refresh leaves nothing in the log.
        if (throwOnRefresh) throw std::runtime_error("refresh failed");
        Note("refresh " + gameObject()->name());
    }
};

// A null parent makes a root object. The transform has to be a RectTransform because Asset casts
// to it without a check.
GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// Filled by position in the tests, so the order of the fields matters: {0, false, false, true}
// sets isSigleClose alone, and {0, true} sets ignoreOrger. A field added in the middle would
// silently change those cases.
struct Config {
    int order = 0;
    bool ignoreOrger = false;
    bool isLastSibling = false;
    bool isSigleClose = false;
    bool cacheable = false;
};

class PageComponentTest : public ::testing::Test {
protected:
    // The order counts: the singletons are reset first so the manager is a fresh one, and "Canvas"
    // exists before Instance() is called because the new manager takes it as its page root.
    PageComponentTest() {
        SingletonState::ResetAll();
        RecordingPage::log = &log;
        RecordingPage::throwOnRefresh = false;
        Node("Canvas", nullptr);
        manager = UIManager::Instance();
    }
    // The members are destroyed after this body, and the vector goes before the world. The pointer
    // is cleared here so that a hook run while the world is torn down cannot write into a dead
    // vector.
    ~PageComponentTest() override {
        RecordingPage::log = nullptr;
        RecordingPage::throwOnRefresh = false;
        SingletonState::ResetAll();
    }
    GameObjectPool& pool() { return *GamePoolManager::Instance()->ObjPool(); }
    // A page asset parked in the pool: configuration, page component and "panel_main"; it wakes
    // when first shown, as an authored asset would.
    template <class Page = RecordingPage>
    GameObject* Asset(const std::string& name, Config config = {}) {
        GameObject* go = Node(name, nullptr);
        // Switched off before the components are added; otherwise the page would wake here, before
        // "panel_main" exists and before the test has shown it.
        go->SetActive(false);
        auto* c = go->AddComponent<UIComponet>();
        c->pageOrder = config.order;
        c->ignoreOrger = config.ignoreOrger;
        c->isLastSibling = config.isLastSibling;
        c->isSigleClose = config.isSigleClose;
        c->cacheable = config.cacheable;
        go->AddComponent<Page>();
        Node("panel_main", go);
        auto* rect = static_cast<Engine::RectTransform*>(go->transform());
        // Values other than zero, so that a test can see the manager reset the offsets when it
        // shows the page.
        rect->SetOffsetMin({5, 6});
        rect->SetOffsetMax({7, 8});
        pool().RetrunToCache(go, "", false);
        // The caller may keep this pointer: showing the page takes this same object out of the
        // pool, which the hero page test relies on.
        return go;
    }
    // A root asset "<name>.ui" with its page node.
    void RootAsset(const std::string& name) {
        // Two levels, root / "Canvas" / "CenterPageNode", so a test can tell whether a replaced
        // root goes as a whole or only its page node.
        GameObject* root = Node(name, nullptr);
        Node("CenterPageNode", Node("Canvas", root));
        pool().RetrunToCache(root, "", false);
    }
    UIBaseComponent* Registered(const std::string& name) {
        // Uses find because operator[] would insert an empty entry and spoil the checks that
        // nothing was registered. The name must match exactly, case included.
        auto it = manager->m_WindowDict.find(name);
        return it == manager->m_WindowDict.end() ? nullptr : it->second.Get();
    }
    // Needs a lower-case name: ShowPage lowers what it gets, while the lookup afterwards takes the
    // name as given. It also relies on the load finishing inside the call, as it does for assets
    // parked in the pool.
    UIBaseComponent* Show(const std::string& name) {
        manager->ShowPage(name);
        return Registered(name);
    }
    static int Sibling(UIBaseComponent* page) { return page->transform()->GetSiblingIndex(); }

    // Captures what the engine logs, while `log` below holds the hooks. Declared before the world,
    // so it is still there while the world is destroyed.
    Engine::LogCapture log_;
    Engine::TestWorld world;
    Lines log;
    UIManager* manager = nullptr;
};

}  // namespace

// Works the page without the manager, so the order of hooks seen here comes from the engine and
// the component alone.
TEST_F(PageComponentTest, HooksFollowTheEngineAndTheSecondTickComesAfterOneSecond) {
    GameObject* go = Node("page", nullptr);
    go->AddComponent<UIComponet>()->cacheable = false;
    // The page is added while its object is off, so the "loaded" and "awake" lines come from the
    // SetActive(true) below and not from AddComponent.
    go->SetActive(false);
    auto* page = go->AddComponent<RecordingPage>();
    go->SetActive(true);
    EXPECT_EQ(log, (Lines{"loaded", "awake"}));  // enabling before the first frame runs nothing
    EXPECT_NE(page->uiConfig.Get(), nullptr);
    EXPECT_EQ(page->con.Get(), go->transform());
    log.clear();
    world.Tick(0.5f);
    EXPECT_TRUE(page->_start);
    EXPECT_EQ(log, (Lines{"start"}));
    log.clear();
    // The first frame's 0.5 s already counts: 0.5 + 0.49 = 0.99 stays under a second, and the next
    // 0.02 brings it to 1.01 and fires the hook once.
    world.Tick(0.49f);
    EXPECT_TRUE(log.empty());
    world.Tick(0.02f);
    EXPECT_EQ(log, (Lines{"tick"}));
    log.clear();
    world.Tick(1.0f);
    EXPECT_EQ(log, (Lines{"tick"}));
    log.clear();

    // Enabled again after the first frame: the start hook again only for a cacheable page.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(log, (Lines{"disable", "enable"}));
    log.clear();
    // Changed on the live configuration, which shows that the flag is read at each enable and not
    // remembered from the time the page woke.
    page->uiConfig.Get()->cacheable = true;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(log, (Lines{"disable", "start", "enable"}));
    log.clear();

    // Hidden and shown again: the hide disabled the component, the show enables it, so the page
    // gets its enable hook and its ticks again.
    page->HideWindow(nullptr, false);
    EXPECT_FALSE(page->enabled());
    page->ShowWindow(nullptr);
    EXPECT_TRUE(page->enabled());
    EXPECT_TRUE(page->isShown);
    // The page is still cacheable from the step above, hence "start" ahead of "enable" here too.
    EXPECT_EQ(log, (Lines{"disable", "start", "enable"}));
    log.clear();
    world.Tick(1.01f);
    EXPECT_EQ(log, (Lines{"tick"}));
    log.clear();
    // Immediate, so the hooks have run by the next line without a tick. The page is enabled at
    // this point, which is why "disable" comes before "destroy".
    Engine::Object::DestroyImmediate(go);
    EXPECT_EQ(log, (Lines{"disable", "destroy"}));
}

// The usual order of the two components is turned round here: the page comes first, its
// configuration second, and both wake together when the object is switched on.
TEST_F(PageComponentTest, ConfigurationTakesThePageAndItsMainPanelWhicheverWakesFirst) {
    GameObject* go = Node("page", nullptr);
    GameObject* main = Node("panel_main", go);
    go->SetActive(false);
    auto* page = go->AddComponent<RecordingPage>();  // before its configuration
    auto* config = go->AddComponent<UIComponet>();
    config->pageOrder = 4;
    go->SetActive(true);
    EXPECT_EQ(page->uiConfig.Get(), config);
    EXPECT_EQ(config->_pageObj.Get(), go);
    EXPECT_EQ(config->_pageMain.Get(), main);
    // The copy has to point at its own object and panel. If the references were copied as they
    // stand, work on the copy would move the original.
    auto* copy = Engine::Object::Instantiate(go);
    auto* copied = copy->GetComponent<UIComponet>();
    EXPECT_EQ(copied->pageOrder, 4);
    EXPECT_EQ(copied->_pageObj.Get(), copy);
    EXPECT_EQ(copied->_pageMain.Get(), copy->transform()->Find("panel_main")->gameObject());
}

TEST_F(PageComponentTest, ShowPageLowerCasesTheNameHideAndCloseDoNot) {
    Asset("ui_a");
    auto param = std::make_shared<EventParam>();
    int completed = 0;
    manager->ShowPage("UI_A", param, [&] { ++completed; });
    // Found under the lower-case name although "UI_A" was asked for, so the lowered form is the
    // key.
    UIBaseComponent* page = Registered("ui_a");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isShown);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_EQ(page->_paramData, param);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(page->transform()->parent(), GameObject::Find("Canvas")->transform());
    auto* rect = static_cast<Engine::RectTransform*>(page->transform());
    // The asset was parked with offsets of 5, 6, 7 and 8; the zeros come from the show, which
    // stretches the page over its parent.
    EXPECT_EQ(rect->offsetMin().x, 0);
    EXPECT_EQ(rect->offsetMax().y, 0);

    // Shown again, in either case: the same page refreshed; no completion on this path.
    log.clear();
    auto second = std::make_shared<EventParam>();
    manager->ShowPage("ui_a", second, [&] { ++completed; });
    // Passes no parameter, and that replaces `second`: the check below expects null and not the
    // last value given.
    manager->ShowPage("Ui_A");
    EXPECT_EQ(manager->m_WindowList.size(), 1u);
    EXPECT_EQ(log, (Lines{"refresh ui_a", "refresh ui_a"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(page->_paramData, nullptr);

    // Neither call finds "UI_A", so the page stays shown and the completion does not run; the
    // count stays at 1 until the lower-case hide makes it 2.
    manager->HidePage("UI_A", [&] { ++completed; });
    manager->ClosePage("UI_A");
    EXPECT_TRUE(page->isShown);
    EXPECT_EQ(completed, 1);
    manager->HidePage("ui_a", [&] { ++completed; });
    EXPECT_FALSE(page->isShown);
    EXPECT_FALSE(page->enabled());
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(completed, 2);
    // A hidden page is shown again by ShowPage, its component enabled again.
    manager->ShowPage("ui_a");
    EXPECT_TRUE(page->isShown);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_TRUE(page->enabled());
}

TEST_F(PageComponentTest, OrderingSortsByPageOrderWithLastAndKeptPlaces) {
    struct Case {
        const char* name;
        std::vector<Config> pages;   // loaded in this order
        std::vector<int> siblings;   // each page's sibling index afterwards
    };
    // In the first case the orders 3, 1, 2 give the indices 2, 0, 1: page 1 is lowest and comes
    // first, page 0 is highest and comes last. For "kept place", page 1 stays at index 1 where it
    // was loaded, and the others fill the places round it, order 1 at index 0 and order 5 at index
    // 2. In the last case page 0 carries both flags and stays at 0, although its order and the
    // last-sibling flag would both send it to the end.
    const std::vector<Case> cases = {
        {"by order", {{3}, {1}, {2}}, {2, 0, 1}},
        {"equal orders keep their loading order", {{1}, {0}, {1}}, {1, 0, 2}},
        {"last sibling whatever its order", {{0, false, true}, {1}, {2}}, {2, 0, 1}},
        {"kept place", {{5}, {0, true}, {1}}, {2, 1, 0}},
        {"kept place wins over last sibling", {{5, true, true}, {1}, {2}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UIBaseComponent*> pages;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const std::string name = "ui_p" + std::to_string(i);
            Asset(name, c.pages[i]);
            // Loads and registers the page without showing it; with no callback there is nothing
            // else to run.
            manager->LoadBaseWindowAsync(name, nullptr);
            pages.push_back(Registered(name));
        }
        manager->SetWidgetRenderLayer();
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(Sibling(pages[i]), c.siblings[i]) << "page " << i;
        // The list is sorted by pageOrder alone, even where the flags make the sibling order
        // differ from it.
        for (size_t i = 1; i < manager->m_WindowList.size(); ++i) {
            const int before = manager->m_WindowList[i - 1].Get()->Config()->pageOrder;
            EXPECT_LE(before, manager->m_WindowList[i].Get()->Config()->pageOrder);
        }
        // The cases reuse the names "ui_p0" onwards. Clear only forgets the pages and leaves their
        // objects under the canvas, where they would shift the next case's sibling indices, so the
        // objects are destroyed first.
        for (UIBaseComponent* page : pages) Engine::Object::DestroyImmediate(page->gameObject());
        manager->Clear();
    }
}

TEST_F(PageComponentTest, PagesThatCannotLoadRegisterNothing) {
    GameObject* plain = Node("ui_plain", nullptr);
    pool().RetrunToCache(plain, "", false);
    int calls = 0;
    // A marker that is not null and is never dereferenced. It lets the test tell a callback given
    // null from one that left the variable alone.
    UIBaseComponent* got = reinterpret_cast<UIBaseComponent*>(1);
    manager->LoadBaseWindowAsync("ui_plain", [&](UIBaseComponent* page) {
        ++calls;
        got = page;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "[ui no basewindow,name is ]ui_plain"));
    EXPECT_TRUE(manager->m_WindowDict.empty());
    EXPECT_TRUE(manager->m_WindowList.empty());
    // A later show of that name loads it again instead of reaching a null entry.
    log_.Clear();
    manager->ShowPage("ui_plain");
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "[ui no basewindow,name is ]ui_plain"));

    // Without a page root the page is registered and stays where the pool left it.
    manager->m_UIRootObject = {};
    Asset("ui_b");
    log_.Clear();
    EXPECT_NE(Show("ui_b"), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "no find ui root"));
}

TEST_F(PageComponentTest, InputIsHeldOffWhileLoadingAndAFailingShowIsLogged) {
    auto* events = Node("EventSystem", nullptr)->AddComponent<Engine::EventSystem>();
    Asset("ui_a");
    // Starts as the opposite of what is expected, so the check fails if the callback never runs.
    bool enabledInside = true;
    manager->LoadBaseWindowAsync("ui_a", [&](UIBaseComponent*) {
        enabledInside = events->enabled();
        // Thrown out of the caller's own callback: the manager has to log it and still enable the
        // event system, or one bad callback would leave the whole interface without input.
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(events->enabled());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "boom"));

    // Loaded already: handed over at once, input untouched.
    manager->LoadBaseWindowAsync("ui_a", [&](UIBaseComponent* page) {
        enabledInside = events->enabled();
        EXPECT_EQ(page, Registered("ui_a"));
    });
    EXPECT_TRUE(enabledInside);

    // A refresh that throws stops that show only.
    Registered("ui_a")->isShown = true;
    RecordingPage::throwOnRefresh = true;
    log_.Clear();
    manager->LoadAndShowWindow("ui_a", nullptr, nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "refresh failed"));
    log_.Clear();
    // The same failure through the other entry point; the log was cleared so that the earlier line
    // cannot satisfy this check.
    manager->ShowPage("ui_a");
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "refresh failed"));
    EXPECT_TRUE(events->enabled());
}

TEST_F(PageComponentTest, ChangeUIRootReplacesThePreviousRootObject) {
    // Handles and not raw pointers, because a handle reads null once its object is destroyed and
    // can be asked safely afterwards.
    const Engine::Handle<GameObject> sceneCanvas(GameObject::Find("Canvas"));
    EXPECT_EQ(manager->m_UIRootObject, sceneCanvas);
    RootAsset("uiroot_a");
    RootAsset("uiroot_b");
    manager->ChangeUIRoot("uiroot_a");
    GameObject* pages = manager->m_UIRootObject.Get();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->name(), "CenterPageNode");
    // Climbs from "CenterPageNode" past "Canvas" to the object made from the asset itself.
    GameObject* rootA = pages->transform()->parent()->parent()->gameObject();
    EXPECT_EQ(rootA->transform()->position().x, 0);
    // The old root is gone once this frame has passed, so its handle is read after the tick.
    world.Tick();
    EXPECT_EQ(sceneCanvas.Get(), nullptr);

    const Engine::Handle<GameObject> oldRoot(rootA);
    manager->ChangeUIRoot("uiroot_b");
    world.Tick();
    EXPECT_EQ(oldRoot.Get(), nullptr);  // the whole root, not only its page node
    ASSERT_NE(manager->m_UIRootObject.Get(), nullptr);
    EXPECT_EQ(manager->m_UIRootObject.Get()->transform()->root()->gameObject()->name(), "uiroot_b");
    EXPECT_TRUE(manager->m_UIRootObject.Get()->activeInHierarchy());

    Asset("ui_a");
    // The new root is used for later pages too, and not only for those open at the time of the
    // change.
    EXPECT_EQ(Show("ui_a")->transform()->parent(), manager->m_UIRootObject.Get()->transform());
}

TEST_F(PageComponentTest, HideAllDisplayAllAndClose) {
    Asset("ui_a");
    // Only isSigleClose is set here, and only cacheable on "ui_cached" below; the other two pages
    // have the defaults.
    Asset("ui_b", {0, false, false, true});
    Asset("ui_c");
    Asset("ui_cached", {0, false, false, false, true});
    for (const char* name : {"ui_a", "ui_b", "ui_c", "ui_cached"}) Show(name);
    // The name given is the page to spare. Of the four, "ui_c" stays because it is named and
    // "ui_b" because of its flag, so "ui_a" and "ui_cached" are hidden.
    manager->HideAllPage("ui_c");
    EXPECT_FALSE(Registered("ui_a")->isShown);
    EXPECT_TRUE(Registered("ui_b")->isShown);  // closes on its own only
    EXPECT_TRUE(Registered("ui_c")->isShown);
    EXPECT_FALSE(Registered("ui_cached")->isShown);
    manager->DisplayAllPage();
    for (const char* name : {"ui_a", "ui_b", "ui_c", "ui_cached"}) EXPECT_TRUE(Registered(name)->isShown) << name;

    int closed = 0;
    // Taken before the close, since the page can no longer be looked up by name afterwards.
    const Engine::Handle<GameObject> a(Registered("ui_a")->gameObject());
    manager->ClosePage("ui_a", [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Registered("ui_a"), nullptr);
    EXPECT_EQ(manager->m_WindowList.size(), 3u);
    world.Tick();
    EXPECT_EQ(a.Get(), nullptr);  // destroyed, not given back to the pool

    UIBaseComponent* cached = Registered("ui_cached");
    manager->ClosePage("ui_cached");
    world.Tick();
    // The raw pointer can still be read after the tick because closing a cacheable page switches
    // its object off and does not destroy it, unlike "ui_a" above.
    EXPECT_FALSE(cached->gameObject()->activeSelf());
    EXPECT_FALSE(cached->isShown);
    // Not reused: a later show loads the name again from the pool.
    UIBaseComponent* again = Show("ui_cached");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, cached);

    // Counted before Clear: four pages, less the two closed, plus the one shown again, make 3.
    const size_t left = manager->m_WindowList.size();
    manager->Clear();
    EXPECT_TRUE(manager->m_WindowDict.empty());
    EXPECT_TRUE(manager->m_WindowList.empty());
    // Clear drops the manager's records only; the page's object stays active in the scene.
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(left, 3u);
}

TEST_F(PageComponentTest, SamplePagesOpenAndCloseTheHeroPageWithItsSlides) {
    // Builds each sample page with the child names it looks its controls up by. The controls hang
    // below "panel_main" and are added while the asset is still parked, so they are in place when
    // the page wakes.
    GameObject* bgAsset = Asset<ui_page_bg>("ui_page_bg");
    GameObject* bgMain = bgAsset->transform()->Find("panel_main")->gameObject();
    Node("Btn_Login", bgMain)->AddComponent<Engine::Button>();
    GameObject* home = Asset<ui_page_home>("ui_page_home");
    GameObject* homeMain = home->transform()->Find("panel_main")->gameObject();
    auto* authored = Node("Btn_Go", homeMain)->AddComponent<Engine::Button>();
    // Put on the asset before the page wakes. Were it to survive beside the page's own listener,
    // the press below would add a line to the log.
    authored->onClick.AddListener([&] { log.push_back("stale listener"); });
    GameObject* hero = Asset<ui_page_heromain>("ui_page_heromain", {0, false, false, false, true});
    GameObject* heroMain = hero->transform()->Find("panel_main")->gameObject();
    Node("Btn_Go", heroMain)->AddComponent<Engine::Button>();
    Node("Tran_Left", heroMain);

    auto* bg = static_cast<ui_page_bg*>(Show("ui_page_bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->Btn_Login.Get(), nullptr);
    auto* homePage = static_cast<ui_page_home*>(Show("ui_page_home"));
    ASSERT_NE(homePage->Btn_Go.Get(), nullptr);
    // The press is what opens the hero page; the test never shows that one itself.
    homePage->Btn_Go.Get()->Press();
    EXPECT_TRUE(log.empty());  // its listeners were replaced
    auto* heroPage = static_cast<ui_page_heromain*>(Registered("ui_page_heromain"));
    ASSERT_NE(heroPage, nullptr);
    Engine::Transform* left = heroPage->Tran_Left.Get();
    ASSERT_NE(left, nullptr);
    // A height of 3 shows that the slide moves x only and leaves y as it was.
    left->SetPosition({0, 3, 0});
    world.Frames(2, 0.05f);  // the first frame starts the slide-in
    EXPECT_LT(left->position().x, 0);
    // Only partly there after two frames of 0.05 s: somewhere between 0 and -2.5. Three more
    // frames finish the slide.
    EXPECT_GT(left->position().x, -2.5f);
    world.Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(left->position().x, -2.5f);
    EXPECT_FLOAT_EQ(left->position().y, 3);

    // Enabled again, the cacheable page replays its slide-in.
    left->SetPosition({0, 3, 0});
    // `hero` is the object parked by Asset and now the live page, so switching it off and on
    // enables the page again without the manager.
    hero->SetActive(false);
    hero->SetActive(true);
    world.Frames(2, 0.11f);
    EXPECT_FLOAT_EQ(left->position().x, -2.5f);

    // Its button closes it after the slide-out.
    heroPage->Btn_Go.Get()->Press();
    // Pressing only starts the slide-out. The page stays registered while the panel is on its way
    // from -2.5 to -4, and is closed once it has arrived.
    EXPECT_NE(Registered("ui_page_heromain"), nullptr);
    world.Tick(0.1f);
    EXPECT_NE(Registered("ui_page_heromain"), nullptr);
    EXPECT_LT(left->position().x, -2.5f);
    world.Frames(2, 0.11f);
    EXPECT_FLOAT_EQ(left->position().x, -4);
    EXPECT_EQ(Registered("ui_page_heromain"), nullptr);
    // Reading the page and its panel after the close works because this asset is cacheable; a page
    // without that flag would be destroyed.
    EXPECT_FALSE(heroPage->isShown);
    EXPECT_FALSE(hero->activeSelf());
}

TEST_F(PageComponentTest, UIPoolParksWindowsUnderItsRoot) {
    // A pool of its own, apart from the one the fixture's assets are parked in.
    UIPool uiPool(GamePoolManager::Instance());
    ASSERT_NE(uiPool.tfRoot.Get(), nullptr);
    EXPECT_EQ(uiPool.tfRoot.Get()->gameObject()->name(), "uipool");
    GameObject* go = Node("ui_w", nullptr);
    auto* window = go->AddComponent<XUIBaseWindow>();
    uiPool.RetrunToCache(window);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), uiPool.tfRoot.Get());
    // Looked up by the name of the window's object, which the call above never passed on its own.
    EXPECT_TRUE(uiPool.IsExist("ui_w"));
    EXPECT_EQ(uiPool.GetUIToCache("ui_w", true), window);
    EXPECT_EQ(uiPool.GetUIToCache("ui_gone", true), nullptr);
    // The cast gives the null a window type, which picks the overload under test. There is nothing
    // to check afterwards: the call has to return quietly.
    uiPool.RetrunToCache(static_cast<XUIBaseWindow*>(nullptr));
}

TEST_F(PageComponentTest, AnAuthoredPageCarriesItsConfigurationAndControls) {
    // The JSON names its components by type, so both sets of types are registered before the text
    // is decoded.
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    // Written inactive for the same reason Asset switches its object off: the page should wake
    // when it is shown and not when the prefab is instantiated.
    const std::string text = R"({"name": "ui_page_home", "active": false, "rect": {}, "components": [
        {"type": "UIComponet", "fields": {"pageOrder": 7, "isLastSibling": true, "cacheable": true}},
        {"type": "ui_page_home"}],
      "children": [{"name": "panel_main", "rect": {}, "children": [
        {"name": "Btn_Go", "rect": {}, "components": [{"type": "Button"}]}]}]})";
    std::string error;
    // The span only views the bytes of `text`, which therefore has to outlive the call.
    auto data = Engine::AssetDecoder::Prefab(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                             error);
    ASSERT_TRUE(data) << error;
    GameObject* asset = Engine::Prefab("ui_page_home", std::move(*data)).Instantiate();
    ASSERT_NE(asset, nullptr);
    pool().RetrunToCache(asset, "", false);
    auto* home = static_cast<ui_page_home*>(Show("ui_page_home"));
    ASSERT_NE(home, nullptr);
    const UIComponet* config = home->uiConfig.Get();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->pageOrder, 7);
    EXPECT_TRUE(config->isLastSibling);
    EXPECT_TRUE(config->cacheable);
    EXPECT_NE(home->Btn_Go.Get(), nullptr);
    // Checked last, so it covers decoding, loading and showing alike.
    EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

/*
 * Drives components that follow a Toggle: one colours graphics, one shows and hides sets of nodes,
 * and one moves a tab between parents and reorders its row. Components and toggles are added
 * first, and the first world.Tick() makes the components look for their toggle, subscribe to it
 * and apply its current state. After that SetIsOn reaches them through the toggle's listeners,
 * while SetIsOnWithoutNotify changes the state silently. The later tests repeat this on a page
 * decoded from prefab text and on copies of it, to check that references stay within their own
 * copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPrefabComponents.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/widgets/ToggleWidgets.h"

using namespace Corvane;
using Engine::Color;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Toggle;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Members initialise in declaration order, so the world and the log capture exist before page is
// created. Derived fixtures can therefore build nodes under page in their own member initialisers.
class Toggles : public testing::Test {
protected:
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* page = GameObject::CreateWith<Engine::RectTransform>("page");

    // Without a parent the node goes directly under page, so nodes made this way are siblings.
    // Components that search below their own node see them only when that component sits on page.
    GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::CreateWith<Engine::RectTransform>(name, (parent ? parent : page)->transform());
    }
    Engine::Image* ImageNode(const std::string& name) { return Node(name)->AddComponent<Engine::Image>(); }
    // Reads the child list in sibling order, so the result shows both which nodes are under the
    // parent and how they are ordered.
    static std::vector<std::string> Order(GameObject* parent) {
        std::vector<std::string> names;
        for (Engine::Transform* t : parent->transform()->children()) names.push_back(t->gameObject()->name());
        return names;
    }
};

const Color kGrey{0.5f, 0.5f, 0.5f, 1};

TEST_F(Toggles, ColorBindsOnItsFirstFrameAndFollowsTheToggle) {
    Engine::Image* a = ImageNode("a");
    Engine::Image* b = ImageNode("b");
    // Blue is neither the default on colour nor the default off colour, so a component that
    // coloured too early would be noticed.
    a->SetColor({0, 0, 1, 1});
    auto* tc = page->AddComponent<ToggleColor>();
    EXPECT_EQ(tc->onColor, Color::white());
    EXPECT_EQ(tc->offColor, kGrey);
    tc->graphics = {TreeRef(a), TreeRef(b)};
    // The toggle is added after the component that needs it. That works because the lookup waits
    // for the first frame.
    auto* toggle = page->AddComponent<Toggle>();

    EXPECT_EQ(a->color(), (Color{0, 0, 1, 1}));  // nothing before the first frame
    // Binding also applies the toggle's present state. It is off, so both graphics turn grey
    // without a change event.
    world.Tick();
    EXPECT_EQ(tc->toggle.Get(), toggle);
    EXPECT_EQ(a->color(), kGrey);
    EXPECT_EQ(b->color(), kGrey);

    // The colour is changed after binding and the new one is used, so the component reads it when
    // the toggle changes and keeps no earlier copy.
    tc->onColor = {1, 0, 0, 1};
    toggle->SetIsOn(true);
    EXPECT_EQ(a->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->color(), (Color{1, 0, 0, 1}));
    // The toggle is now off but its listeners did not run, so the graphic stays red.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(a->color(), (Color{1, 0, 0, 1}));

    // Switched off (as greying a page does), it keeps following; a graphic gone is skipped.
    tc->SetEnabled(false);
    Engine::Object::DestroyImmediate(b->gameObject());
    // The toggle is already off from the silent change above. Turning it on silently makes the
    // following SetIsOn(false) a real change that listeners hear about.
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(false);
    EXPECT_EQ(a->color(), kGrey);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Where the toggle sits decides whether each component finds it on its first frame.
TEST_F(Toggles, EachComponentFindsItsToggleOnlyWhereItLooks) {
    // ToggleColor finds a toggle on its own node or on an active child, ToggleObject also accepts
    // an inactive child, and TogglePageTab looks at its own node alone.
    enum Where { Self, ActiveChild, InactiveChild, Nowhere };
    struct Case {
        Where where;
        bool colorBinds, objectBinds, tabBinds;
    } const cases[] = {
        {Self, true, true, true},
        {ActiveChild, true, true, false},
        {InactiveChild, false, true, false},
        {Nowhere, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.where));
        GameObject* host = Node("host");
        // The child exists in each case, so Nowhere also covers a host whose child has no toggle.
        GameObject* child = Node("child", host);
        Toggle* toggle = nullptr;
        if (c.where == Self) toggle = host->AddComponent<Toggle>();
        if (c.where == ActiveChild || c.where == InactiveChild) toggle = child->AddComponent<Toggle>();
        // This must come before the tick, because the child's active state matters at the moment
        // the components search.
        if (c.where == InactiveChild) child->SetActive(false);
        auto* tc = host->AddComponent<ToggleColor>();  // no graphics: it binds and colours nothing
        auto* to = host->AddComponent<ToggleObject>();
        auto* tab = host->AddComponent<TogglePageTab>();
        world.Tick();
        EXPECT_EQ(tc->toggle.Get() != nullptr, c.colorBinds);
        EXPECT_EQ(to->toggle.Get() != nullptr, c.objectBinds);
        EXPECT_TRUE(to->isInit);  // tried, found or not
        // The tab stores its own transform even when it finds no toggle, so mTrans alone does not
        // mean that it is listening.
        EXPECT_EQ(tab->mTrans.Get(), host->transform());
        // Each component that binds adds one listener. For ActiveChild that is 1 + 1 + 0 = 2, and
        // for Nowhere it is 0, which matches the fallback used when there is no toggle.
        const int listeners = int(c.colorBinds) + int(c.objectBinds) + int(c.tabBinds);
        EXPECT_EQ(toggle ? toggle->onValueChanged.listenerCount() : 0, listeners);
        // The host goes at once, so its components take no part in the tick of the next case.
        Engine::Object::DestroyImmediate(host);
    }
}

TEST_F(Toggles, ObjectShowsOneSetWhileOnAndTheOtherWhileOff) {
    GameObject* on1 = Node("on1");
    GameObject* on2 = Node("on2");
    GameObject* off1 = Node("off1");
    auto* to = page->AddComponent<ToggleObject>();
    to->onObjs = {TreeRef(on1), TreeRef(on2)};
    to->offObjs = {TreeRef(off1)};
    auto* toggle = page->AddComponent<Toggle>();
    // The state is set silently before anything is bound, so what the first tick shows comes from
    // reading the toggle and not from an event.
    toggle->SetIsOnWithoutNotify(true);
    world.Tick();
    EXPECT_TRUE(on1->activeSelf());
    EXPECT_TRUE(on2->activeSelf());
    EXPECT_FALSE(off1->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(on1->activeSelf());
    EXPECT_FALSE(on2->activeSelf());
    EXPECT_TRUE(off1->activeSelf());

    // An absent set is skipped.
    to->onObjs.clear();
    // With onObjs empty, only offObjs is handled: off1 is hidden, and on1 keeps the hidden state
    // it had from the previous change.
    toggle->SetIsOn(true);
    EXPECT_FALSE(on1->activeSelf());
    EXPECT_FALSE(off1->activeSelf());
}

TEST_F(Toggles, ObjectBindsAtMostOnce) {
    auto* toggle = page->AddComponent<Toggle>();
    GameObject* shown = Node("shown");
    auto* to = page->AddComponent<ToggleObject>();
    to->onObjs = {TreeRef(shown)};
    // The toggle is off when the component binds, so its on set is hidden straight away.
    world.Tick();
    EXPECT_FALSE(shown->activeSelf());
    // Start is called by hand after the tick has already bound the component. A second listener
    // would make each toggle change run the handler twice.
    to->Start();  // a second attempt binds nothing more
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 1);

    // One that counts as tried never binds.
    GameObject* other = Node("other");
    auto* tried = other->AddComponent<ToggleObject>();
    // isInit is the guard that the lookup checks. Set before the first frame, it blocks both the
    // subscription and the storing of the toggle, although one sits on the same node.
    tried->isInit = true;
    auto* own = other->AddComponent<Toggle>();
    world.Tick();
    EXPECT_EQ(own->onValueChanged.listenerCount(), 0);
    EXPECT_EQ(tried->toggle.Get(), nullptr);
}

// A row of tabs A..E under `row`, each with its toggle; the chosen one moves under `chosen`.
class Tabs : public Toggles {
protected:
    // These four nodes are siblings under page. The tabs' records refer to mover and extra, which
    // lie outside the tabs, so re-parenting a tab does not carry them along.
    GameObject* row = Node("row");
    GameObject* chosen = Node("chosen");
    GameObject* mover = Node("mover");
    GameObject* extra = Node("extra");
    // This initialiser uses row, so row has to stay declared above it.
    TogglePageTabGroup* group = row->AddComponent<TogglePageTabGroup>();
    std::vector<TogglePageTab*> tabs;

    Tabs() {
        // The offset separates the two ways of re-parenting: a tab that kept its local position
        // would jump by 100 in x, and one that keeps its world position would not.
        chosen->transform()->SetLocalPosition({100, 0, 0});
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            GameObject* go = Node(name, row);
            go->AddComponent<Toggle>();
            auto* tab = go->AddComponent<TogglePageTab>();
            tab->onParent = TreeRef(chosen);
            // The off parent is also the starting parent, so a tab that is off at its first frame
            // stays where it is.
            tab->offParent = TreeRef(row);
            tab->group = TreeRef(static_cast<Engine::Component*>(group));
            // The group keeps its own list in the order A to E. Reordering works from this list
            // and not from the current sibling order, which changes as tabs move.
            group->togglePageTabs.push_back(TreeRef(go));
            tabs.push_back(tab);
        }
    }
    // The cast is unchecked. It holds for the nodes of this fixture because they are created with
    // a RectTransform as their transform.
    Engine::RectTransform* Rect(GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }
    // Returns a shared record, so one MoveInfo can stand in both moves and others, and an edit
    // through one list shows in the other.
    static std::shared_ptr<TogglePageTab::MoveInfo> Move(GameObject* go, Vector2 on, Vector2 off, bool setScale,
                                                         float scale) {
        auto m = std::make_shared<TogglePageTab::MoveInfo>();
        m->rect = TreeRef(static_cast<Engine::Component*>(go->transform()));
        m->onVec = on;
        m->offVec = off;
        m->setScale = setScale;
        m->scale = scale;
        return m;
    }
};

TEST_F(Tabs, TurningOnMovesTheTabPlacesAndScalesAndReordersTheRow) {
    TogglePageTab* c = tabs[2];
    // Scaling is requested here with factor 5 so the test can show that an entry of moves ignores
    // it.
    c->moves = {Move(mover, {1, 2}, {3, 4}, true, 5)};
    c->others = {Move(extra, {7, 8}, {9, 9}, true, 2)};
    world.Tick();  // all off: every tab stays in the row
    EXPECT_EQ(Rect(mover)->anchoredPosition(), (Vector2{3, 4}));
    EXPECT_EQ(Rect(mover)->localScale(), Vector3::one());  // a move never scales
    // Entries of others are not applied when the tab is off, so extra keeps its initial place.
    EXPECT_EQ(Rect(extra)->anchoredPosition(), (Vector2{0, 0}));

    const Vector3 world0 = c->transform()->position();
    // This one change re-parents the tab, applies moves with onVec, applies others with position
    // and scale, and reorders the row.
    c->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(c->transform()->parent(), chosen->transform());
    EXPECT_EQ(c->transform()->position(), world0);  // world placement kept
    EXPECT_EQ(Rect(mover)->anchoredPosition(), (Vector2{1, 2}));
    EXPECT_EQ(Rect(extra)->anchoredPosition(), (Vector2{7, 8}));
    EXPECT_EQ(Rect(extra)->localScale(), (Vector3{2, 2, 2}));
    // List entries before the selected tab come first in list order, then those after it in
    // reverse. With C selected that gives A B, then E D.
    EXPECT_EQ(Order(row), (std::vector<std::string>{"A", "B", "E", "D"}));

    // Off again: back in the row, moves at their off place; others and the order untouched.
    Rect(extra)->SetAnchoredPosition({0, 0});
    // Takes the row out of the order the group gave it. If turning off reordered the row again,
    // this arrangement would be lost.
    row->transform()->children()[0]->SetSiblingIndex(3);  // B E D A
    c->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_EQ(c->transform()->parent(), row->transform());
    EXPECT_EQ(Rect(mover)->anchoredPosition(), (Vector2{3, 4}));
    EXPECT_EQ(Rect(extra)->anchoredPosition(), (Vector2{0, 0}));
    // The returning tab is appended behind the present children: B E D A becomes B E D A C.
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B", "E", "D", "A", "C"}));
}

TEST_F(Tabs, OthersScaleOnlyWhenAskedAndSsSharesTheLastMove) {
    TogglePageTab* a = tabs[0];
    // The factor is 3 but setScale is false, so the position must change while the scale stays at
    // one.
    a->others = {Move(extra, {7, 8}, {0, 0}, false, 3)};
    // No tick has run, so the tab has not stored its transform yet. The handler reports that and
    // skips the re-parenting, but still goes through others.
    a->OnValueChanged(true);  // not bound yet: nothing re-parents, the rest still applies
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TogglePageTab on A: not bound"));
    EXPECT_EQ(a->transform()->parent(), row->transform());
    EXPECT_EQ(Rect(extra)->anchoredPosition(), (Vector2{7, 8}));
    EXPECT_EQ(Rect(extra)->localScale(), Vector3::one());

    a->SS();  // no moves: refused
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TogglePageTab on A: SS with no moves"));
    EXPECT_EQ(a->others.size(), 1u);
    a->moves = {Move(mover, {1, 1}, {0, 0}, true, 4)};
    // SS appends the last entry of moves to others. Since the pointer is shared, nothing is
    // copied.
    a->SS();
    // Stops the test here on failure, because the next line calls back() on this list.
    ASSERT_EQ(a->others.size(), 2u);
    EXPECT_EQ(a->others.back(), a->moves.back());  // the same record
    // The edit is made through moves after the sharing, yet it also holds for the entry in others.
    // Both therefore place mover at (6, 6).
    a->moves.back()->onVec = {6, 6};
    a->Set();  // binds its transform and applies its toggle's state (on)
    // A silent change runs no listener, so it is the Set call after it that applies the on state.
    a->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
    a->Set();
    EXPECT_EQ(a->transform()->parent(), chosen->transform());
    EXPECT_EQ(Rect(mover)->anchoredPosition(), (Vector2{6, 6}));
    EXPECT_EQ(Rect(mover)->localScale(), (Vector3{4, 4, 4}));  // scaled as an entry of others

    // A missing parent leaves the tab where it is.
    a->offParent = TreeRef();
    // The handler is called directly with false. Without an offParent it logs an error and leaves
    // the tab under chosen.
    a->OnValueChanged(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TogglePageTab on A: no offParent, the tab keeps its parent"));
    EXPECT_EQ(a->transform()->parent(), chosen->transform());
}

TEST_F(Toggles, RowOrderAroundTheSelectedTab) {
    // In the traced cases, tabs listed before the target keep list order, tabs after it follow
    // reversed, and a target still in the row ends last. For target 1 of four that is T0, then T3
    // T2, then T1.
    struct Case {
        std::vector<std::string> start;  // the tabs' order among their siblings; the list is T0 T1 ...
        int target;                      // place in the list; -1: not in it
        std::vector<std::string> end;
    } const cases[] = {
        {{"T0", "T1", "T2"}, 0, {"T2", "T1", "T0"}},          // T2 gets 0, T1 gets 1
        {{"T2", "T1", "T0"}, 2, {"T0", "T1", "T2"}},          // last: those before it in list order
        {{"T0", "T1", "T2", "T3"}, -1, {"T3", "T2", "T1", "T0"}},  // absent: all reversed
        {{"T3", "T0", "T2", "T1"}, 1, {"T0", "T3", "T2", "T1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GameObject* row = Node("row");
        std::vector<GameObject*> list(c.start.size());
        // Nodes are created in starting sibling order, while the digit in the name picks the list
        // slot: "T2" goes to list[2]. This lets sibling order and list order differ.
        for (const std::string& name : c.start) list[size_t(name[1] - '0')] = Node(name, row);
        auto* group = row->AddComponent<TogglePageTabGroup>();
        for (GameObject* go : list) group->togglePageTabs.push_back(TreeRef(go));
        // A node outside the row plays the target that is not in the list.
        GameObject* stranger = Node("stranger");
        // The reorder is called directly with no toggle involved, so the target has not been moved
        // to another parent first.
        group->RefreshSiblingIndex(c.target < 0 ? stranger->transform() : list[size_t(c.target)]->transform());
        EXPECT_EQ(Order(row), c.end);
        Engine::Object::DestroyImmediate(row);
    }
}

TEST_F(Toggles, ObjectBindsThroughTheNodeTypeWord) {
    // For the name togobj_tab, the node lookup has to return the ToggleObject on this very node.
    GameObject* node = Node("togobj_tab");
    auto* to = node->AddComponent<ToggleObject>();
    EXPECT_EQ(UINodeSingleton::GetUINodeType(node->transform(), "togobj_tab").component(), to);
}

// A page authored with a tab row (A B C D, all off) and a switch that colours its mark and shows
// a node of its own.
GameObject* LoadTabPage() {
    // Both registrations come before decoding, because the text names component types from the
    // engine as well as from this UI.
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    std::string tabs;
    for (const char* name : {"A", "B", "C", "D"}) {
        // The comma goes in front of each entry but the first, since JSON allows none after the
        // last. References such as "chosen" and "row/A" are paths from the page root, so the four
        // tabs share the same parents and the same placed and scaled nodes.
        tabs += std::string(tabs.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "rect": {}, "components": [
          {"type": "Toggle"},
          {"type": "TogglePageTab", "fields": {"onParent": {"ref": "chosen"}, "offParent": {"ref": "row"},
            "group": {"ref": "row"}, "moves": [{"rect": {"ref": "placed"}, "onVec": [1, 2], "offVec": [3, 4]}],
            "others": [{"rect": {"ref": "scaled"}, "onVec": [5, 6], "setScale": true, "scale": 2}]}}]})";
    }
    // The off colour is authored as black, unlike the grey default, so a black mark proves that
    // the field was read. The on colour is left out and stays at its white default.
    const std::string text = R"({"name": "page", "rect": {}, "children": [
      {"name": "row", "rect": {}, "components": [{"type": "TogglePageTabGroup", "fields": {"togglePageTabs": [
        {"ref": "row/A"}, {"ref": "row/B"}, {"ref": "row/C"}, {"ref": "row/D"}]}}],
       "children": [)" + tabs + R"(]},
      {"name": "chosen", "rect": {}},
      {"name": "placed", "rect": {}},
      {"name": "scaled", "rect": {}},
      {"name": "sw", "rect": {}, "components": [{"type": "Toggle"},
        {"type": "ToggleColor", "fields": {"graphics": [{"ref": "sw/mark"}], "offColor": [0, 0, 0, 1]}},
        {"type": "ToggleObject", "fields": {"onObjs": [{"ref": "sw/shown"}]}}],
       "children": [{"name": "mark", "rect": {}, "components": [{"type": "Image"}]}, {"name": "shown", "rect": {}}]}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    // Fatal assertions need a function returning void. This one records the failure, returns null
    // below, and leaves it to the callers to stop with ASSERT_NE.
    EXPECT_TRUE(data) << error;
    if (!data) return nullptr;
    auto prefab = std::make_shared<Engine::Prefab>("page", std::move(*data));
    GameObject* loaded = prefab->Instantiate();
    return loaded;
}

// A copy of the switch works on its own nodes.
TEST_F(Toggles, APageAuthorsTheWidgetsAndACopiedSwitchDrivesItsOwnNodes) {
    GameObject* loaded = LoadTabPage();
    ASSERT_NE(loaded, nullptr);
    Engine::Transform* t = loaded->transform();
    GameObject* sw = t->Find("sw")->gameObject();
    // The copy is made before the first tick, so the original and the copy each look for their
    // toggle on the same frame.
    GameObject* copy = Engine::Object::Instantiate(sw, t);
    world.Tick();
    // The original is switched on first. When the copy's turn comes, its mark must still be black
    // and its node hidden, which would fail if the original's toggle drove them.
    for (GameObject* s : {sw, copy}) {
        SCOPED_TRACE(s == copy ? "copy" : "original");
        auto* mark = s->transform()->Find("mark")->gameObject()->GetComponent<Engine::Image>();
        GameObject* shown = s->transform()->Find("shown")->gameObject();
        EXPECT_EQ(mark->color(), (Color{0, 0, 0, 1}));  // the switch is off
        EXPECT_FALSE(shown->activeSelf());
        s->GetComponent<Toggle>()->SetIsOn(true);
        EXPECT_EQ(mark->color(), Color::white());
        EXPECT_TRUE(shown->activeSelf());
    }

    // B is second in the list A B C D, so A stays in front and the two after it are reversed,
    // giving A D C.
    t->Find("row/B")->gameObject()->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(Order(t->Find("row")->gameObject()), (std::vector<std::string>{"A", "D", "C"}));
    EXPECT_EQ(Order(t->Find("chosen")->gameObject()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(static_cast<Engine::RectTransform*>(t->Find("placed"))->anchoredPosition(), (Vector2{1, 2}));
    EXPECT_EQ(t->Find("scaled")->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A pooled copy of the whole page: its tabs move into the copy's own parents and place the copy's
// rects, though those nodes sit beside the tabs rather than below them.
TEST_F(Toggles, ACopiedPageMovesItsTabsWithinTheCopy) {
    GameObject* loaded = LoadTabPage();
    ASSERT_NE(loaded, nullptr);
    // The whole page is copied before it binds, so the references to chosen, row, placed and
    // scaled must already point into the copy when its tabs first run.
    GameObject* copy = Engine::Object::Instantiate(loaded);
    world.Tick();
    Engine::Transform* t = copy->transform();
    t->Find("row/B")->gameObject()->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(Order(t->Find("row")->gameObject()), (std::vector<std::string>{"A", "D", "C"}));
    EXPECT_EQ(Order(t->Find("chosen")->gameObject()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(static_cast<Engine::RectTransform*>(t->Find("placed"))->anchoredPosition(), (Vector2{1, 2}));
    EXPECT_EQ(t->Find("scaled")->localScale(), (Vector3{2, 2, 2}));
    // The original is checked as well, since a reference left pointing at it would move its nodes
    // instead of the copy's.
    Engine::Transform* original = loaded->transform();
    EXPECT_EQ(Order(original->Find("row")->gameObject()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(Order(original->Find("chosen")->gameObject()).empty());
    EXPECT_NE(static_cast<Engine::RectTransform*>(original->Find("placed"))->anchoredPosition(), (Vector2{1, 2}));
    EXPECT_NE(original->Find("scaled")->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace

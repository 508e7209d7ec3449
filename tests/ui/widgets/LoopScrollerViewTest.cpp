#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../FakeUiScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/SingletonState.h"
#include "ui/widgets/LoopScrollerView.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::RectTransform;

namespace {

// The name is copied at the time of the draw, because a reused item is renamed and its object
// would later show a different one.
struct Draw {
    int index;
    std::string name;
    friend bool operator==(const Draw&, const Draw&) = default;
};

// A 600 x 300 view with a scroll view, an old stencil mask and an item template, its loop view
// set up before it wakes.
template <class View, class Item>
View* MakeView(Arrangement movement, GameObject*& templateOut) {
    GameObject* page = GameObject::CreateWith<RectTransform>("page");
    // Components added under an inactive page do not wake yet. This leaves time to set the
    // movement and the template before the view builds itself.
    page->SetActive(false);
    GameObject* object = GameObject::CreateWith<RectTransform>("list", page->transform());
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({600, 300});
    object->AddComponent<Engine::Image>();
    object->AddComponent<Engine::Mask>();
    object->AddComponent<Engine::ScrollRect>();
    GameObject* templ = GameObject::CreateWith<RectTransform>("item", object->transform());
    templ->AddComponent<Item>();
    templateOut = templ;
    View* view = object->AddComponent<View>();
    view->_movement = movement;
    view->itemPrefab = templ;
    // Wakes the view, which reads the fields set above; setting them after this line would be too
    // late for its setup.
    page->SetActive(true);
    return view;
}

class LoopScrollerViewTest : public testing::Test {
protected:
    LoopScrollerViewTest() { SingletonState::ResetAll(); }
    // The body runs before the members are destroyed, so the singletons are reset while the world
    // still exists.
    ~LoopScrollerViewTest() override { SingletonState::ResetAll(); }

    LoopScrollerView* Vertical() {
        return MakeView<LoopScrollerView, LoopScrollItem>(Arrangement::Vertical, templ);
    }
    // The callback holds the fixture by pointer. draws keeps every call in order, while lastDrawn
    // keeps only the latest data index per object.
    UpdateHandle Recorder() {
        return [this](int k, GameObject* item) {
            draws.push_back({k, item->name()});
            lastDrawn[item] = k;
        };
    }
    // Gives the indices in list order, which is not always ascending: an item added in the middle
    // of the data stands at the end of the list.
    static std::vector<int> Shown(const LoopScrollerView* view) {
        std::vector<int> out;
        for (LoopScrollItem* item : view->GetItems()) out.push_back(item->Index());
        return out;
    }
    // Both ends are included, so Range(0, 22) has 23 entries.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }

    // Declared before the world and therefore destroyed after it, so the capture is still in place
    // while the world is torn down.
    Engine::LogCapture log;
    Engine::TestWorld world;
    GameObject* templ = nullptr;
    std::vector<Draw> draws;
    std::map<GameObject*, int> lastDrawn;  // the data each object shows
};

TEST_F(LoopScrollerViewTest, CreationBuildsTheContentAndTakesOverTheObject) {
    GameObject* page = GameObject::CreateWith<RectTransform>("page");
    page->SetActive(false);
    GameObject* object = GameObject::CreateWith<RectTransform>("list", page->transform());
    auto* scroll = object->AddComponent<Engine::ScrollRect>();
    object->AddComponent<Engine::Mask>();
    auto* view = object->AddComponent<LoopScrollerView>();
    view->cellWidth = 101;
    view->cellWidthScale = 1.5f;   // 151.5 truncates
    // 0.77f lies slightly below 0.77. Multiplied by 100 in float it rounds to 77; in double it
    // would be 76.999998 and truncate to 76.
    view->cellHeightScale = 0.77f;  // 77
    page->SetActive(true);

    EXPECT_EQ(view->cellWidth, 151);
    // The scaled cell size replaces the original in the same fields, so after waking they hold the
    // size in use.
    EXPECT_EQ(view->cellHeight, 77);
    RectTransform* content = view->Content();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->gameObject()->name(), "Content");
    EXPECT_EQ(content->parent(), object->transform());
    EXPECT_EQ(content->pivot(), (Engine::Vector2{0, 1}));
    EXPECT_EQ(content->sizeDelta(), (Engine::Vector2{1, 1}));
    // The stencil mask gives way to a RectMask2D, and a fully transparent Image is added where the
    // object had none.
    EXPECT_EQ(object->GetComponent<Engine::Mask>(), nullptr);
    EXPECT_NE(object->GetComponent<Engine::RectMask2D>(), nullptr);
    ASSERT_NE(object->GetComponent<Engine::Image>(), nullptr);
    EXPECT_EQ(object->GetComponent<Engine::Image>()->color().a, 0);
    EXPECT_EQ(scroll->content(), content);
    EXPECT_EQ(scroll->movementType(), Engine::ScrollRect::MovementType::Clamped);
    EXPECT_TRUE(scroll->horizontal());  // the default axis
    EXPECT_FALSE(scroll->vertical());
    EXPECT_TRUE(view->IsEnable());

    Engine::Object::Destroy(view);
    // Destroying the view also removes the scroll view, mask, image and content; the checks need
    // the frame in which Destroy takes effect.
    world.Tick();
    EXPECT_EQ(object->GetComponent<Engine::ScrollRect>(), nullptr);
    EXPECT_EQ(object->GetComponent<Engine::RectMask2D>(), nullptr);
    EXPECT_EQ(object->GetComponent<Engine::Image>(), nullptr);
    EXPECT_TRUE(object->transform()->children().empty());
}

// Three digits are a minimum, not a limit: 1234 keeps all four.
TEST_F(LoopScrollerViewTest, ItemNamesPadToThreeDigits) {
    for (auto [index, name] : std::vector<std::pair<int, const char*>>{
             {0, "Item_000"}, {7, "Item_007"}, {42, "Item_042"}, {999, "Item_999"}, {1234, "Item_1234"}})
        EXPECT_EQ(LoopScrollerView::ItemName(index), name) << index;
}

TEST_F(LoopScrollerViewTest, PlacementContentSizeAndFirstLine) {
    struct Case {
        Arrangement movement;
        int index;
        Engine::Vector2 pos;
    };
    // Cells 500 x 100, 5 a line, lines 5 apart, an extra 3 inside a line.
    for (const Case& c : {
             Case{Arrangement::Vertical, 0, {0, 0}},
             Case{Arrangement::Vertical, 7, {2 * 503, -1 * 105}},
             Case{Arrangement::Vertical, 14, {4 * 503, -2 * 105}},
             Case{Arrangement::Horizontal, 7, {1 * 505, -2 * 108}},  // lines 505 apart, as the content counts them
             Case{Arrangement::Horizontal, 10, {2 * 505, 0}},
         }) {
        auto* view = MakeView<LoopScrollerView, LoopScrollItem>(c.movement, templ);
        view->gridPadiding = 3;
        EXPECT_EQ(view->GetPosition(c.index), c.pos) << int(c.movement) << " " << c.index;
    }

    auto* vertical = Vertical();
    vertical->SetDataCount(23);
    // 23 items fill 5 lines: 5 * 100 + 4 * 5 = 520, with no gap after the last line.
    EXPECT_EQ(vertical->Content()->sizeDelta().y, 520);
    auto* horizontal = MakeView<LoopScrollerView, LoopScrollItem>(Arrangement::Horizontal, templ);
    horizontal->SetDataCount(11);  // 3 lines
    EXPECT_EQ(horizontal->Content()->sizeDelta(), (Engine::Vector2{3 * 500 + 2 * 5, 1}));

    struct PosCase {
        LoopScrollerView* view;
        Engine::Vector2 content;
        int line;
    };
    for (const PosCase& c : {
             PosCase{vertical, {0, 0.005f}, 0}, PosCase{vertical, {0, 104.9f}, 0}, PosCase{vertical, {0, 105}, 1},
             PosCase{vertical, {0, 210}, 2}, PosCase{vertical, {0, -20}, -1}, PosCase{horizontal, {-0.005f, 0}, 0},
             PosCase{horizontal, {-505, 0}, 1}, PosCase{horizontal, {-1200, 0}, 2}, PosCase{horizontal, {30, 0}, -1},
         }) {
        c.view->Content()->SetAnchoredPosition(c.content);
        EXPECT_EQ(c.view->GetPosIndex(), c.line) << c.content.x << "," << c.content.y;
    }
}

TEST_F(LoopScrollerViewTest, ScrollingRecyclesItemsFrameByFrame) {
    auto* view = Vertical();
    view->Init(23, Recorder(), true);
    // The window holds 30 items, six lines from the current one, cut off at the end of the data.
    EXPECT_EQ(Shown(view), Range(0, 22));  // the kept range would reach 29
    ASSERT_EQ(draws.size(), 23u);
    EXPECT_EQ(draws[7], (Draw{7, "Item_007"}));
    GameObject* item7 = view->GetItem(7);
    ASSERT_NE(item7, nullptr);
    EXPECT_EQ(item7->transform()->localPosition().y, -105);
    EXPECT_EQ(item7->transform()->parent(), view->Content());
    EXPECT_EQ(view->GetItem(23), nullptr);

    // The content moves 7 units a frame up to 210: lines change at 105 and 210.
    draws.clear();
    std::vector<int> linesSeen;
    for (int frame = 1; frame <= 30; ++frame) {
        view->UpdateContentPos(0, 7);
        world.Tick();
        // Notes an index only when it differs from the last one, so the list shows that no line
        // was skipped or visited twice.
        if (linesSeen.empty() || linesSeen.back() != view->index()) linesSeen.push_back(view->index());
    }
    EXPECT_EQ(linesSeen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Shown(view), Range(10, 22));
    EXPECT_EQ(view->unusedCount(), 10u);
    EXPECT_TRUE(draws.empty());  // nothing came into view from below
    EXPECT_EQ(view->GetItem(7), nullptr);

    // Back to the top: the queued items are re-used, renamed and drawn for 0 to 9.
    view->UpdateContentPos(0, -210);
    // Checked without a frame: UpdateContentPos itself takes the items back out of the queue.
    EXPECT_EQ(view->unusedCount(), 0u);
    EXPECT_EQ(Shown(view).size(), 23u);
    ASSERT_EQ(draws.size(), 10u);
    EXPECT_EQ(draws.front(), (Draw{0, "Item_000"}));
    EXPECT_EQ(view->GetItem(7)->transform()->localPosition().y, -105);
    EXPECT_EQ(view->Content()->transform()->childCount(), 23u);  // no copy made after the build

    // Re-drawing goes over the items in use in list order.
    draws.clear();
    view->UpdateScrollerVeiw();
    EXPECT_EQ(draws.size(), 23u);
    int visited = 0;
    view->TraverseAllItems([&](LoopScrollItem*) { ++visited; });
    EXPECT_EQ(visited, 23);
}

TEST_F(LoopScrollerViewTest, InitResetsOrKeepsThePosition) {
    auto* view = Vertical();
    view->Init(40, Recorder(), true);
    // 315 / 105 = 3, so the window starts at item 3 * 5 = 15.
    view->UpdateContentPos(0, 315);  // line 3
    EXPECT_EQ(Shown(view).front(), 15);

    draws.clear();
    view->Init(40, Recorder(), false);
    EXPECT_EQ(view->index(), 3);
    // From 15 the window would reach 44; the 40 entries end it at 39, which leaves 25 items to
    // draw.
    EXPECT_EQ(Shown(view), Range(15, 39));
    EXPECT_EQ(draws.size(), 25u);  // every item is drawn again

    view->Init(40, Recorder(), true);
    EXPECT_EQ(view->Content()->anchoredPosition().y, 0);
    EXPECT_EQ(Shown(view), Range(0, 29));

    view->ClearData();
    // The cleared items leave the content only with this frame.
    world.Tick();
    EXPECT_TRUE(view->GetItems().empty());
    EXPECT_EQ(view->unusedCount(), 0u);
    EXPECT_EQ(view->index(), -1);
    EXPECT_EQ(view->Content()->transform()->childCount(), 0u);

    view->Init(-3, Recorder(), true);  // a negative count acts as 0
    EXPECT_EQ(view->DataCount(), 0);
    EXPECT_TRUE(view->GetItems().empty());
}

TEST_F(LoopScrollerViewTest, AddDeleteAndRemoveShiftTheItems) {
    auto* view = Vertical();
    view->Init(8, Recorder(), true);

    draws.clear();
    view->AddItem(3);
    EXPECT_EQ(view->DataCount(), 9);
    // The items from 3 on move up by one, and the new item is appended to the list, not sorted in.
    EXPECT_EQ(Shown(view), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 3}));
    EXPECT_EQ(draws.back(), (Draw{3, "Item_003"}));
    EXPECT_EQ(view->GetItem(8)->transform()->localPosition(), (Engine::Vector3{3 * 500, -105, 0}));

    // Deleting 1 shifts the rest back; every object ends up drawn with the data it now shows.
    draws.clear();
    GameObject* was5 = view->GetItem(5);
    view->DelItem(1);
    world.Tick();
    EXPECT_EQ(view->DataCount(), 8);
    // The same object moves from 5 to 4: a delete renumbers the items behind the gap instead of
    // building new ones.
    EXPECT_EQ(view->GetItem(4), was5);
    for (LoopScrollItem* item : view->GetItems()) EXPECT_EQ(lastDrawn[item->gameObject()], item->Index());
    std::vector<int> shown = Shown(view);
    // The earlier insertion left the list out of order, so it is sorted before comparing it as a
    // set of indices.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, Range(0, 7));

    view->RemoveItem(view->GetItem(7)->GetComponent<LoopScrollItem>());
    world.Tick();
    EXPECT_EQ(view->DataCount(), 7);
    EXPECT_EQ(view->GetItem(7), nullptr);
    // Seven items take two lines, which makes 205.
    EXPECT_EQ(view->Content()->sizeDelta().y, 2 * 100 + 5);

    // With 7 entries, adding accepts 0 to 7 and deleting 0 to 6. The table tries the first value
    // beyond each end, and the count must not change.
    struct Bad {
        void (LoopScrollerView::*op)(int);
        int index;
        const char* text;
    };
    for (const Bad& b : {Bad{&LoopScrollerView::AddItem, -1, "添加错误:-1"},
                         Bad{&LoopScrollerView::AddItem, 8, "添加错误:8"},
                         Bad{&LoopScrollerView::DelItem, 7, "删除错误:7"},
                         Bad{&LoopScrollerView::DelItem, -1, "删除错误:-1"}}) {
        (view->*b.op)(b.index);
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.text)) << b.text;
        EXPECT_EQ(view->DataCount(), 7);
    }
    view->AddItem(7);  // appending at the end is allowed
    EXPECT_EQ(view->DataCount(), 8);

    // Only 8 entries exist at this point, so 30 is reported and nothing is drawn.
    view->UpdateItemContent(30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scrollview error index_ = 30"));
}

TEST_F(LoopScrollerViewTest, ItemToCenterMovesTheLeast) {
    auto* view = Vertical();  // the view is 300 high
    view->Init(100, Recorder(), true);
    // The item is taken at the top, then the content is put at contentY.
    struct Golden {
        float contentY;
        int index;
        float want;
    };
    for (const Golden& g : {
             Golden{0, 2, 0},       // in view: no move
             Golden{0, 12, 10},     // line 2 ends at 310: its bottom comes up to the view's
             Golden{400, 5, 105},   // line 1 above the view: its top goes to the top
             Golden{200, 25, 325},  // line 5 ends at 625, below 200 + 300
         }) {
        view->Content()->SetAnchoredPosition({0, 0});
        // Brings the window back to items 0 to 29, so that GetItem finds each index of the table.
        view->OnValueChange({});
        GameObject* item = view->GetItem(g.index);
        ASSERT_NE(item, nullptr) << g.index;
        view->Content()->SetAnchoredPosition({0, g.contentY});
        view->ItemToCenter(item);
        EXPECT_EQ(view->Content()->anchoredPosition().y, g.want) << g.contentY << " " << g.index;
    }
}

TEST_F(LoopScrollerViewTest, LuaTwinDrawsThroughTheScriptPath) {
    Testing::FakeUiScript script;
    // Registers the name as an existing script function; calls to a name not listed are skipped,
    // as the end of the test shows.
    script.globals.insert("ui_bag.OnItem");
    auto* view = MakeView<LoopScrollerViewLua, LoopScrollItemLua>(Arrangement::Vertical, templ);
    int handleCalls = 0;
    view->Init(3, [&](int, GameObject*) { ++handleCalls; }, true);
    // The view does build its three items, yet neither the callback nor the script is called until
    // InitLua names a function.
    EXPECT_TRUE(script.calls.empty());  // the kept callback never runs
    EXPECT_EQ(Shown(view).size(), 3u);

    view->InitLua(3, "ui_bag.OnItem", true);
    ASSERT_EQ(script.calls.size(), 3u);
    EXPECT_EQ(script.calls[1].function, "ui_bag.OnItem");
    // The function gets the data index, which arrives as a double, and the item's object.
    ASSERT_EQ(script.calls[1].args.size(), 2u);
    EXPECT_EQ(std::get<double>(script.calls[1].args[0]), 1);
    EXPECT_EQ(std::get<GameObject*>(script.calls[1].args[1]), view->GetItem(1));
    EXPECT_EQ(handleCalls, 0);

    view->UpdateItemContent(9);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scrollview error index_ = 9"));
    // A bad index stops before the script, so the count of calls stays at 3.
    EXPECT_EQ(script.calls.size(), 3u);

    script.globals.clear();  // a missing function is skipped
    view->UpdateScrollerVeiw();
    EXPECT_EQ(script.calls.size(), 3u);
}

TEST_F(LoopScrollerViewTest, ItemsDestroyedFromOutsideAreDropped) {
    auto* view = Vertical();
    view->Init(5, Recorder(), true);
    GameObject* item2 = view->GetItem(2);
    Engine::Object::Destroy(item2);
    world.Tick();
    EXPECT_EQ(view->GetItem(2), nullptr);
    // The dead item drops out of the list, but the others are not renumbered: an object lost from
    // outside is not deleted data, and the count stays at 5.
    EXPECT_EQ(Shown(view), (std::vector<int>{0, 1, 3, 4}));

    view->RemoveItem(nullptr);  // nothing to remove
    EXPECT_EQ(view->DataCount(), 5);

    // A rebuild makes a new item for the lost one and nothing is drawn on the dead object.
    draws.clear();
    view->Init(5, Recorder(), false);
    EXPECT_EQ(Shown(view).size(), 5u);
    ASSERT_NE(view->GetItem(2), nullptr);
    EXPECT_EQ(draws.size(), 5u);
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../FakeUiScript.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/core/UtcClock.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolBase.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/widgets/MyScrollList.h"
#include "ui/widgets/TweenScale.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::GridLayoutGroup;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

struct Shape {
    bool vertical = true;
    int columns = 1;
    Vector2 viewport{400, 500};
    Vector2 cell{100, 100};
    Vector2 spacing{0, 0};
    Engine::RectOffset padding{};
};

// A list object sized as the viewport, with a scroll view, an inactive item template as its first
// child and the grid content below it.
struct Page {
    GameObject* object = nullptr;
    MyScrollList* list = nullptr;
    GridLayoutGroup* grid = nullptr;
    RectTransform* content = nullptr;
    Engine::ScrollRect* view = nullptr;
    GameObject* templ = nullptr;
};

Page MakePage(const Shape& s, bool withTweener = false) {
    Page p;
    p.object = GameObject::CreateWith<RectTransform>("list");
    static_cast<RectTransform*>(p.object->transform())->SetSizeDelta(s.viewport);
    p.templ = GameObject::CreateWith<RectTransform>("item", p.object->transform());
    p.templ->SetActive(false);
    GameObject* contentObject = GameObject::CreateWith<RectTransform>("content", p.object->transform());
    p.content = static_cast<RectTransform*>(contentObject->transform());
    p.content->SetAnchorMin({0, 1});
    p.content->SetAnchorMax({0, 1});
    p.content->SetPivot({0, 1});
    p.grid = contentObject->AddComponent<GridLayoutGroup>();
    p.grid->SetCellSize(s.cell);
    p.grid->SetSpacing(s.spacing);
    p.grid->SetPadding(s.padding);
    p.grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    p.grid->SetConstraintCount(s.columns);
    p.view = p.object->AddComponent<Engine::ScrollRect>();
    p.view->SetContent(p.content);
    p.view->SetMovementType(Engine::ScrollRect::MovementType::Unrestricted);
    p.view->SetHorizontal(!s.vertical);
    p.view->SetVertical(s.vertical);
    if (withTweener) {
        auto* tweener = p.object->AddComponent<UITween::TweenScale>();
        tweener->from = {0, 0, 0};
        tweener->to = {1, 1, 1};
        tweener->time = 0.5f;
    }
    p.list = p.object->AddComponent<MyScrollList>();
    return p;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

class MyScrollListTest : public testing::Test {
protected:
    MyScrollListTest() {
        SingletonState::ResetAll();
        script.globals = {"UpItem", "Finish", "Done"};
        script.onCall = [this](const Testing::FakeUiScript::CallRecord& call) {
            if (call.function != "UpItem") return;
            auto* item = std::get<Engine::Component*>(call.args[0]);
            const int k = int(std::get<double>(call.args[1]));
            ups.push_back(k);
            EXPECT_EQ(item->gameObject()->name(), std::to_string(k)) << "drawn under its own name";
        };
    }
    ~MyScrollListTest() override {
        Engine::Resources::Reset();
        SingletonState::ResetAll();
    }

    ScriptRef Fn(const char* name) { return script.GetFunction(script.CurrentState(), name); }
    int Calls(const std::string& name) const {
        int n = 0;
        for (const auto& c : script.calls) n += c.function == name;
        return n;
    }
    // Starts a build and steps frames until it ends.
    void Build(Page& p, int count, int jump = 0) {
        p.list->StartUpdataDragInfo(count, Fn("UpItem"), {}, jump);
        for (int i = 0; i < 200 && p.list->InInit; ++i) world.Tick();
        ASSERT_FALSE(p.list->InInit);
    }
    // The names of the slots in slot order ("-" for an empty one).
    static std::vector<std::string> Names(const Page& p) {
        std::vector<std::string> out;
        for (const auto& h : p.list->Items) out.push_back(h.Get() ? h.Get()->name() : "-");
        return out;
    }
    static std::vector<std::string> NameRange(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
        return out;
    }
    static void Scroll(const Page& p, float b) { p.content->SetAnchoredPosition({0, b}); }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Testing::FakeUiScript script;
    std::vector<int> ups;
};

TEST_F(MyScrollListTest, SizingAndPlacementInBothOrientations) {
    struct Case {
        const char* what;
        Shape shape;
        int count;
        int loopcount;
        Vector2 size;
        int k;
        Engine::Vector3 position;
    };
    const Case cases[] = {
        // 500 / 100 = 5 rows + 2 spare; 100 rows of 100.
        {"one column", {true, 1, {400, 500}, {100, 100}}, 100, 7, {100, 10000}, 3, {50, -350, 0}},
        // The pitch truncates (110.5 -> 110) but positions do not: row 2 sits at 2 x 110.5.
        {"truncated pitch",
         {true, 1, {400, 500}, {100, 100.5f}, {0, 10}},
         10,
         6,
         {100, 110 * 10 - 10},
         2,
         {50, -(100.5f * 2 + 10 * 2 + 50.25f), 0}},
        {"three columns, padded",
         {true, 3, {400, 400}, {100, 100}, {5, 0}, {1, 2, 3, 4}},
         100,
         18,
         {105 * 3 - 5 + 3, 100 * 34 + 7},
         7,
         {105 * 1 + 50 + 1, -(100 * 2 + 50 + 3), 0}},
        // Horizontal: width takes the top and bottom paddings, height the left and right ones.
        {"horizontal, padded",
         {false, 2, {500, 400}, {100, 50}, {10, 4}, {1, 2, 3, 4}},
         9,
         9,
         {110 * 5 - 10 + 7, 54 * 2 - 4 + 3},
         5,
         {110 * 2 + 50 + 1, -(54 * 1 + 25 + 3), 0}},
        {"fewer items than the pool", {true, 1, {400, 500}, {100, 100}}, 3, 3, {100, 300}, 0, {50, -50, 0}},
        {"no items", {true, 1, {400, 500}, {100, 100}}, 0, 1, {100, 0}, 0, {50, -50, 0}},
    };
    for (const Case& c : cases) {
        Page p = MakePage(c.shape);
        p.list->SetDataCount(c.count);
        EXPECT_EQ(p.list->loopcount, c.loopcount) << c.what;
        EXPECT_EQ(p.content->sizeDelta(), c.size) << c.what;
        GameObject* probe = GameObject::CreateWith<RectTransform>("probe", p.content);
        p.list->SetItemPosition(probe->transform(), c.k);
        EXPECT_EQ(probe->transform()->localPosition(), c.position) << c.what;
    }
}

TEST_F(MyScrollListTest, BuildDrawsThePoolAndEndsOnce) {
    Page p = MakePage({});
    p.list->InitItemFinish = Fn("Finish");
    bool sized = false;
    p.list->StartUpdataDragInfo(100, Fn("UpItem"), {}, 0, [&] {
        sized = true;
        EXPECT_EQ(p.content->sizeDelta().y, 10000);  // inside the call, after the resize
    });
    EXPECT_TRUE(sized);
    EXPECT_TRUE(p.list->InInit);
    EXPECT_FALSE(p.grid->enabled());
    EXPECT_EQ(p.view->decelerationRate(), 0);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(p.list->loopcount, 7);
    EXPECT_EQ(Names(p), NameRange(0, 6));
    EXPECT_EQ(ups, Range(0, 6));
    EXPECT_EQ(p.list->NowIndex(), 0);
    EXPECT_FLOAT_EQ(p.view->decelerationRate(), 0.135f);
    EXPECT_EQ(Calls("Finish"), 1);
    EXPECT_EQ(p.list->InitItemFinish, nullptr);
    EXPECT_TRUE(p.list->over);
    for (const auto& h : p.list->Items) {
        auto* rect = static_cast<RectTransform*>(h.Get()->transform());
        EXPECT_EQ(rect->parent(), p.content);
        EXPECT_EQ(rect->anchorMin(), (Vector2{0, 1}));
        EXPECT_EQ(rect->sizeDelta(), (Vector2{100, 100}));
        EXPECT_TRUE(h.Get()->activeSelf());
    }

    // A start for no items hides every slot, builds nothing and does not finish.
    p.list->InitItemFinish = Fn("Finish");
    ups.clear();
    p.list->StartUpdataDragInfo(-3, Fn("UpItem"));  // a negative count acts as 0
    world.Frames(5);
    EXPECT_EQ(p.list->DataCount(), 0);
    EXPECT_EQ(p.list->loopcount, 1);
    for (const auto& h : p.list->Items) EXPECT_FALSE(h.Get()->activeSelf());
    EXPECT_TRUE(ups.empty());
    EXPECT_EQ(Calls("Finish"), 1);
}

// The content is moved frame by frame as a drag would; each frame the list recycles the rows the
// content travelled.
TEST_F(MyScrollListTest, ScrollSimulationRecyclesRowsFrameByFrame) {
    Page p = MakePage({});
    Build(p, 100);
    ups.clear();

    struct Step {
        float b;
        int index;
        float ratio;
        std::vector<std::string> names;  // slot order
        std::vector<int> ups;
    };
    const Step steps[] = {
        {250, 2, 0.5f, {"7", "8", "2", "3", "4", "5", "6"}, {7, 8}},
        {260, 2, 0.6f, {"7", "8", "2", "3", "4", "5", "6"}, {}},
        {330, 3, 0.3f, {"7", "8", "9", "3", "4", "5", "6"}, {9}},
        // Backward: the last pooled row goes in front of the first.
        {120, 1, 0.2f, {"7", "1", "2", "3", "4", "5", "6"}, {2, 1}},
        {0, 0, 0, {"0", "1", "2", "3", "4", "5", "6"}, {0}},
        // A far jump moves as many rows as needed in one frame, up to the end of the data.
        {9500, 93, 0, {"98", "99", "93", "94", "95", "96", "97"}, Range(7, 99)},
    };
    for (const Step& s : steps) {
        Scroll(p, s.b);
        world.Tick();
        EXPECT_EQ(p.list->NowIndex(), s.index) << s.b;
        EXPECT_FLOAT_EQ(p.list->FirstItemShowRatio, s.ratio) << s.b;
        EXPECT_EQ(Names(p), s.names) << s.b;
        EXPECT_EQ(ups, s.ups) << s.b;
        ups.clear();
        for (const auto& h : p.list->Items) {
            const int k = std::stoi(h.Get()->name());
            EXPECT_EQ(h.Get()->transform()->localPosition().y, -(100.f * float(k) + 50)) << k;
        }
    }
    EXPECT_FALSE(p.list->isUp);  // the last check found no later row
}

TEST_F(MyScrollListTest, ThreeColumnsMoveAWholeRow) {
    Page p = MakePage({true, 3, {400, 400}, {100, 100}});
    Build(p, 100);
    EXPECT_EQ(p.list->loopcount, 18);
    ups.clear();
    Scroll(p, 150);
    world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 3);
    EXPECT_EQ(ups, (std::vector<int>{18, 19, 20}));
    const std::vector<std::string> first = {Names(p)[0], Names(p)[1], Names(p)[2]};
    EXPECT_EQ(first, (std::vector<std::string>{"18", "19", "20"}));
    EXPECT_EQ(p.list->Items[1].Get()->transform()->localPosition(), (Engine::Vector3{150, -650, 0}));
}

TEST_F(MyScrollListTest, JumpsBuildFromTheirFirstIndex) {
    struct Case {
        int jump;
        bool keepRatio;
        const char* checker;  // "none", "yes", "no"
        int first, last;
        float content;
        int index;
    };
    const Case cases[] = {
        {98, false, "none", 93, 99, 9500, 95},  // within the last stretch: scrolled to the end
        {40, false, "none", 40, 46, 4000, 40},
        {40, true, "none", 40, 46, 4030, 40},
        {40, true, "yes", 40, 46, 4030, 40},
        {40, true, "no", 40, 46, 4000, 40},
        {-5, false, "none", 0, 6, 0, 0},
        {INT_MAX, false, "none", 93, 99, 9500, 95},  // computed at once, not in steps
    };
    for (const Case& c : cases) {
        Page p = MakePage({});
        Build(p, 100);
        Scroll(p, 30);
        world.Tick();
        ASSERT_FLOAT_EQ(p.list->FirstItemShowRatio, 0.3f);
        p.list->RefreshKeepFirstItemShowRatio = c.keepRatio;
        if (std::string(c.checker) != "none") {
            const bool answer = std::string(c.checker) == "yes";
            p.list->RefreshKeepFirstItemShowRatioChecker = [answer] { return answer; };
        }
        ups.clear();
        p.list->ResetItemListShow(c.jump);
        for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
        EXPECT_EQ(ups, Range(c.first, c.last)) << c.jump;
        EXPECT_FLOAT_EQ(p.content->anchoredPosition().y, c.content) << c.jump << " " << c.checker;
        EXPECT_EQ(p.list->NowIndex(), c.index) << c.jump;
        EXPECT_EQ(p.list->GetScrollViewMinIndex(), c.first);
        EXPECT_EQ(p.list->GetScrollViewMaxIndex(), c.last);
    }
}

TEST_F(MyScrollListTest, ShownRangeAndSpecialJumps) {
    Page p = MakePage({});
    Build(p, 100, 10);
    ASSERT_EQ(p.list->NowIndex(), 10);
    for (auto [i, expected] : std::vector<std::pair<int, int>>{{9, 1}, {10, 0}, {15, 0}, {16, -1}, {-1, 1}})
        EXPECT_EQ(p.list->IsInShowItem(i), expected) << i;

    // Outside the shown range: rebuilt at it; inside: at the smallest shown index.
    ups.clear();
    p.list->Jump2SpercialIndex(100, 50);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 50);
    p.list->Jump2SpercialIndex(100, 52);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 50);
    p.list->Jump2SpercialIndex(20, 52);  // the smallest shown index is past the given count
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 0);
    EXPECT_EQ(p.list->DataCount(), 100);
}

TEST_F(MyScrollListTest, PacingWaitsAfterItemsOrRows) {
    struct Case {
        ScrollItemLoadType type;
        int columns;
        std::vector<int> perFrame;  // items drawn in each frame of the build
    };
    const Case cases[] = {
        {ScrollItemLoadType::Line, 4, {4, 4, 4, 4, 4, 4}},  // waits after 3, 7, 11, ...
        {ScrollItemLoadType::Line, 1, {2, 1, 1, 1, 1}},  // every item but data 0
        {ScrollItemLoadType::Single, 1, {1, 1, 1, 1, 1, 1}},
        {ScrollItemLoadType::All, 4, {24}},
    };
    for (const Case& c : cases) {
        Page p = MakePage({true, c.columns, {400, 400}, {100, 100}});
        p.list->SetItemLoadType(c.type);
        p.list->StartUpdataDragInfo(100, Fn("UpItem"));
        ups.clear();
        std::vector<int> perFrame;
        for (int i = 0; i < 40 && p.list->InInit; ++i) {
            world.Tick();
            if (!ups.empty()) perFrame.push_back(int(ups.size()));
            ups.clear();
        }
        EXPECT_EQ(perFrame, c.perFrame) << int(c.type) << " " << c.columns;
    }
}

TEST_F(MyScrollListTest, RefreshesRedrawWithoutRebuilding) {
    Page p = MakePage({});
    Build(p, 3);
    EXPECT_EQ(p.list->loopcount, 3);
    Scroll(p, 0);
    ups.clear();
    world.Frames(3);
    EXPECT_TRUE(ups.empty());  // nothing recycles

    p.list->RefreshAllShowItem();
    EXPECT_EQ(ups, Range(0, 2));
    ups.clear();
    p.list->RefreshSingle(1);
    p.list->RefreshSingle(7);  // not pooled
    EXPECT_EQ(ups, (std::vector<int>{1}));
    ups.clear();
    p.list->Items[0].Get()->SetActive(false);
    p.list->ResetAllActiveItem();
    EXPECT_EQ(ups, (std::vector<int>{1, 2}));
    ups.clear();

    Scroll(p, 40);
    p.list->RefreshAllShowItem(0);
    EXPECT_EQ(p.list->loopcount, 1);
    EXPECT_FLOAT_EQ(p.view->verticalNormalizedPosition(), 1);
    EXPECT_EQ(p.list->Items.size(), 3u);
    for (const auto& h : p.list->Items) EXPECT_FALSE(h.Get()->activeSelf());
    EXPECT_TRUE(ups.empty());

    // A non-number name is skipped with a log line.
    p.list->Items[1].Get()->SetName("stray");
    p.list->RefreshAllShowItem(3);
    EXPECT_EQ(ups, (std::vector<int>{0, 2}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"stray\" is not named by a number"));
}

TEST_F(MyScrollListTest, RefreshFillsAMissingPoolFrameByFrame) {
    Page p = MakePage({});
    p.list->UpItem = Fn("UpItem");
    p.list->SetDataCount(10);
    EXPECT_EQ(p.list->loopcount, 7);
    p.list->RefreshAllShowItem();
    EXPECT_EQ(ups, (std::vector<int>{0}));
    world.Frames(6);
    EXPECT_EQ(Names(p), NameRange(0, 6));
    world.Tick();
    // The final pass draws every slot once more.
    std::vector<int> expected = Range(0, 6);
    for (int k : Range(0, 6)) expected.push_back(k);
    EXPECT_EQ(ups, expected);
}

TEST_F(MyScrollListTest, DeferredStartsKeepOnlyTheLatest) {
    Engine::PrefabNodeData node;
    node.name = "row";
    node.rect.emplace();
    Engine::Resources::Register("UI/row", std::make_shared<Engine::Prefab>("row", node));
    Page p = MakePage({});
    int firsts = 0;
    p.list->FirstInitItemFinish = [&] { ++firsts; };
    p.object->SetActive(false);
    p.list->StartUpdataDragInfo(50, Fn("Finish"), "UI/none");
    p.list->StartUpdataDragInfo(20, Fn("UpItem"), "UI/row");
    EXPECT_EQ(p.list->DataCount(), 0);
    world.Frames(2);
    p.object->SetActive(true);
    world.Tick();  // the per-frame step takes the request
    EXPECT_EQ(p.list->DataCount(), 20);
    EXPECT_FALSE(p.list->queue.has_value());
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(Calls("Finish"), 0);
    EXPECT_EQ(ups, Range(0, 6));
    EXPECT_EQ(p.list->Items[0].Get()->transform()->parent(), p.content);
    // Counted against the pool size before the request (0): never reached.
    EXPECT_EQ(p.list->m_currentCount, 7);
    EXPECT_EQ(firsts, 0);

    // A rebuild with the same path counts against the previous pool size of 7, but only items made
    // from the path count, and the slots are all live now.
    for (auto& h : p.list->Items) Engine::Object::DestroyImmediate(h.Get());
    p.list->StartUpdataDragInfo(20, Fn("UpItem"), "UI/row");
    EXPECT_EQ(p.list->m_targetCount, 7);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(firsts, 1);

    // A path that does not load leaves its slot empty, logged.
    for (auto& h : p.list->Items) Engine::Object::DestroyImmediate(h.Get());
    p.list->StartUpdataDragInfo(20, Fn("UpItem"), "UI/none");
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no item template at UI/none"));
    for (const auto& h : p.list->Items) EXPECT_EQ(h.Get(), nullptr);
}

TEST_F(MyScrollListTest, AddKeepShiftsIndicesWithoutDrawing) {
    Page p = MakePage({});
    Build(p, 100, 20);
    ASSERT_EQ(p.list->NowIndex(), 20);
    GameObject* showing20 = p.list->GetItem(20)->gameObject();
    ups.clear();
    p.list->RefreshAddKeep(110, 10);
    EXPECT_EQ(p.list->NowIndex(), 30);
    EXPECT_EQ(p.list->DataCount(), 110);
    EXPECT_EQ(showing20->name(), "30");
    EXPECT_EQ(showing20->transform()->localPosition().y, -(30 * 100 + 50));
    EXPECT_EQ(p.list->Items[size_t(30 % 7)].Get(), showing20);
    EXPECT_EQ(p.content->anchoredPosition().y, 3000);
    EXPECT_TRUE(ups.empty());
    EXPECT_FALSE(p.list->InInit);
    for (size_t s = 0; s < 7; ++s) EXPECT_EQ(std::stoi(p.list->Items[s].Get()->name()) % 7, int(s));

    // An old index with no item is skipped, logged once.
    p.list->Items[0].Get()->SetName("x");
    p.list->Items[1].Get()->SetName("y");
    p.list->RefreshAddKeep(120, 10);
    EXPECT_EQ(p.list->NowIndex(), 40);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(MyScrollListTest, InverseSortOrdersByTheIndexOfTheMoment) {
    Page p = MakePage({});
    p.list->ItemSortIsInverse = true;
    Build(p, 100);
    // During the build `index` was 0: data k went to sibling 7 - k among the k + 1 items made so
    // far, so past the end until data 4.
    std::vector<std::string> order;
    for (Engine::Transform* child : p.content->children()) order.push_back(child->gameObject()->name());
    EXPECT_EQ(order, (std::vector<std::string>{"0", "6", "1", "5", "2", "4", "3"}));
    Scroll(p, 150);
    world.Tick();
    // Data 7 was ordered before `index` moved: sibling 7 + 0 - 7 = 0.
    EXPECT_EQ(p.content->children().front()->gameObject()->name(), "7");
}

TEST_F(MyScrollListTest, CorrectionMoveRunsOnTheLocalClock) {
    int64_t now = Engine::TestWorld::kUtcNow;
    Engine::UtcClock::Set([&] { return now; });
    Page p = MakePage({});
    Build(p, 100);
    p.list->ResetItemListShow(10, 300, 1);  // ease the content 300 up over 1 s
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    ASSERT_EQ(p.content->anchoredPosition().y, 1000);
    // The move works on the local position (the anchored one plus the view's upper half).
    const float base = p.content->localPosition().y;
    world.Tick();  // the first step only takes the stamp
    EXPECT_EQ(p.content->localPosition().y, base);
    now += 250;
    world.Tick();
    EXPECT_FLOAT_EQ(p.content->localPosition().y, base + 75);
    EXPECT_FLOAT_EQ(p.list->moveDis, 225);
    EXPECT_FLOAT_EQ(p.list->moveTime, 0.75f);
    // A clock set back counts as no time: the move neither stalls nor runs backwards.
    now -= 5000;
    world.Tick();
    EXPECT_FLOAT_EQ(p.content->localPosition().y, base + 75);
    EXPECT_FLOAT_EQ(p.list->moveTime, 0.75f);
    now += 750;
    world.Tick();
    EXPECT_FLOAT_EQ(p.content->localPosition().y, base + 300);
    EXPECT_FLOAT_EQ(p.list->moveTime, 0);

    // `realTime` is never cleared: a later move measures from the last step and ends in one frame.
    p.list->moveDis = 100;
    p.list->moveTime = 1;
    now += 5000;
    const float before = p.content->localPosition().y;
    world.Tick();
    EXPECT_FLOAT_EQ(p.content->localPosition().y, before + 100);

    // A move that would reach 0 or below ends without moving.
    p.list->moveDis = -5000;
    p.list->moveTime = 1;
    now += 2000;
    const float at = p.content->localPosition().y;
    world.Tick();
    EXPECT_EQ(p.list->moveDis, 0);
    EXPECT_EQ(p.list->moveTime, 0);
    EXPECT_FLOAT_EQ(p.content->localPosition().y, at);
}

TEST_F(MyScrollListTest, ClockCountsFromEightOClockLocal) {
    Engine::UtcClock::Set([] { return Engine::TestWorld::kUtcNow; });
    Engine::LocalClock::SetZoneOffsetSeconds(8 * 3600);
    EXPECT_EQ(MyScrollList::CurrentTimeMillis(), Engine::TestWorld::kUtcNow);
    Engine::LocalClock::SetZoneOffsetSeconds(0);
    EXPECT_EQ(MyScrollList::CurrentTimeMillis(), Engine::TestWorld::kUtcNow - 8 * 3600 * 1000);
}

TEST_F(MyScrollListTest, MovesTweenTheContent) {
    Page p = MakePage({true, 1, {400, 500}, {100, 100}, {0, 20}});
    Build(p, 100);
    Engine::Tween move = p.list->Move(Fn("Done"));
    EXPECT_FLOAT_EQ(move.Duration(), 1);
    world.Frames(61);
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().y, 120);
    EXPECT_EQ(Calls("Done"), 1);
    p.list->JumpToIndexByMove(3, 0.5f, nullptr);
    world.Frames(31);
    EXPECT_FLOAT_EQ(p.content->anchoredPosition().y, 360);
    EXPECT_EQ(Calls("Done"), 1);
}

TEST_F(MyScrollListTest, MendedFaultsAreRefusedOrCorrected) {
    // A second jump while a build runs stops the first: every slot ends showing the second's data.
    {
        Page p = MakePage({});
        Build(p, 100);
        p.list->ResetItemListShow(30);
        world.Frames(3);
        p.list->ResetItemListShow(60);
        for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
        world.Frames(10);
        EXPECT_FALSE(p.list->InInit);
        EXPECT_EQ(p.list->GetScrollViewMinIndex(), 60);
        EXPECT_EQ(p.list->GetScrollViewMaxIndex(), 66);
    }
    // A row pitch below 1: logged once, the list does not scroll.
    {
        Page p = MakePage({true, 1, {400, 500}, {100, 0.5f}});
        Build(p, 10);
        Scroll(p, 30);
        world.Frames(3);
        EXPECT_EQ(p.list->loopcount, 2);  // no visible rows, the spare ones
        EXPECT_EQ(p.list->NowShowIndex(), 0);
        EXPECT_EQ(p.list->FirstItemShowRatio, 0);
        EXPECT_EQ(p.list->NowIndex(), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "row pitch is below 1"));
    }
    // A pool size of 0 set from outside is refused by the step and by placing.
    {
        Page p = MakePage({});
        Build(p, 100);
        p.list->loopcount = 0;
        Scroll(p, 300);
        world.Tick();
        p.list->RefreshAllShowItem();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "loopcount 0 is not positive"));
        EXPECT_EQ(p.list->NowIndex(), 0);
    }
}

TEST_F(MyScrollListTest, EntranceTweensAndPooledItems) {
    Page p = MakePage({}, true);
    auto* group = p.grid->gameObject()->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(p.list->canvasGroup.Get(), group);
    EXPECT_TRUE(p.list->haveAnim);
    p.list->OnEnable();  // the entrance phase begins
    p.list->StartUpdataDragInfo(10, Fn("UpItem"));
    world.Tick();
    world.Tick();
    EXPECT_FALSE(group->blocksRaycasts);  // no touches while the items grow in
    EXPECT_LT(p.list->Items[0].Get()->transform()->localScale().x, 0.5f) << "the item grows in";
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(p.list->over);

    // Disabled with automatic recovery but no pool: nothing goes back.
    p.list->isAutoRecovery = true;
    p.list->SetEnabled(false);
    EXPECT_EQ(p.list->Items.size(), 7u);
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(static_cast<const Engine::Component*>(
                  p.object->GetComponent<UITween::TweenScale>()))),
              0);
}

TEST_F(MyScrollListTest, DeadItemsStopTheStepAndADeadListIsLeftAlone) {
    Page p = MakePage({});
    Build(p, 100);
    Engine::Object::DestroyImmediate(p.list->Items[1].Get());
    ups.clear();
    Scroll(p, 250);
    world.Tick();
    // Slot 0 moved to data 7, slot 1 is gone: the step ends and `index` waits.
    EXPECT_EQ(ups, (std::vector<int>{7}));
    EXPECT_EQ(p.list->NowIndex(), 1);
    world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 1);
    EXPECT_EQ(p.list->GetScrollViewMinIndex(), 2);

    Engine::Object::Destroy(p.object);
    world.Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(MyScrollListTest, NodeTablesBindTheListByItsTypeWord) {
    Page p = MakePage({});
    const TreeRef bound = UINodeSingleton::GetUINodeType(p.object->transform(), "myscroll_list");
    EXPECT_EQ(bound.component(), p.list);
}

TEST_F(MyScrollListTest, HorizontalListScrollsLeftAndEndsItsMoveAtZero) {
    int64_t now = Engine::TestWorld::kUtcNow;
    Engine::UtcClock::Set([&] { return now; });
    // Rows of 2 across, 100 wide: 5 visible + 2 spare columns.
    Page p = MakePage({false, 2, {500, 200}, {100, 100}});
    Build(p, 40);
    EXPECT_EQ(p.list->loopcount, 14);
    EXPECT_EQ(p.content->sizeDelta(), (Vector2{2000, 200}));
    ups.clear();
    p.content->SetAnchoredPosition({-150, 0});
    world.Tick();
    EXPECT_EQ(p.list->NowIndex(), 2);
    EXPECT_EQ(ups, (std::vector<int>{14, 15}));
    EXPECT_EQ(p.list->GetItem(15)->localPosition(), (Engine::Vector3{750, -150, 0}));

    // A jump into the last stretch scrolls to the horizontal end.
    p.list->ResetItemListShow(39);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_FLOAT_EQ(p.view->horizontalNormalizedPosition(), 1);

    // The correction move ends as soon as x would be 0 or less, which in a list scrolled to the
    // left is at its first step: the content does not move.
    p.list->ResetItemListShow(0, 100, 1);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    const float x = p.content->localPosition().x;
    ASSERT_LT(x, 0);
    world.Tick();
    now += 500;
    world.Tick();
    EXPECT_EQ(p.list->moveDis, 0);
    EXPECT_EQ(p.content->localPosition().x, x);
}

TEST_F(MyScrollListTest, PooledItemsGoBackWhenTheListIsDisabled) {
    GameObject* cell = GameObject::CreateWith<RectTransform>("cell");
    GameObject::CreateWith<RectTransform>("node", cell->transform())->AddComponent<UIGoTable>();
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    pool.RetrunToCache(cell, "", false);

    Page p = MakePage({true, 1, {400, 200}, {100, 100}});  // 2 rows + 2 spare
    p.list->isGetByPool = true;
    p.list->isAutoRecovery = true;
    p.list->prefabName = "cell";
    Build(p, 10);
    ASSERT_EQ(p.list->Items.size(), 4u);
    std::vector<GameObject*> items;
    for (const auto& h : p.list->Items) items.push_back(h.Get());
    EXPECT_EQ(items[0]->transform()->parent(), p.content);

    p.list->SetEnabled(false);
    EXPECT_TRUE(p.list->Items.empty());
    for (GameObject* item : items)
        EXPECT_TRUE(item->transform()->parent() != p.content || item->isDestroyed()) << item->name();
    EXPECT_TRUE(pool.IsExist("cell"));
}

TEST_F(MyScrollListTest, ABuildCutOffByADisableRestartsWhenEnabled) {
    Page p = MakePage({});
    p.list->SetItemLoadType(ScrollItemLoadType::Single);
    p.list->StartUpdataDragInfo(100, Fn("UpItem"));
    world.Frames(3);
    ASSERT_TRUE(p.list->InInit);
    p.object->SetActive(false);
    world.Frames(2);
    ups.clear();
    p.object->SetActive(true);
    EXPECT_FALSE(p.list->over);
    for (int i = 0; i < 30 && p.list->InInit; ++i) world.Tick();
    EXPECT_EQ(ups, Range(0, 6));  // from its beginning
    EXPECT_TRUE(p.list->over);
}

}  // namespace

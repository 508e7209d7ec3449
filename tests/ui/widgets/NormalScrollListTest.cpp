/*
 * Drives NormalScrollList through a test world and checks which items it reveals in each frame,
 * how large its content becomes and what it does with its objects on later starts. The fixture
 * builds a page with a scroll view, a grid and a template, then activates it so the list wakes
 * fully configured. Each test starts the list with a count and a script function, and nothing is
 * shown until the world ticks. The fake script's callback appends each reported index to a shared
 * vector, and the tests compare that vector frame by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../FakeUiScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolBase.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UIGoTable.h"
#include "ui/widgets/NormalScrollList.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::GridLayoutGroup;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// The defaults give a line of five cells: 5 * 100 + 4 * 20 = 580 fits in the 600 wide view. Lines
// are 100 + 10 = 110 apart, so a view 200 high cannot hold two full lines. The expected counts and
// heights below derive from these numbers.
struct Shape {
    bool vertical = true;
    GridLayoutGroup::Constraint constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    int count = 5;
    Vector2 view{600, 200};
    Vector2 cell{100, 100};
    Vector2 spacing{20, 10};
};

class NormalScrollListTest : public testing::Test {
protected:
    NormalScrollListTest() {
        // Runs again in the destructor body, while the world and the script members still exist,
        // because members are destroyed after that body ends.
        SingletonState::ResetAll();
        script.globals = {"OnItem"};
        script.onCall = [this](const Testing::FakeUiScript::CallRecord& call) {
            // The call carries the item's component first and its index second. The index arrives
            // as a double, so it is converted before being compared with the object's name, which
            // must be the decimal index: item 3 is named "3".
            auto* item = std::get<Engine::Component*>(call.args[0]);
            shown.push_back(int(std::get<double>(call.args[1])));
            EXPECT_EQ(item->gameObject()->name(), std::to_string(shown.back()));
            EXPECT_TRUE(item->gameObject()->activeSelf()) << "called right after it is shown";
        };
    }
    ~NormalScrollListTest() override { SingletonState::ResetAll(); }

    // A scroll view object with the grid content and an item template; the list is set up while
    // its page is inactive and wakes when the page shows.
    NormalScrollList* Make(const Shape& s) {
        GameObject* page = GameObject::CreateWith<RectTransform>("page");
        page->SetActive(false);
        GameObject* object = GameObject::CreateWith<RectTransform>("list", page->transform());
        static_cast<RectTransform*>(object->transform())->SetSizeDelta(s.view);
        auto* view = object->AddComponent<Engine::ScrollRect>();
        view->SetVertical(s.vertical);
        view->SetHorizontal(!s.vertical);
        GameObject* contentObject = GameObject::CreateWith<RectTransform>("content", object->transform());
        contentRect = static_cast<RectTransform*>(contentObject->transform());
        contentRect->SetSizeDelta({600, 0});
        grid = contentObject->AddComponent<GridLayoutGroup>();
        grid->SetConstraint(s.constraint);
        grid->SetConstraintCount(s.count);
        grid->SetCellSize(s.cell);
        grid->SetSpacing(s.spacing);
        templ = GameObject::CreateWith<RectTransform>("template", object->transform());
        // A scale other than 1 on the template lets a later check prove that the list sets the
        // scale of its items instead of inheriting it from here.
        templ->transform()->SetLocalScale({2, 2, 2});
        templ->SetActive(false);
        auto* list = object->AddComponent<NormalScrollList>();
        // Both references have to be in place before the page is activated below, since the list
        // wakes at that moment.
        list->content = grid;
        list->tempItem = templ->transform();
        page->SetActive(true);
        return list;
    }
    ScriptRef Fn() { return script.GetFunction(script.CurrentState(), "OnItem"); }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    // The items each frame shows, frame by frame, until a frame shows none.
    std::vector<std::vector<int>> Frames() {
        // Clears the shared vector before each tick, so every entry holds one frame's items. The
        // first empty frame ends the loop, and the cap of 40 keeps a reveal that never finishes
        // from hanging the test.
        std::vector<std::vector<int>> frames;
        for (int i = 0; i < 40; ++i) {
            shown.clear();
            world.Tick();
            if (shown.empty()) break;
            frames.push_back(shown);
        }
        return frames;
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Testing::FakeUiScript script;
    std::vector<int> shown;
    GridLayoutGroup* grid = nullptr;
    RectTransform* contentRect = nullptr;
    GameObject* templ = nullptr;
};

// Twelve items in lines of five need three lines, 3 * 100 + 2 * 10 = 320 high. The first frame
// shows 5 + 2 = 7 items, indices 0 to 6, and the other five follow singly. Six items fit in that
// first batch, so there is no second frame.
TEST_F(NormalScrollListTest, VerticalRevealShowsTheFirstLinePlusTwoThenOnePerFrame) {
    struct Case {
        int count;
        float height;
        std::vector<std::vector<int>> frames;
    };
    const Case cases[] = {
        {12, 3 * 100 + 2 * 10, {Range(0, 6), {7}, {8}, {9}, {10}, {11}}},
        {6, 210, {Range(0, 5)}},  // the first wait would come after item 6
        {0, 200, {}},             // the view's own height wins
    };
    for (const Case& c : cases) {
        // Each case builds a new page and redirects the fixture's pointers to it. The previous
        // list stays in the world but adds no calls, as its reveal ran to the end.
        NormalScrollList* list = Make({});
        list->StartUpdataDragInfo(c.count, Fn());
        EXPECT_EQ(contentRect->sizeDelta(), (Vector2{600, c.height})) << c.count;
        EXPECT_TRUE(shown.empty()) << "nothing before the end of the frame";
        EXPECT_EQ(Frames(), c.frames) << c.count;
        EXPECT_EQ(list->items.size(), size_t(c.count));
        EXPECT_EQ(list->Items.size(), size_t(c.count));
        for (const auto& h : list->items) {
            EXPECT_EQ(h.Get()->parent(), contentRect);
            EXPECT_EQ(h.Get()->localScale(), (Engine::Vector3{1, 1, 1}));
        }
    }
}

// Nine items in columns of two need five columns, so the width becomes 580 while the height keeps
// the 0 that the fixture gave it.
TEST_F(NormalScrollListTest, HorizontalRevealShowsEverythingAtOnce) {
    NormalScrollList* list = Make({false, GridLayoutGroup::Constraint::FixedRowCount, 2, {300, 400}});
    list->StartUpdataDragInfo(9, Fn());
    // 5 lines of 100 across, 20 apart.
    EXPECT_EQ(contentRect->sizeDelta(), (Vector2{5 * 100 + 4 * 20, 0}));
    EXPECT_EQ(Frames(), (std::vector<std::vector<int>>{Range(0, 8)}));
}

// The line length is the view's width divided by cell plus spacing, cut to a whole number: 700 /
// 120 gives 5, although six cells and five gaps would also measure exactly 700. A width of 50
// gives 0 and a negative one falls below that, so 1 is used and an error is logged.
TEST_F(NormalScrollListTest, LineLengthOfAFlexibleGrid) {
    struct Case {
        float width;
        int c;
        bool logged;
    };
    for (const Case& k : {Case{700, 5, false}, Case{120, 1, false}, Case{50, 1, true}, Case{-700, 1, true}}) {
        log.Clear();
        NormalScrollList* list = Make({true, GridLayoutGroup::Constraint::Flexible, 1, {k.width, 200}});
        // Three more items than a line holds leave one over after the first batch, so a wrong line
        // length changes the size of the first frame.
        list->StartUpdataDragInfo(k.c + 3, Fn());
        // The first frame shows c + 2 items.
        const auto frames = Frames();
        ASSERT_FALSE(frames.empty()) << k.width;
        EXPECT_EQ(frames[0].size(), size_t(k.c + 2)) << k.width;
        EXPECT_EQ(log.Contains(LogLevel::Error, "below 1; 1 is used"), k.logged) << k.width;
    }
}

// Five items just fill one line, the largest count here that still scales in. The samples fit
// starts 0.1 s apart and are taken halfway between two starts, so a frame of rounding cannot
// change them: at 0.35 s items 0 to 3 have begun and item 4, due at 0.4 s, has not.
TEST_F(NormalScrollListTest, ScaleInsStartOneAfterAnother) {
    NormalScrollList* list = Make({});
    list->order = true;
    list->StartUpdataDragInfo(5, Fn());
    world.Tick();  // the first step: all five shown at scale 0
    ASSERT_EQ(list->items.size(), 5u);
    auto scales = [&] {
        std::vector<bool> grown;
        for (const auto& h : list->items) grown.push_back(h.Get()->localScale().x > 0);
        return grown;
    };
    EXPECT_EQ(scales(), (std::vector<bool>{false, false, false, false, false}));
    world.Frames(3);  // 0.05 s
    EXPECT_EQ(scales(), (std::vector<bool>{true, false, false, false, false}));
    world.Frames(6);  // 0.15 s
    EXPECT_EQ(scales(), (std::vector<bool>{true, true, false, false, false}));
    world.Frames(12);  // 0.35 s
    EXPECT_EQ(scales(), (std::vector<bool>{true, true, true, true, false}));
    world.Frames(30);
    for (const auto& h : list->items) EXPECT_FLOAT_EQ(h.Get()->localScale().x, 1);

    // Six items do not fit one line: no scale-in, all six in the first step.
    list->StartUpdataDragInfo(6, Fn());
    // The ticks above bypass Frames(), so earlier indices are still in the vector and must be
    // dropped first.
    shown.clear();
    world.Tick();
    EXPECT_EQ(shown, Range(0, 5));
    for (const auto& h : list->items) EXPECT_EQ(h.Get()->localScale().x, 1);

    // A restart leaves scheduled scale-ins running; one on a gone item does nothing.
    list->StartUpdataDragInfo(5, Fn());
    world.Tick();
    // Item 4 goes away while its scale-in is still pending. The 40 frames below last about 0.67 s,
    // long enough to pass its start time, and the error count covers the whole test.
    Engine::Object::Destroy(list->items[4].Get()->gameObject());
    list->StartUpdataDragInfo(2, Fn());
    world.Frames(40);
    EXPECT_FLOAT_EQ(list->items[0].Get()->localScale().x, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Two containers are told apart here: `items` keeps all objects made so far, by position, while
// `Items` holds those shown since the last start. After 8 and then 3 they have sizes 8 and 3.
TEST_F(NormalScrollListTest, ASecondStartReusesItemsByPosition) {
    NormalScrollList* list = Make({});
    list->StartUpdataDragInfo(8, Fn());
    Frames();
    std::vector<Engine::Transform*> first;
    for (const auto& h : list->items) first.push_back(h.Get());
    list->StartUpdataDragInfo(3, Fn());
    // Checked before any tick, so the surplus items must be hidden by the start call itself and
    // not by the first reveal step.
    for (size_t i = 3; i < first.size(); ++i) EXPECT_FALSE(first[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(Frames(), (std::vector<std::vector<int>>{Range(0, 2)}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->items[i].Get(), first[i]);
        EXPECT_EQ(first[i]->gameObject()->name(), std::to_string(i));
    }
    EXPECT_EQ(list->items.size(), 8u);
    EXPECT_EQ(list->Items.size(), 3u);

    // A dead made item is replaced where it was.
    Engine::Object::DestroyImmediate(first[1]->gameObject());
    list->StartUpdataDragInfo(3, Fn());
    Frames();
    EXPECT_EQ(list->items.size(), 8u);
    EXPECT_NE(list->items[1].Get(), nullptr);
    EXPECT_EQ(list->items[1].Get()->gameObject()->name(), "1");
    EXPECT_EQ(list->items[2].Get(), first[2]);

    // Reset stops the reveal; what was shown stays.
    list->StartUpdataDragInfo(8, Fn());
    // One tick shows the first seven of eight, which leaves index 7 pending when Reset is called.
    world.Tick();
    list->Reset();
    shown.clear();
    world.Frames(5);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(list->Items.size(), 7u);
}

TEST_F(NormalScrollListTest, PooledItemsAllGoBack) {
    GameObject* cell = GameObject::CreateWith<RectTransform>("cell");
    GameObject::CreateWith<RectTransform>("node", cell->transform())->AddComponent<UIGoTable>();
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    // Puts an object named "cell" into the pool before the list asks for that prefab name.
    pool.RetrunToCache(cell, "", false);

    NormalScrollList* list = Make({});
    list->isGetByPool = true;
    list->prefabName = "cell";
    list->StartUpdataDragInfo(6, Fn());
    Frames();
    // Plain pointers are kept because the list forgets its items once they are returned, and the
    // check afterwards needs to look at all six.
    std::vector<Engine::Transform*> made;
    for (const auto& h : list->items) made.push_back(h.Get());
    ASSERT_EQ(made.size(), 6u);
    list->StartUpdataDragInfo(2, Fn());
    Frames();
    // The four hidden ones go back too, not only the two shown.
    list->RetrunToCache();
    EXPECT_TRUE(list->items.empty());
    EXPECT_TRUE(list->Items.empty());
    // (the pool keeps a few idle ones and destroys the rest)
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(made[i]->parent() != contentRect || made[i]->gameObject()->isDestroyed()) << i;

    // With automatic recovery a start and a disable give everything back first.
    list->isAutoRecovery = true;
    list->StartUpdataDragInfo(3, Fn());
    Frames();
    ASSERT_EQ(list->items.size(), 3u);
    Engine::Transform* one = list->items[0].Get();
    list->SetEnabled(false);
    EXPECT_TRUE(list->items.empty());
    EXPECT_NE(one->parent(), contentRect);
}

}  // namespace

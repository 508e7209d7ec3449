// The recycling list's hot paths beside plain loops doing the same work in the same run:
// - BM_ListFling / BM_PlainFling: 10,000 items in 3 columns, the content advancing 37 units a
//   frame for 2,000 frames and coming back the same way; the list's per-frame step against a
//   loop that moves the same item objects row by row (position, name, active flag, one draw call
//   per item). Counters: draws per fling (rows moved x 3), allocations, objects made.
// - BM_ListRebuild / BM_PlainBuild: a build of the 10,000-item list with `All` pacing run to its
//   end, against a loop creating and placing `loopcount` items from the same template.
// - BM_GridLayoutPass / BM_PlainGridLoop: a grid of 1,000 children through the layout pass,
//   against the grid's arithmetic in a loop writing the same anchors, sizes and positions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCount.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/MyScrollList.h"

namespace {

using namespace Corvane;
using Engine::GameObject;
using Engine::GridLayoutGroup;
using Engine::RectTransform;
using Engine::Vector2;

// At three columns, 10,000 items make 3,334 rows, and the last row holds index 9,999 alone.
constexpr int kItems = 10000;
constexpr int kColumns = 3;
// Three 240-wide cells fill the 720 width exactly, and the 1,280 height shows a little over ten
// and a half rows of 120.
constexpr Vector2 kView{720, 1280};
constexpr Vector2 kCell{240, 120};
// Less than a row's 120, so one frame crosses at most one row boundary. In 2,000 frames the
// content travels 74,000 units, which is 616 whole rows and part of the next.
constexpr float kStep = 37;
constexpr int kFrames = 2000;

// A script seam whose one function counts its calls.
struct Counted final : UiScriptRef {
    bool IsAlive() const override { return true; }
};
// Registers itself as the script seam for as long as it lives. Both lookups return the same
// function object, so a call made through either lands in the one counter.
class CountingScript final : public IUiScript {
public:
    long calls = 0;
    // Member initialisers run before the constructor body, so the function exists by the time the
    // object is registered.
    ScriptRef fn = std::make_shared<Counted>();
    CountingScript() { UiScript::Register(this); }
    ~CountingScript() override { UiScript::Unregister(this); }
    ScriptRef CurrentState() override { return fn; }
    ScriptRef NewTable(const ScriptRef&) override { return nullptr; }
    void SetField(const ScriptRef&, std::string_view, const UiValue&) override {}
    ScriptRef GetFunction(const ScriptRef&, std::string_view) override { return fn; }
    void Call(const ScriptRef&, std::span<const UiValue> args) override {
        // Adds 1 for a call with exactly two arguments and 0 for any other, so only calls shaped
        // like the plain loops' own, an item and its index, count as draws.
        calls += long(args.size() == 2);
    }
};

// Plain pointers into the built page. Nothing here frees them, and they are usable only while the
// benchmark's world stands.
struct ListPage {
    GameObject* object;
    MyScrollList* list;
    RectTransform* content;
    GridLayoutGroup* grid;
    GameObject* templ;
};

// Builds the page the four list benchmarks share, so that list and loop work on the same template,
// content and cell size. The list component goes on last, once template, content, grid and scroll
// view are in place.
ListPage MakeList() {
    ListPage p{};
    p.object = GameObject::CreateWith<RectTransform>("list");
    static_cast<RectTransform*>(p.object->transform())->SetSizeDelta(kView);
    p.templ = GameObject::CreateWith<RectTransform>("item", p.object->transform());
    // The template stays switched off, which is why the plain build has to switch on each copy it
    // makes.
    p.templ->SetActive(false);
    GameObject* c = GameObject::CreateWith<RectTransform>("content", p.object->transform());
    p.content = static_cast<RectTransform*>(c->transform());
    // With anchors and pivot at the top left, a positive y offset scrolls towards later rows, and
    // item positions run right and down from the corner: x grows, y goes negative.
    p.content->SetAnchorMin({0, 1});
    p.content->SetAnchorMax({0, 1});
    p.content->SetPivot({0, 1});
    p.grid = c->AddComponent<GridLayoutGroup>();
    p.grid->SetCellSize(kCell);
    p.grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    p.grid->SetConstraintCount(kColumns);
    auto* view = p.object->AddComponent<Engine::ScrollRect>();
    view->SetContent(p.content);
    view->SetMovementType(Engine::ScrollRect::MovementType::Unrestricted);
    view->SetHorizontal(false);
    view->SetVertical(true);
    p.list = p.object->AddComponent<MyScrollList>();
    p.list->SetItemLoadType(ScrollItemLoadType::All);
    return p;
}

// Starts a build and ticks the world until the list clears `InInit`. If the flag is already clear
// after the start, no tick is run.
void BuildToEnd(Engine::TestWorld& world, MyScrollList* list, const ScriptRef& up) {
    list->StartUpdataDragInfo(kItems, up);
    while (list->InInit) world.Tick();
}

size_t Children(const ListPage& p) { return p.content->children().size(); }

void BM_ListFling(benchmark::State& state) {
    Engine::TestWorld world;
    CountingScript script;
    ListPage p = MakeList();
    BuildToEnd(world, p.list, script.fn);
    // Taken after the build, so the `made` counter shows only objects that the flings add.
    const size_t made = Children(p);
    // The build has already called the script, so the count starts again from zero here.
    script.calls = 0;
    long rows = 0;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (int dir : {1, -1}) {
            for (int f = 1; f <= kFrames; ++f) {
                // The way out runs from 37 to 74,000 and the way back from 73,963 to 0. A round
                // therefore ends at the top, where the next one starts.
                const float b = dir > 0 ? kStep * float(f) : kStep * float(kFrames - f);
                p.content->SetAnchoredPosition({0, b});
                // The index has to be read before the update, because the rows moved come from the
                // difference. A step from 3 to 6 counts as one row.
                const int from = p.list->NowIndex();
                p.list->Update();
                rows += std::abs(p.list->NowIndex() - from) / kColumns;
            }
        }
    }
    Bench::CountAllocations(state, before);
    // Averaged per round, as is `rows_x3`. The two agree when each moved row costs three script
    // calls, while `made` is the total for the run.
    state.counters["draws"] = benchmark::Counter(double(script.calls), benchmark::Counter::kAvgIterations);
    state.counters["rows_x3"] = benchmark::Counter(double(rows * kColumns), benchmark::Counter::kAvgIterations);
    state.counters["made"] = double(Children(p) - made);
}
BENCHMARK(BM_ListFling)->Unit(benchmark::kMicrosecond);

// The same item objects moved by a plain loop: the content moved and its offset read back as the
// list does, then rows of 3 behind the last (or in front of the first) as the content passes them.
void BM_PlainFling(benchmark::State& state) {
    Engine::TestWorld world;
    CountingScript script;
    ListPage p = MakeList();
    BuildToEnd(world, p.list, script.fn);
    // Held by handles, as the list holds them.
    std::vector<Engine::Handle<GameObject>> items = p.list->Items;
    const int pool = int(items.size());
    const float pitch = kCell.y;
    int first = 0;  // data index of the first pooled item
    // Shows data index k in slot k % pool. A window of `pool` consecutive indices never uses a
    // slot twice, and index first + pool falls on the slot that `first` is leaving, so moving a
    // row reuses the objects that dropped out.
    auto place = [&](int k) {
        GameObject* object = items[size_t(k % pool)].Get();
        Engine::Transform* item = object->transform();
        const float x = float(k % kColumns), y = float(k / kColumns);
        // Puts the item at the centre of its cell. Index 7 is column 1, row 2, which gives x = 240
        // + 120 = 360 and y = -(240 + 60) = -300.
        item->SetLocalPosition({kCell.x * x + kCell.x * 0.5f, -(kCell.y * y + kCell.y * 0.5f), 0});
        item->gameObject()->SetName(std::to_string(k));
        // The last row can reach past the data. Indices 10,000 and 10,001 share a row with 9,999,
        // so their objects are switched off and get no script call.
        item->gameObject()->SetActive(k < kItems);
        if (k < kItems) UiScript::Call(script.fn, static_cast<Engine::Component*>(item), double(k));
    };
    script.calls = 0;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (int dir : {1, -1}) {
            for (int f = 1; f <= kFrames; ++f) {
                p.content->SetAnchoredPosition({0, dir > 0 ? kStep * float(f) : kStep * float(kFrames - f)});
                const float b = p.content->anchoredPosition().y;
                // Whole rows scrolled past. Frame 3 is at 111 and still gives 0, while frame 4 is
                // at 148 and gives 1.
                const int d = int(b / pitch);
                // Stops once the window reaches the end of the data, so `first` can stay behind
                // the scrolled row there.
                while (first / kColumns < d && first + pool < kItems) {
                    for (int i = 0; i < kColumns; ++i) place(first + pool + i);
                    first += kColumns;
                }
                // Going back, the row before the window takes over the slots of the window's last
                // row. It is placed before `first` is lowered, because the indices are counted
                // from the old value.
                while (first / kColumns > d && first > 0) {
                    for (int i = 0; i < kColumns; ++i) place(first - kColumns + i);
                    first -= kColumns;
                }
            }
        }
    }
    Bench::CountAllocations(state, before);
    // A round crosses 616 rows each way, so it makes 2 x 616 x 3 = 3,696 calls, provided the
    // window does not meet the end of the data.
    state.counters["draws"] = benchmark::Counter(double(script.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainFling)->Unit(benchmark::kMicrosecond);

void BM_ListRebuild(benchmark::State& state) {
    Engine::TestWorld world;
    CountingScript script;
    ListPage p = MakeList();
    for (auto _ : state) {
        BuildToEnd(world, p.list, script.fn);
        state.PauseTiming();
        // Clears away the finished build with the clock stopped, so that the next round creates
        // its items again. The objects are destroyed through the handles first, and the handles
        // are dropped after that.
        for (auto& h : p.list->Items) Engine::Object::DestroyImmediate(h.Get());
        p.list->Items.clear();
        state.ResumeTiming();
    }
    state.counters["loopcount"] = p.list->loopcount;
}
BENCHMARK(BM_ListRebuild)->Unit(benchmark::kMicrosecond);

void BM_PlainBuild(benchmark::State& state) {
    Engine::TestWorld world;
    CountingScript script;
    ListPage p = MakeList();
    // The data count is set before `loopcount` is read, so the loop makes the number of items the
    // list reports for 10,000 entries.
    p.list->SetDataCount(kItems);
    const int pool = p.list->loopcount;
    std::vector<GameObject*> made;
    for (auto _ : state) {
        for (int k = 0; k < pool; ++k) {
            GameObject* item = Engine::Object::Instantiate(p.templ);
            item->SetActive(true);
            item->transform()->SetParent(p.content, false);
            auto* rect = static_cast<RectTransform*>(item->transform());
            rect->SetAnchorMin({0, 1});
            rect->SetAnchorMax({0, 1});
            rect->SetSizeDelta(kCell);
            item->SetName(std::to_string(k));
            const float x = float(k % kColumns), y = float(k / kColumns);
            // Written after the parent, anchors and size, so none of those writes comes after the
            // position. The arithmetic is the same as in the plain fling.
            rect->SetLocalPosition({kCell.x * x + kCell.x * 0.5f, -(kCell.y * y + kCell.y * 0.5f), 0});
            UiScript::Call(script.fn, static_cast<Engine::Component*>(item->transform()), double(k));
            made.push_back(item);
        }
        state.PauseTiming();
        for (GameObject* item : made) Engine::Object::DestroyImmediate(item);
        // Clearing keeps the vector's capacity, so only the first round pays for its growth.
        made.clear();
        state.ResumeTiming();
    }
    state.counters["loopcount"] = pool;
}
BENCHMARK(BM_PlainBuild)->Unit(benchmark::kMicrosecond);

constexpr int kChildren = 1000;
constexpr int kGridColumns = 20;

// `children` is in creation order, and the plain loop derives column and row from that index.
struct GridPage {
    RectTransform* rect;
    GridLayoutGroup* grid;
    std::vector<RectTransform*> children;
};

// Builds 50 rows of 20 cells. The numbers fill the rect exactly: 5 + 20 x 90 + 19 x 10 + 5 = 2,000
// wide and 5 + 50 x 90 + 49 x 10 + 5 = 5,000 high.
GridPage MakeGrid() {
    GridPage g{};
    GameObject* object = GameObject::CreateWith<RectTransform>("grid");
    g.rect = static_cast<RectTransform*>(object->transform());
    g.rect->SetSizeDelta({2000, 5000});
    g.grid = object->AddComponent<GridLayoutGroup>();
    g.grid->SetCellSize({90, 90});
    g.grid->SetSpacing({10, 10});
    g.grid->SetPadding({5, 5, 5, 5});
    g.grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g.grid->SetConstraintCount(kGridColumns);
    for (int i = 0; i < kChildren; ++i)
        g.children.push_back(static_cast<RectTransform*>(
            GameObject::CreateWith<RectTransform>("c", g.rect)->transform()));
    // One layout runs before timing, with the spacing of 10 that both benchmarks start from. Their
    // first round switches to 11, so it already has a change to apply.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g.rect);
    return g;
}

// Each round changes the spacing, so every child moves.
void BM_GridLayoutPass(benchmark::State& state) {
    Engine::TestWorld world;
    GridPage g = MakeGrid();
    float spacing = 10;
    double sum = 0;
    for (auto _ : state) {
        spacing = spacing == 10 ? 11 : 10;
        g.grid->SetSpacing({spacing, spacing});
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g.rect);
        // Reading the last child each round and summing it gives the work a result that is used
        // after the loop.
        sum += g.children.back()->anchoredPosition().x;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GridLayoutPass)->Unit(benchmark::kMicrosecond);

void BM_PlainGridLoop(benchmark::State& state) {
    Engine::TestWorld world;
    GridPage g = MakeGrid();
    // Switches the grid component off, leaving the positions to the loop.
    g.grid->SetEnabled(false);
    float spacing = 10;
    double sum = 0;
    const Vector2 cell{90, 90};
    for (auto _ : state) {
        spacing = spacing == 10 ? 11 : 10;
        for (int i = 0; i < kChildren; ++i) {
            RectTransform* child = g.children[size_t(i)];
            const float x = float(i % kGridColumns), y = float(i / kGridColumns);
            child->SetAnchorMin({0, 1});
            child->SetAnchorMax({0, 1});
            child->SetSizeDelta(cell);
            const Vector2 pivot = child->pivot();
            // Padding, then whole cells with spacing, then the pivot's share of the cell. For
            // child 999 (column 19, row 49) at spacing 10 and a pivot of 0.5, x = 5 + 1,900 + 45 =
            // 1,950 and y = -(5 + 4,900) - 45 = -4,950.
            child->SetAnchoredPosition({5 + (cell.x + spacing) * x + cell.x * pivot.x,
                                        -(5 + (cell.y + spacing) * y) - cell.y * (1 - pivot.y)});
        }
        sum += g.children.back()->anchoredPosition().x;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainGridLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

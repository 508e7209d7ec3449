// Node tables on a pooled page and page-change announcements over masked pages, each beside a
// plain loop doing the same work on the same objects in the same run.
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UIEffectMask.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UiScript.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

// The least script state: tables and functions that live while it does.
struct Ref final : UiScriptRef {
    bool IsAlive() const override { return true; }
};
// Hands out a new live reference for each table or function and ignores field writes and calls.
// What is timed is then the binding's own work plus one small allocation per reference. It does
// not register itself; the fixture does that.
struct NullScript final : IUiScript {
    ScriptRef CurrentState() override { return std::make_shared<Ref>(); }
    ScriptRef NewTable(const ScriptRef&) override { return std::make_shared<Ref>(); }
    void SetField(const ScriptRef&, std::string_view, const UiValue&) override {}
    ScriptRef GetFunction(const ScriptRef&, std::string_view) override { return std::make_shared<Ref>(); }
    void Call(const ScriptRef&, std::span<const UiValue>) override {}
};

// A null parent makes a root object.
GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

constexpr int kNodes = 200;
// Takes per timed round, and also the unit of the items rate: one item is one take and return of
// the whole page, not one node.
constexpr int kTakes = 1000;

// A page of 200 nodes, every fourth a button, parked in the pool.
GameObject* PooledPage(PoolBase& pool) {
    GameObject* page = Node("page", nullptr);
    for (int i = 0; i < kNodes; ++i) {
        // Gives 50 nodes with a button, named like `@_btn_0`, and 150 without, named like
        // `@_obj_1`.
        GameObject* n = Node((i % 4 == 0 ? "@_btn_" : "@_obj_") + std::to_string(i), page);
        if (i % 4 == 0) n->AddComponent<Engine::Button>();
    }
    // The node array is built once the 200 nodes and their buttons exist, and is stored on the
    // page, so it goes into the pool along with it.
    page->AddComponent<UIGoTable>()->uiNodeArray =
        UINodeSingleton::Instance().BuildNodeArray(page->transform());
    pool.RetrunToCache(page, "", false);
    return page;
}

struct PageSetUp {
    PageSetUp() {
        // Singletons left from an earlier benchmark are reset before the pool is fetched. The
        // other way round, `pool` would point into the state being reset.
        SingletonState::ResetAll();
        UiScript::Register(&script);
        pool = GamePoolManager::Instance()->ObjPool();
        PooledPage(*pool);
    }
    // Runs before the members are destroyed, so the script is still whole when it is unregistered.
    ~PageSetUp() { UiScript::Unregister(&script); }
    Engine::TestWorld world;
    NullScript script;
    PoolBase* pool = nullptr;
};

// Baseline: the same takes and returns, and per node the lookups the binding makes (the entry's
// two references, the node's button and toggle) with the button's listener set anew.
void BM_PlainNodeLoop(benchmark::State& state) {
    PageSetUp s;
    GameObject* first = s.pool->GetToCache("page.ui", true);
    UIGoTable* table = first->GetComponent<UIGoTable>();
    // A copy of the array, taken once outside the timing. The loop reads its nodes from this copy
    // and not from the page it takes, which works because the pool was given a single page and
    // gets it back before the next take.
    const std::vector<UINodeInfo> nodes = table->GetUiNodeArray();
    s.pool->RetrunToCache(first, "", false);
    for (auto _ : state) {
        for (int take = 0; take < kTakes; ++take) {
            GameObject* page = s.pool->GetToCache("page.ui", true);
            for (const UINodeInfo& info : nodes) {
                GameObject* node = info.gameObject.object();
                if (!info.Obj.alive() || !node) continue;
                if (auto* button = node->GetComponent<Engine::Button>()) {
                    // Removing before adding leaves each button with one run-time listener however
                    // many takes have run.
                    button->onClick.RemoveAllListeners();
                    button->onClick.AddListener([] {});
                }
                // The page has no toggles, so this lookup comes back empty. It is kept because the
                // binding makes it too.
                benchmark::DoNotOptimize(node->GetComponent<Engine::Toggle>());
            }
            s.pool->RetrunToCache(page, "", false);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}

void BM_CreateLuaGoTable(benchmark::State& state) {
    PageSetUp s;
    size_t listeners = 0;
    for (auto _ : state) {
        for (int take = 0; take < kTakes; ++take) {
            GameObject* page = s.pool->GetToCache("page.ui", true);
            benchmark::DoNotOptimize(page->GetComponent<UIGoTable>()->CreateLuaGoTable());
            s.pool->RetrunToCache(page, "", false);
        }
    }
    // One run-time listener per button after every take.
    GameObject* page = s.pool->GetToCache("page.ui", true);
    // With one listener on each of the 50 buttons the sum is 50. Listeners piling up from take to
    // take would make it grow with the number of rounds.
    for (auto* b : page->GetComponentsInChildren<Engine::Button>(true))
        listeners += size_t(b->onClick.listenerCount());
    state.counters["listeners"] = double(listeners);
    state.SetItemsProcessed(state.iterations() * kTakes);
}

// 30 effects of 20 objects make 600 objects per page, 12,000 over the 20 pages.
constexpr int kPages = 20, kEffects = 30, kObjects = 20;

// Builds pages with sorting orders 0, 100, up to 1,900, each with one mask over its effects.
// `objects` is filled page by page, and the plain loop relies on that order to find an object's
// page from its index.
struct MaskSetUp {
    MaskSetUp() {
        SingletonState::ResetAll();
        // Drops log messages while the fixture lives, so printing them does not enter the timing.
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        for (int p = 0; p < kPages; ++p) {
            GameObject* page = Node("page" + std::to_string(p), nullptr);
            auto* canvas = page->AddComponent<Engine::Canvas>();
            canvas->SetSortingOrder(p * 100);
            GameObject* mask = Node("mask", page);
            mask->AddComponent<Engine::Graphic>();
            mask->AddComponent<UIEffectMask>();
            for (int e = 0; e < kEffects; ++e) {
                GameObject* fx = Node("fx", mask);
                // Starts at 1 because the effect's own node is the twentieth object. The 19 parts
                // exist before the sort order component is added.
                for (int o = 1; o < kObjects; ++o) Node("part", fx);
                fx->AddComponent<UIEffectSortOrder>();
                for (Engine::Transform* t : fx->transform()->children())
                    objects.emplace_back(t->gameObject());
                objects.emplace_back(fx);
            }
        }
        world.Tick();  // the masks listen from the end of their enable frame
    }
    ~MaskSetUp() { Engine::Log::SetSink(nullptr); }
    Engine::TestWorld world;
    std::vector<Engine::Handle<GameObject>> objects;
};

// Baseline: the 12,000 layer writes, through the same handles, choosing each page's layer.
void BM_PlainLayerLoop(benchmark::State& state) {
    MaskSetUp s;
    int32_t base = 0;
    for (auto _ : state) {
        const size_t perPage = size_t(kEffects * kObjects);
        for (size_t i = 0; i < s.objects.size(); ++i) {
            // Recovers the page's sorting order from the index: object 1,850 is on page 1,850 /
            // 600 = 3, so its order is 300.
            const int32_t order = int32_t(i / perPage) * 100;
            // Both values are multiples of 100, so a distance under 50 means the same page. Each
            // round puts 600 objects on layer 5 and 11,400 on layer 12.
            const bool shown = std::abs(base - order) < 50;
            if (GameObject* go = s.objects[i].Get()) go->SetLayer(shown ? 5 : 12);
        }
        // Moves on to the next page's order and wraps from 1,900 to 0, so successive rounds always
        // show a different page.
        base = (base + 100) % (kPages * 100);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.objects.size()));
}

void BM_PageChanged(benchmark::State& state) {
    MaskSetUp s;
    int32_t base = 0;
    for (auto _ : state) {
        // The value travels as an `int32_t` inside `std::any`. A listener has to cast to that
        // exact type, so changing the type of `base` would break the cast.
        EventManager::Notify(B_EventType::UI_PAGECHANGED, std::any(base));
        base = (base + 100) % (kPages * 100);
    }
    int shown = 0;
    // Counted after the timing as a check on the result: 600 when just the last announced page is
    // shown, as in the plain loop.
    for (const auto& h : s.objects) shown += h.Get()->layer() == 5 ? 1 : 0;
    state.counters["shown"] = shown;
    state.SetItemsProcessed(state.iterations() * int64_t(s.objects.size()));
}

}  // namespace

// Benchmarks run in the order they are registered, so each baseline is reported directly before
// the code it is compared with.
BENCHMARK(BM_PlainNodeLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateLuaGoTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLayerLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageChanged)->Unit(benchmark::kMicrosecond);

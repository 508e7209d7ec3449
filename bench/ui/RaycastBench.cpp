// A raycast of the event system over 1,000 graphics, 300 of them raycast targets, under nested
// canvases (each of the 10 panels is a canvas with its own raycaster, half overriding sorting) and
// canvas groups (one per row), beside a plain loop of the same rect tests over the 300 target rects.
// Both take the same 16 screen points per iteration and consume every hit.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

using namespace Engine;

constexpr int kPanels = 10, kRows = 10, kLeaves = 10;  // 1,000 leaf graphics
constexpr int kTargetsPerRow = 3;                      // 300 raycast targets

RectTransform* Rect(GameObject* object) { return static_cast<RectTransform*>(object->transform()); }

GameObject* Node(const char* name, Transform* parent, Vector2 size, Vector2 at) {
    GameObject* object = GameObject::CreateWith<RectTransform>(name, parent);
    Rect(object)->SetSizeDelta(size);
    Rect(object)->SetAnchoredPosition(at);
    return object;
}

struct Scene {
    TestWorld world;
    EventSystem* events = nullptr;
    std::vector<const RectTransform*> targets;
    std::vector<Vector2> points;

    Scene() {
        GameObject* root = GameObject::Create("uiroot");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < kPanels; ++p) {
            // Panels overlap, shifted a little each, so a point lies over several of them.
            GameObject* panel = Node("panel", root->transform(), {600, 1000}, {float(p * 8), float(p * 8)});
            auto* canvas = panel->AddComponent<Canvas>();
            canvas->SetOverrideSorting(p % 2 == 0);
            canvas->SetSortingOrder(p);
            panel->AddComponent<GraphicRaycaster>();
            for (int r = 0; r < kRows; ++r) {
                GameObject* row = Node("row", panel->transform(), {600, 100}, {0, float(450 - r * 100)});
                row->AddComponent<CanvasGroup>()->blocksRaycasts = true;
                for (int l = 0; l < kLeaves; ++l) {
                    GameObject* leaf = Node("leaf", row->transform(), {60, 100}, {float(-270 + l * 60), 0});
                    auto* graphic = leaf->AddComponent<Graphic>();
                    const bool target = l % (kLeaves / kTargetsPerRow) == 0 &&
                                        l / (kLeaves / kTargetsPerRow) < kTargetsPerRow;
                    graphic->SetRaycastTarget(target);
                    if (target) targets.push_back(Rect(leaf));
                }
            }
        }
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        world.Tick();
        for (int i = 0; i < 16; ++i)
            points.push_back({float(80 + (i * 97) % 560), float(200 + (i * 173) % 900)});
    }
};

void BM_PlainRectTests(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        int hits = 0;
        for (Vector2 p : scene.points) {
            for (const RectTransform* rect : scene.targets)
                hits += RectTransformUtility::RectangleContainsScreenPoint(rect, p, nullptr) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(scene.points.size()));
    state.counters["targets"] = double(scene.targets.size());
}

void BM_EventSystemRaycastAll(benchmark::State& state) {
    Scene scene;
    std::vector<RaycastResult> hits;
    hits.reserve(64);
    for (auto _ : state) {
        size_t found = 0;
        for (Vector2 p : scene.points) {
            hits.clear();
            scene.events->RaycastAll(p, hits);
            found += hits.size();
            benchmark::DoNotOptimize(hits.data());
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(scene.points.size()));
}

BENCHMARK(BM_PlainRectTests);
BENCHMARK(BM_EventSystemRaycastAll);

}  // namespace

// One tween step over 5,000 running tweens (local positions, scales, canvas-group alphas; a tenth
// nested in sequences), beside a plain loop making the same eased interpolations and writes to
// the same objects; and kill by id and by target among 10,000 tweens beside a linear scan that
// finds the same matches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using namespace Engine;

constexpr int kTweens = 5000;
constexpr float kFrame = 1.0f / 60.0f;

WorldSettings Settings() {
    WorldSettings settings;
    settings.device = DeviceInfo{};
    return settings;
}

struct Targets {
    std::vector<Transform*> transforms;
    std::vector<CanvasGroup*> groups;
    Targets() {
        for (int i = 0; i < kTweens; ++i) {
            GameObject* go = GameObject::Create("t");
            transforms.push_back(go->transform());
            groups.push_back(go->AddComponent<CanvasGroup>());
        }
    }
};

void BM_TweenStep(benchmark::State& state) {
    World world(Settings());
    Targets targets;
    for (int i = 0; i < kTweens; i += 10) {
        Sequence s;
        s.SetLoops(-1, LoopType::Yoyo);
        for (int k = i; k < i + 10; ++k) {
            Transform* t = targets.transforms[size_t(k)];
            Tween tw = k % 3 == 0   ? DOLocalMove(t, {100, 50, 0}, 1)
                       : k % 3 == 1 ? DOScale(t, 2.0f, 1)
                                    : DOFade(targets.groups[size_t(k)], 0, 1);
            if (k == i) {  // a tenth nested
                s.Append(tw);
            } else {
                tw.SetLoops(-1, LoopType::Yoyo);
            }
        }
    }
    TweenManager& manager = TweenManager::Get();
    for (auto _ : state) manager.Step(kFrame);
    benchmark::DoNotOptimize(targets.transforms.front()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// The same interpolations without the engine: start, change and time per target, OutQuad on the
// yoyo fraction, written through the same setters.
void BM_PlainEasedLoop(benchmark::State& state) {
    World world(Settings());
    Targets targets;
    struct Item {
        int kind;
        Vector3 start, change;
        double time = 0;
    };
    std::vector<Item> items;
    for (int k = 0; k < kTweens; ++k) {
        const int kind = k % 3;
        Item item{kind, {}, {}, 0};
        if (kind == 0) item.change = Vector3{100, 50, 0} - targets.transforms[size_t(k)]->localPosition();
        if (kind == 1) item.start = targets.transforms[size_t(k)]->localScale(), item.change = Vector3::one();
        if (kind == 2) item.start = {targets.groups[size_t(k)]->alpha, 0, 0}, item.change = {-1, 0, 0};
        items.push_back(item);
    }
    for (auto _ : state) {
        for (size_t k = 0; k < items.size(); ++k) {
            Item& item = items[k];
            item.time += kFrame;
            const int cycle = int(item.time);
            float f = float(item.time - cycle);
            if (cycle % 2 == 1) f = 1 - f;
            const float e = -f * (f - 2);
            const Vector3 v = item.start + item.change * e;
            if (item.kind == 0) {
                targets.transforms[k]->SetLocalPosition(v);
            } else if (item.kind == 1) {
                targets.transforms[k]->SetLocalScale(v);
            } else {
                targets.groups[k]->alpha = v.x;
            }
        }
    }
    benchmark::DoNotOptimize(targets.transforms.front()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}

constexpr int kPopulation = 10000;

// Kills the `matches` tweens of one id among 10,000 (timed), then makes them again (untimed).
void BM_KillById(benchmark::State& state) {
    World world(Settings());
    const int matches = int(state.range(0));
    float sink = 0;
    auto make = [&](double id) {
        Tween::To([&] { return sink; }, [&](float v) { sink = v; }, 1, 1).SetId(id).Pause();
    };
    for (int i = 0; i < kPopulation - matches; ++i) make(double(1 + i % 1000));
    for (int i = 0; i < matches; ++i) make(0);
    TweenManager& manager = TweenManager::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.KillById(0.0));
        state.PauseTiming();
        for (int i = 0; i < matches; ++i) make(0);
        manager.Step(0);  // frees the killed slots
        state.ResumeTiming();
    }
}

void BM_KillByTarget(benchmark::State& state) {
    World world(Settings());
    const int matches = int(state.range(0));
    float sink = 0;
    GameObject* shared = GameObject::Create("target");
    auto make = [&](GameObject* target) {
        Tween::To([&] { return sink; }, [&](float v) { sink = v; }, 1, 1).SetTarget(target).Pause();
    };
    for (int i = 0; i < kPopulation - matches; ++i) make(GameObject::Create("other"));
    for (int i = 0; i < matches; ++i) make(shared);
    TweenManager& manager = TweenManager::Get();
    const TweenTarget key{IdOf(shared), {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.KillByTarget(key));
        state.PauseTiming();
        for (int i = 0; i < matches; ++i) make(shared);
        manager.Step(0);
        state.ResumeTiming();
    }
}

// The baseline: a scan of 10,000 records for the same matches, marking them dead.
void BM_LinearScanKill(benchmark::State& state) {
    const int matches = int(state.range(0));
    struct Record {
        double id;
        bool alive;
    };
    std::vector<Record> records;
    for (int i = 0; i < kPopulation - matches; ++i) records.push_back({double(1 + i % 1000), true});
    for (int i = 0; i < matches; ++i) records.push_back({0, true});
    for (auto _ : state) {
        int killed = 0;
        for (Record& r : records) {
            if (r.alive && r.id == 0) {
                r.alive = false;
                ++killed;
            }
        }
        benchmark::DoNotOptimize(killed);
        state.PauseTiming();
        for (Record& r : records) r.alive = true;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TweenStep);
BENCHMARK(BM_PlainEasedLoop);
BENCHMARK(BM_KillById)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_KillByTarget)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_LinearScanKill)->Arg(1)->Arg(10)->Arg(100);

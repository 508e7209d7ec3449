// One tween step over 5,000 running tweens (local positions, scales, canvas-group alphas; a tenth
// nested in sequences), beside a plain loop making the same eased interpolations and writes to
// the same objects; and kill by id and by target among 10,000 tweens beside a linear scan that
// finds the same matches. The "allocs" counters are the process's allocations per step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCount.h"
#include "engine/core/World.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using namespace Engine;

constexpr int kTweens = 5000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDuration = 1;  // of every tween's cycle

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

// Every third target moves, scales or fades, endlessly back and forth over 1 s with the default
// ease (OutQuad); the first of every ten sits alone in an endless yoyo sequence.
void MakeTweens(Targets& targets) {
    for (int i = 0; i < kTweens; i += 10) {
        Sequence s;
        s.SetLoops(-1, LoopType::Yoyo);
        for (int k = i; k < i + 10; ++k) {
            Transform* t = targets.transforms[size_t(k)];
            Tween tw = k % 3 == 0   ? DOLocalMove(t, {100, 50, 0}, kDuration)
                       : k % 3 == 1 ? DOScale(t, 2.0f, kDuration)
                                    : DOFade(targets.groups[size_t(k)], 0, kDuration);
            if (k == i) {
                s.Append(tw);
            } else {
                tw.SetLoops(-1, LoopType::Yoyo);
            }
        }
    }
}

// The same interpolations without the engine: start, change and time per target, OutQuad on the
// yoyo fraction, written through the same setters. The targets are held either as raw pointers
// or, as anything keeping a component across frames must hold it, through handles (a destroyed
// target is skipped).
struct PlainItem {
    int kind;
    Vector3 start, change;
    double time = 0;
    double rate = 1;  // 1 / the duration, as the tweens keep it
};

std::vector<PlainItem> PlainItems(const Targets& targets) {
    std::vector<PlainItem> items;
    for (int k = 0; k < kTweens; ++k) {
        const int kind = k % 3;
        PlainItem item{kind, {}, {}, 0, 1.0 / double(kDuration)};
        if (kind == 0) item.change = Vector3{100, 50, 0} - targets.transforms[size_t(k)]->localPosition();
        if (kind == 1) item.start = targets.transforms[size_t(k)]->localScale(), item.change = Vector3::one();
        if (kind == 2) item.start = {targets.groups[size_t(k)]->alpha, 0, 0}, item.change = {-1, 0, 0};
        items.push_back(item);
    }
    return items;
}

struct RawWrites {
    std::vector<Transform*> transforms;
    std::vector<CanvasGroup*> groups;
    explicit RawWrites(const Targets& t) : transforms(t.transforms), groups(t.groups) {}
    void Position(size_t k, Vector3 v) { transforms[k]->SetLocalPosition(v); }
    void Scale(size_t k, Vector3 v) { transforms[k]->SetLocalScale(v); }
    void Alpha(size_t k, float a) { groups[k]->alpha = a; }
};

struct HandleWrites {
    std::vector<Handle<Transform>> transforms;
    std::vector<Handle<CanvasGroup>> groups;
    explicit HandleWrites(const Targets& t) {
        for (Transform* x : t.transforms) transforms.emplace_back(x);
        for (CanvasGroup* g : t.groups) groups.emplace_back(g);
    }
    void Position(size_t k, Vector3 v) {
        if (Transform* t = transforms[k].Get()) t->SetLocalPosition(v);
    }
    void Scale(size_t k, Vector3 v) {
        if (Transform* t = transforms[k].Get()) t->SetLocalScale(v);
    }
    void Alpha(size_t k, float a) {
        if (CanvasGroup* g = groups[k].Get()) g->alpha = a;
    }
};

template <class Writes>
void PlainRound(std::vector<PlainItem>& items, Writes& writes) {
    for (size_t k = 0; k < items.size(); ++k) {
        PlainItem& item = items[k];
        item.time += kFrame;
        const double cycles = item.time * item.rate;
        const int cycle = int(cycles);
        float f = float(cycles - cycle);
        if (cycle % 2 == 1) f = 1 - f;
        const float e = -f * (f - 2);
        const Vector3 v = item.start + item.change * e;
        if (item.kind == 0) {
            writes.Position(k, v);
        } else if (item.kind == 1) {
            writes.Scale(k, v);
        } else {
            writes.Alpha(k, v.x);
        }
    }
    benchmark::ClobberMemory();
}

// Transform writes per frame: the step writes as many as the plain loops (two thirds of the
// targets; the alphas are plain fields).
void CountPoseWrites(benchmark::State& state, uint64_t before) {
    state.counters["pose_writes"] = double(Transform::poseWrites() - before) / double(state.iterations());
}

void BM_TweenStep(benchmark::State& state) {
    World world(Settings());
    Targets targets;
    MakeTweens(targets);
    TweenManager& manager = TweenManager::Get();
    manager.Step(kFrame);  // every tween started
    const long before = Bench::Allocations();
    const uint64_t poses = Transform::poseWrites();
    for (auto _ : state) manager.Step(kFrame);
    Bench::CountAllocations(state, before);
    CountPoseWrites(state, poses);
    benchmark::DoNotOptimize(targets.transforms.front()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}

template <class Writes>
void BM_PlainEasedLoop(benchmark::State& state) {
    World world(Settings());
    Targets targets;
    std::vector<PlainItem> items = PlainItems(targets);
    Writes writes(targets);
    const long before = Bench::Allocations();
    const uint64_t poses = Transform::poseWrites();
    for (auto _ : state) PlainRound(items, writes);
    Bench::CountAllocations(state, before);
    CountPoseWrites(state, poses);
    benchmark::DoNotOptimize(targets.transforms.front()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// The step and both plain loops over the same 5,000 targets in alternating rounds of 16 frames,
// so a loaded machine slows all three alike: the time per frame of each, and the ratios.
void BM_StepPaired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World world(Settings());
    Targets targets;
    MakeTweens(targets);
    TweenManager& manager = TweenManager::Get();
    manager.Step(kFrame);
    std::vector<PlainItem> rawItems = PlainItems(targets), handleItems = rawItems;
    RawWrites raw(targets);
    HandleWrites handles(targets);
    constexpr int kRound = 16;
    double ours = 0, plainRaw = 0, plainHandles = 0;
    auto timed = [](auto&& work) {
        const auto start = Clock::now();
        for (int i = 0; i < kRound; ++i) work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        ours += timed([&] { manager.Step(kFrame); });
        plainRaw += timed([&] { PlainRound(rawItems, raw); });
        plainHandles += timed([&] { PlainRound(handleItems, handles); });
    }
    const double frames = double(state.iterations()) * kRound;
    state.counters["ours_us"] = ours / frames * 1e6;
    state.counters["raw_us"] = plainRaw / frames * 1e6;
    state.counters["handles_us"] = plainHandles / frames * 1e6;
    state.counters["x_raw"] = ours / plainRaw;
    state.counters["x_handles"] = ours / plainHandles;
    benchmark::DoNotOptimize(targets.transforms.front()->localPosition());
}

// Kill by id and by target: a few kills per iteration, each of an id (or target) held by
// `matches` of the 10,000 tweens, timed alone; the tweens are made again between iterations,
// untimed. An iteration kills at most 1,000 tweens (8 kills of up to 100, one of 1,000), so the
// matches stay a tenth of the population. The baseline scans 10,000 records once per kill for the
// same matches. Time per kill; items are the tweens killed.
constexpr int kPopulation = 10000;

int KillsPerIteration(int matches) { return std::clamp(1000 / matches, 1, 8); }

template <class Kill, class Remake>
void TimedKills(benchmark::State& state, int matches, Kill kill, Remake remake) {
    using Clock = std::chrono::steady_clock;
    const int kills = KillsPerIteration(matches);
    for (auto _ : state) {
        const auto start = Clock::now();
        int killed = 0;
        for (int g = 0; g < kills; ++g) killed += kill(g);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kills);
        if (killed != kills * matches) state.SkipWithError("wrong number killed");
        remake();
    }
    state.SetItemsProcessed(state.iterations() * matches);
}

void BM_KillById(benchmark::State& state) {
    World world(Settings());
    const int matches = int(state.range(0));
    float sink = 0;
    auto make = [&](double id) {
        Tween::To([&] { return sink; }, [&](float v) { sink = v; }, 1, 1).SetId(id).Pause();
    };
    const int kills = KillsPerIteration(matches);
    auto remake = [&] {
        for (int g = 0; g < kills; ++g)
            for (int i = 0; i < matches; ++i) make(double(g));
        TweenManager::Get().Step(0);  // frees the killed slots
    };
    for (int i = 0; i < kPopulation - kills * matches; ++i) make(double(kills + i % 1000));
    remake();
    TweenManager& manager = TweenManager::Get();
    TimedKills(
        state, matches, [&](int g) { return manager.KillById(double(g)); }, remake);
}

void BM_KillByTarget(benchmark::State& state) {
    World world(Settings());
    const int matches = int(state.range(0));
    float sink = 0;
    std::vector<GameObject*> shared;
    const int kills = KillsPerIteration(matches);
    for (int g = 0; g < kills; ++g) shared.push_back(GameObject::Create("target"));
    auto make = [&](GameObject* target) {
        Tween::To([&] { return sink; }, [&](float v) { sink = v; }, 1, 1).SetTarget(target).Pause();
    };
    auto remake = [&] {
        for (GameObject* target : shared)
            for (int i = 0; i < matches; ++i) make(target);
        TweenManager::Get().Step(0);
    };
    for (int i = 0; i < kPopulation - kills * matches; ++i) make(GameObject::Create("other"));
    remake();
    TweenManager& manager = TweenManager::Get();
    TimedKills(
        state, matches,
        [&](int g) {
            return manager.KillByTarget(TweenTarget{IdOf(shared[size_t(g)]), {}});
        },
        remake);
}

// The baseline: a scan of 10,000 records for the same matches, marking them dead.
void BM_LinearScanKill(benchmark::State& state) {
    const int matches = int(state.range(0));
    struct Record {
        double id;
        bool alive;
    };
    std::vector<Record> records;
    const int kills = KillsPerIteration(matches);
    for (int i = 0; i < kPopulation - kills * matches; ++i)
        records.push_back({double(kills + i % 1000), true});
    for (int g = 0; g < kills; ++g)
        for (int i = 0; i < matches; ++i) records.push_back({double(g), true});
    TimedKills(
        state, matches,
        [&](int g) {
            int killed = 0;
            for (Record& r : records) {
                if (r.alive && r.id == double(g)) {
                    r.alive = false;
                    ++killed;
                }
            }
            return killed;
        },
        [&] {
            for (Record& r : records) r.alive = true;
        });
}

}  // namespace

BENCHMARK(BM_TweenStep);
BENCHMARK(BM_PlainEasedLoop<RawWrites>);
BENCHMARK(BM_PlainEasedLoop<HandleWrites>);
BENCHMARK(BM_StepPaired);
// The kill rows run a fixed count: each iteration's untimed re-making far outlasts its kills.
BENCHMARK(BM_KillById)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_KillByTarget)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_LinearScanKill)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

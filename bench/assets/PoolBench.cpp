// Taking a pooled object and giving it back, over 1,000 names, beside the same stack work on a
// plain map of vectors in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/SingletonState.h"

namespace {

// Each benchmark fills its stacks or pool before timing, so the timed part takes objects that
// already exist. The first two cycle through the names, one take and one return per iteration. The
// third measures whole batches of takes and pauses the clock to refill the pool between them.
constexpr int kNames = 1000;

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) names.push_back(std::string("item_").append(std::to_string(i)));
    return names;
}

void BM_PlainStacks(benchmark::State& state) {
    Engine::TestWorld world;
    const auto names = Names();
    std::unordered_map<std::string, std::vector<Engine::GameObject*>> stacks;
    for (const auto& n : names)
        for (int k = 0; k < 2; ++k) stacks[n].push_back(Engine::GameObject::Create(n));
    size_t i = 0;
    for (auto _ : state) {
        // Two objects were stacked per name, so back() always has one to read, and the push reuses
        // the slot just popped without growing the vector.
        auto& s = stacks[names[i]];
        Engine::GameObject* go = s.back();
        s.pop_back();
        benchmark::DoNotOptimize(go);
        s.push_back(go);
        i = (i + 1) % kNames;
    }
}

void BM_PoolTakeAndReturn(benchmark::State& state) {
    Corvane::SingletonState::ResetAll();
    Engine::TestWorld world;
    const auto names = Names();
    Corvane::PoolBase& pool = *Corvane::GamePoolManager::Instance()->ObjPool();
    for (const auto& n : names)
        for (int k = 0; k < 2; ++k) pool.RetrunToCache(Engine::GameObject::Create(n), "", false);
    size_t i = 0;
    for (auto _ : state) {
        Engine::GameObject* go = pool.GetToCache(names[i], true);
        benchmark::DoNotOptimize(go);
        pool.RetrunToCache(go, "", false);
        i = (i + 1) % kNames;
    }
}

// The take alone: each name holds enough idle objects for the run; the returns happen outside
// the timing.
void BM_PoolTake(benchmark::State& state) {
    Corvane::SingletonState::ResetAll();
    Engine::TestWorld world;
    const auto names = Names();
    Corvane::PoolBase& pool = *Corvane::GamePoolManager::Instance()->ObjPool();
    std::vector<Engine::GameObject*> taken;
    // Room for one batch of 4,000 takes; clear() keeps the capacity, so push_back does not
    // reallocate under the clock.
    taken.reserve(kNames * 4);
    for (auto _ : state) {
        state.PauseTiming();
        // The last batch goes back before the top-up below, which then creates objects only for
        // names still short of four.
        for (auto* go : taken) pool.RetrunToCache(go, "", false);
        taken.clear();
        // Find may give null for a name, so that is tested before CacheCount is read.
        for (const auto& n : names)
            while (pool.Find(n) == nullptr || pool.Find(n)->CacheCount() < 4)
                pool.RetrunToCache(Engine::GameObject::Create(n), "", false);
        state.ResumeTiming();
        // Names form the inner loop, so successive takes ask for different names, and four rounds
        // use up the four objects stocked for each.
        for (int round = 0; round < 4; ++round)
            for (const auto& n : names) taken.push_back(pool.GetToCache(n, true));
    }
    state.SetItemsProcessed(state.iterations() * kNames * 4);
}

}  // namespace

BENCHMARK(BM_PlainStacks);
BENCHMARK(BM_PoolTakeAndReturn);
BENCHMARK(BM_PoolTake);

// The client program in-process in its demo mode (content/demo/client.settings: its own loopback
// servers, the login screen over the SDK simulator, the hot update), on the packed demo content:
//   BM_HomeFrame       one engine frame at "Home" with the idle battle and its views running (the
//                      run stops at the step "home" and the demo is held there: its step to the
//                      stage battle is replaced by nothing);
//   BM_BareWorldFrame  one frame of a bare world holding as many objects and behaviours as the
//                      client's world at the end of its timed frames (the repetition of the
//                      median object count), in the same tree, activity and enabled states,
//                      each behaviour overriding the same frame hooks with a call counter;
//   BM_DemoRun         the whole demo run's wall time: from the program's start to the step
//                      "demo complete", where the program's run control stops it (frames
//                      unpaced, as under --frames), as a first start or a later one.
// The engine log, the program's lines and the scripts' prints go to /dev/null, as a run writes
// them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <luajit-2.1/lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ClientProgram.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/lua/LuaState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The idle battle fights for some 800 frames after its monsters have come (then the field stands
// still with the heroes fallen): the timed frames lie inside that stretch.
constexpr int kHomeFrames = 500;       // timed frames of one repetition
constexpr int kSettleFrames = 30;      // frames after the idle monsters' spawn before timing
constexpr int kStepLimit = 30000;      // frames a demo step may take before the run is refused
// Frames the program may take to its step: login and downloads go over loopback HTTP while
// frames run unpaced, so a step may lie many frames on.
constexpr int64_t kRunFrames = 5000000;

// Standard output (the scripts' prints) goes to /dev/null while it lives.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// Roots of that name (the battle's roles are roots: "role_hero", "role_monster").
size_t RootsNamed(const Engine::World& world, std::string_view name) {
    size_t n = 0;
    for (const Engine::GameObject* root : world.rootObjects()) n += root->name() == name;
    return n;
}

// The demo mode's settings (content/demo/client.settings): the program's own loopback servers,
// the login screen over the SDK simulator with the consent passed, the hot update from the demo
// HTTP server. One data folder for the process; the engine log goes to /dev/null.
struct Demo {
    fs::path folder;
    std::FILE* sink = nullptr;
    Demo() {
        folder = fs::temp_directory_path() / ("corvane_demo_bench_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        sink = std::fopen("/dev/null", "w");
        Engine::Log::SetSink([this](Engine::LogLevel, std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), sink);
            std::fputc('\n', sink);
        });
    }
    ~Demo() {
        Engine::Log::SetSink({});
        std::fclose(sink);
        fs::remove_all(folder);
    }
    // An empty data folder: the next run is a first start (consent panel, full download).
    void Clear() const {
        fs::remove_all(folder / "data");
        fs::create_directories(folder / "data");
    }
    // The demo mode's settings, run (frames unpaced) until the progress step `until`.
    ClientSettings Settings(const std::string& until) const {
        ClientSettings s;
        std::string error;
        if (!ReadSettingsFile(CORVANE_DEMO_SETTINGS, s, error)) std::fprintf(stderr, "bench_client_demo: %s\n", error.c_str());
        s.dataFolder = (folder / "data").string();
        s.packageFolder = CORVANE_DEMO_PACKAGE;
        s.frames = kRunFrames;
        s.untilStep = until;
        return s;
    }
};

Demo& TheDemo() {
    static Demo demo;
    return demo;
}

// A chunk's first value as text, run in the live scripts' state.
std::string Lua(const std::string& chunk) {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (!host || !host->State()) return "<no Lua state>";
    auto r = host->State()->DoString(chunk);
    if (!r.Ok() || r.values.empty()) return "<" + r.error + ">";
    return std::string(r.values[0].AsString());
}

// Whether the scripts have reported `step` since line `from` of Reported (advanced past what
// was looked at): 1 reported, -1 the demo failed, 0 not yet. A few stack reads, no chunk.
int Reported(const std::string& step, size_t& from) {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (!host || !host->State()) return -1;
    lua_State* L = host->State()->L();
    int found = 0;
    lua_getglobal(L, "Reported");
    if (lua_istable(L, -1)) {
        for (const size_t n = lua_objlen(L, -1); found == 0 && from < n; ++from) {
            lua_rawgeti(L, -1, int(from + 1));
            size_t length = 0;
            const char* line = lua_tolstring(L, -1, &length);
            const std::string_view text = line ? std::string_view(line, length) : std::string_view();
            if (text.size() > step.size() && text.compare(0, step.size(), step) == 0 && text[step.size()] == ':')
                found = 1;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    if (found == 0) {
        lua_getglobal(L, "XGame");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "demoError");
            if (!lua_isnil(L, -1)) found = -1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return found;
}

// Frames until the scripts have reported `step`; false when the demo failed or it did not come.
bool TickUntilReported(const std::string& step) {
    size_t from = 0;
    for (int i = 0; i < kStepLimit; ++i) {
        if (const int seen = Reported(step, from); seen != 0) return seen > 0;
        Engine::World::Current()->Tick(kFrame);
    }
    return false;
}

// ---- the tree of a world, as counts a bare world repeats ----

constexpr uint8_t kFixed = 1, kUpdate = 2, kLate = 4, kGui = 8;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
struct Probe final : Engine::MonoBehaviour {};
// The frame hooks a behaviour's type overrides (the world skips the others without a call).
uint8_t HooksOf(Engine::MonoBehaviour* b) {
    static Probe probe;
    using Fn = void (*)(Engine::MonoBehaviour*);
    auto differs = [&](void (Engine::MonoBehaviour::*hook)()) {
        return reinterpret_cast<Fn>(b->*hook) != reinterpret_cast<Fn>(static_cast<Engine::MonoBehaviour&>(probe).*hook);
    };
    return uint8_t((differs(&Engine::MonoBehaviour::FixedUpdate) ? kFixed : 0) |
                   (differs(&Engine::MonoBehaviour::Update) ? kUpdate : 0) |
                   (differs(&Engine::MonoBehaviour::LateUpdate) ? kLate : 0) |
                   (differs(&Engine::MonoBehaviour::OnGUI) ? kGui : 0));
}
#pragma GCC diagnostic pop
#else
uint8_t HooksOf(Engine::MonoBehaviour*) { return kFixed | kUpdate | kLate | kGui; }
#endif

struct Node {
    int parent = -1;  // index of the parent node, -1 for a root
    bool active = true;
    struct Behaviour {
        uint8_t hooks;
        bool enabled;
    };
    std::vector<Behaviour> behaviours;
};
using Tree = std::vector<Node>;  // parents before children

void Collect(const Engine::GameObject* object, int parent, Tree& tree) {
    Node node;
    node.parent = parent;
    node.active = object->activeSelf();
    for (size_t i = 0; i < object->componentCount(); ++i)
        if (auto* b = dynamic_cast<Engine::MonoBehaviour*>(object->GetComponentAt(i)))
            node.behaviours.push_back({HooksOf(b), b->enabled()});
    tree.push_back(std::move(node));
    const int self = int(tree.size()) - 1;
    Engine::Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), self, tree);
}

Tree TreeOf(const Engine::World& world) {
    Tree tree;
    for (const Engine::GameObject* root : world.rootObjects()) Collect(root, -1, tree);
    return tree;
}

size_t BehaviourCount(const Tree& tree) {
    size_t n = 0;
    for (const Node& node : tree) n += node.behaviours.size();
    return n;
}

// The behaviours of the bare world: each hook it overrides only counts its calls.
struct Counted : Engine::MonoBehaviour {
    static inline uint64_t calls = 0;
};
template <class B, bool On>
struct WithFixed : B {};
template <class B>
struct WithFixed<B, true> : B {
    void FixedUpdate() override { ++Counted::calls; }
};
template <class B, bool On>
struct WithUpdate : B {};
template <class B>
struct WithUpdate<B, true> : B {
    void Update() override { ++Counted::calls; }
};
template <class B, bool On>
struct WithLate : B {};
template <class B>
struct WithLate<B, true> : B {
    void LateUpdate() override { ++Counted::calls; }
};
template <class B, bool On>
struct WithGui : B {};
template <class B>
struct WithGui<B, true> : B {
    void OnGUI() override { ++Counted::calls; }
};
template <uint8_t M>
using Idle = WithGui<WithLate<WithUpdate<WithFixed<Counted, (M & kFixed) != 0>, (M & kUpdate) != 0>, (M & kLate) != 0>,
                     (M & kGui) != 0>;

template <uint8_t M>
Engine::MonoBehaviour* AddIdle(Engine::GameObject* object, uint8_t hooks) {
    if constexpr (M < 16) {
        if (hooks == M) return object->AddComponent<Idle<M>>();
        return AddIdle<M + 1>(object, hooks);
    } else {
        return nullptr;
    }
}

// Builds `tree` in the current world: objects made active, then their activity set children
// first, so each behaviour wakes as it would in a tree of that shape.
void Build(const Tree& tree) {
    std::vector<Engine::GameObject*> made;
    made.reserve(tree.size());
    for (const Node& node : tree) {
        Engine::GameObject* object =
            Engine::GameObject::Create("object", node.parent < 0 ? nullptr : made[size_t(node.parent)]->transform());
        for (const Node::Behaviour& b : node.behaviours) AddIdle<0>(object, b.hooks)->SetEnabled(b.enabled);
        made.push_back(object);
    }
    for (size_t i = made.size(); i-- > 0;) made[i]->SetActive(tree[i].active);
}

// The client's tree at the end of each repetition's timed frames; the bare world repeats the one
// of the median object count.
std::vector<Tree> homeTrees;

const Tree* MedianTree() {
    if (homeTrees.empty()) return nullptr;
    std::vector<const Tree*> bySize;
    for (const Tree& tree : homeTrees) bySize.push_back(&tree);
    std::sort(bySize.begin(), bySize.end(), [](const Tree* a, const Tree* b) { return a->size() < b->size(); });
    return bySize[bySize.size() / 2];
}

void BM_HomeFrame(benchmark::State& state) {
    Demo& demo = TheDemo();
    ClientProgram program(demo.Settings("home"), demo.sink);
    std::string error;
    size_t objectsBefore = 0, objectsAfter = 0, behaviours = 0;
    size_t heroes = 0, monsters = 0, heroesBefore = 0, monstersBefore = 0;
    program.SetBeforeExit([&] {
        // Held at "Home": the idle battle goes on, the stage battle never comes.
        if (Lua("return type(XGame.demo and XGame.demo.EnterStage)") != "function") {
            error = "the demo has no step to the stage battle (XGame.demo.EnterStage) to hold";
            return;
        }
        Lua("XGame.demo.EnterStage = function() end");
        if (!TickUntilReported("idle monsters spawned")) {
            error = "the idle battle's monsters did not come: " + Lua("return tostring(XGame.demoError)");
            return;
        }
        Engine::World& world = *Engine::World::Current();
        for (int i = 0; i < kSettleFrames; ++i) world.Tick(kFrame);
        objectsBefore = world.objectCount();
        heroesBefore = RootsNamed(world, "role_hero");
        monstersBefore = RootsNamed(world, "role_monster");
        for (auto _ : state) world.Tick(kFrame);
        objectsAfter = world.objectCount();
        size_t from = 0;
        if (const int left = Reported("stage entered", from); left > 0)
            error = "the demo left \"Home\" during the timed frames";
        else if (left < 0)
            error = "the demo failed at \"Home\": " + Lua("return tostring(XGame.demoError)");
        // The field fills with effects and bullets as it fights: the tree at the end is the
        // largest of the stretch.
        homeTrees.push_back(TreeOf(world));
        behaviours = BehaviourCount(homeTrees.back());
        heroes = RootsNamed(world, "role_hero");
        monsters = RootsNamed(world, "role_monster");
    });
    RunResult run;
    {
        QuietStdout quiet;
        run = program.Run();
    }
    if (error.empty() && run.exitCode != 0) error = "the client stopped: " + run.message;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["objects"] = double(objectsBefore);
    state.counters["objects_after"] = double(objectsAfter);
    state.counters["behaviours_after"] = double(behaviours);
    state.counters["heroes"] = double(heroesBefore);
    state.counters["monsters"] = double(monstersBefore);
    state.counters["heroes_after"] = double(heroes);
    state.counters["monsters_after"] = double(monsters);
    state.SetItemsProcessed(state.iterations());
}

void BM_BareWorldFrame(benchmark::State& state) {
    const Tree* tree = MedianTree();
    if (!tree) {
        state.SkipWithError("no client tree: BM_HomeFrame did not run");
        return;
    }
    Engine::World world;
    Build(*tree);
    for (int i = 0; i < kSettleFrames; ++i) world.Tick(kFrame);
    Counted::calls = 0;
    for (auto _ : state) world.Tick(kFrame);
    benchmark::DoNotOptimize(Counted::calls);
    state.counters["objects"] = double(world.objectCount());
    state.counters["behaviours"] = double(BehaviourCount(TreeOf(world)));
    state.counters["hook_calls_per_frame"] = double(Counted::calls) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

// Argument 1: every run a first start (an empty data folder: consent panel, full download);
// 0: every run a later start (the folder of the run before: no consent panel, no download).
void BM_DemoRun(benchmark::State& state) {
    Demo& demo = TheDemo();
    const bool firstStart = state.range(0) != 0;
    if (!firstStart) {
        // The folder a finished run leaves.
        demo.Clear();
        QuietStdout quiet;
        const RunResult run = ClientProgram(demo.Settings("demo complete"), demo.sink).Run();
        if (run.exitCode != 0) {
            state.SkipWithError(("the client stopped: " + run.message).c_str());
            return;
        }
    }
    int64_t frames = 0;
    for (auto _ : state) {
        if (firstStart) demo.Clear();
        std::optional<QuietStdout> quiet;
        quiet.emplace();
        const auto start = std::chrono::steady_clock::now();
        ClientProgram program(demo.Settings("demo complete"), demo.sink);
        std::chrono::steady_clock::time_point end;
        // The program's run control stops at the marker; its quit and the launch log's last
        // posts after it are not the run's.
        program.SetBeforeExit([&] { end = std::chrono::steady_clock::now(); });
        const RunResult run = program.Run();
        quiet.reset();
        if (run.exitCode != 0) {
            state.SkipWithError(("the client stopped: " + run.message).c_str());
            return;
        }
        frames = run.frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["frames"] = double(frames);
}

}  // namespace

BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kHomeFrames)->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareWorldFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kHomeFrames)->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DemoRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true);

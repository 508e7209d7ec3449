/*
 * Builds battles from recording doubles, steps them with TimerMgr::Update and compares the order
 * of the lines they leave in one shared trace. The factory's doubles, the result callback and the
 * battle-over listener write to that trace, so tests clear it before the part they measure. The
 * first group follows a single battle through construction, a frame, its result and disposal; the
 * TimerMgrPassTest group follows several battles through one pass. Registered battles and event
 * handlers are static state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>

#include "battle/BattleDoubles.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

using Doubles::Trace;
using Doubles::TraceBattleCtrl;
using Doubles::TraceFactory;
using Doubles::TraceRole;

// A zero delay falls due in the next firing pass, whether or not the frame's advance pass has
// already run.
const LFloat kNow(true, 0);

// The battle-over listener of the shown-battle test: the bus takes plain functions.
Doubles::Trace* g_busTrace = nullptr;
// Holds the last result raised by the event; SetUp clears it so that no earlier test's result can
// satisfy a check.
BattleResult g_raised;
// The pointer form of any_cast yields null for a payload of another type, which then leaves
// g_raised as it was instead of throwing.
void OnBattleOver(const std::any& payload) {
    if (g_busTrace) g_busTrace->push_back("event 55");
    if (const auto* r = std::any_cast<BattleResult>(&payload)) g_raised = *r;
}
// Kept as one object so that TearDown unregisters the same handler SetUp registered.
const auto kBattleOver = EventManager::Handler::Bind<&OnBattleOver>();

class GameCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        TimerMgr::Clear();
        g_busTrace = &trace;
        g_raised.clear();
        EventManager::Regist(B_EventType::BATTLE_OVER, kBattleOver);
    }
    // The listener must let go of `trace` here, since the fixture that owns it is destroyed right
    // after.
    void TearDown() override {
        EventManager::UnRegist(B_EventType::BATTLE_OVER, kBattleOver);
        g_busTrace = nullptr;
        TimerMgr::Clear();
    }

    // Builds a headless battle unless `play` is true. The callback records its place in the trace
    // and keeps the result. After each call factory.battle and factory.roles refer to the battle
    // built last.
    std::shared_ptr<GameCtrl> Build(bool play = false) {
        return GameCtrl::Create(
            info, [this](const BattleResult& r) { trace.push_back("callback"), results.push_back(r); }, play,
            factory);
    }

    // Declared before the factory, which holds its address, and so destroyed after it.
    Trace trace;
    TraceFactory factory{&trace};
    std::shared_ptr<BattleDataInfo> info = std::make_shared<BattleDataInfo>();
    std::vector<BattleResult> results;
};

TEST_F(GameCtrlTest, ConstructionOrderAndTheOrderOfOneFrame) {
    auto game = Build();
    EXPECT_EQ(trace, (Trace{"new roles", "new battle", "new simulate", "enter"}));
    EXPECT_EQ(TimerMgr::Count(), 1u);

    auto a = std::make_shared<TraceRole>("A", &trace);
    auto b = std::make_shared<TraceRole>("B", &trace);
    factory.roles->roles = {a, b};
    // Schedules in frame 1 only, so the second frame below has no timer calls of its own.
    factory.battle->onUpdate = [&](int frame) {
        if (frame != 1) return;
        // Scheduled during the battle's step, before any advance pass: all due this frame.
        game->Timer->DelayCall(kNow, [&] { trace.push_back("battle timer fired"); });
        a->timer.DelayCall(kNow, [&] { trace.push_back("A fired"); });
        b->timer.DelayCall(kNow, [&] { trace.push_back("B fired"); });
    };
    game->RegistLoop([&] { trace.push_back("loop1"); });
    const int32_t second = game->RegistLoop([&] { trace.push_back("loop2"); });
    trace.clear();

    TimerMgr::Update();
    // Role timers fire inside each role's late step, so "A fired" comes before "B.late". Loops run
    // newest first, and the battle's own timer fires last, after them.
    EXPECT_EQ(trace, (Trace{"battle.update", "simulate.update", "roles.update", "A.step", "B.step",
                            "battle.late", "simulate.late", "roles.late", "A.late", "A fired", "B.late",
                            "B fired", "loop2", "loop1", "battle timer fired"}));

    game->UnRegistLoop(second);
    trace.clear();
    TimerMgr::Update();
    // With loop2 gone and no battle timer pending, loop1 is the last thing the frame does.
    EXPECT_EQ(trace.back(), "loop1");
}

TEST_F(GameCtrlTest, FirstCompletionCheckFiresInTheTwentiethFrameExceptInTheIdleBattle) {
    auto game = Build();
    for (int i = 0; i < 25; ++i) TimerMgr::Update();
    EXPECT_EQ(factory.battle->checks, (std::vector<int>{20}));

    // Takes the first battle out of the pass, so the next 25 frames step only the idle one.
    // `configure` must be set before Build, as it shapes the battle while it is created.
    TimerMgr::Clear();
    factory.configure = [](TraceBattleCtrl& b) { b.type = 1000; };
    auto idle = Build();
    for (int i = 0; i < 25; ++i) TimerMgr::Update();
    EXPECT_TRUE(factory.battle->checks.empty());
}

TEST_F(GameCtrlTest, HeadlessResultDisposesTheBattleInTheSameFramesFiringPass) {
    // The result comes during the third frame's step, before that frame's firing pass, so the
    // disposal still fits into the same frame: three updates leave nothing registered.
    factory.configure = [](TraceBattleCtrl& b) {
        b.endAfter = 3;
        b.result = {true, false};
    };
    auto game = Build();
    for (int i = 0; i < 3; ++i) TimerMgr::Update();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (BattleResult{true, false}));
    EXPECT_EQ(TimerMgr::Count(), 0u);
    // The test's own pointer keeps the game object alive, so its emptied members can be read after
    // disposal.
    EXPECT_EQ(game->Timer, nullptr);
    EXPECT_EQ(game->BattleCtrl, nullptr);
    EXPECT_EQ(factory.roles->disposed, 1);
    for (const auto& line : trace) EXPECT_NE(line, "event 55");  // no battle-over event

    game->Dispose();  // a second call does nothing
    EXPECT_EQ(factory.roles->disposed, 1);
    EXPECT_EQ(factory.battle->disposed, 1);
}

TEST_F(GameCtrlTest, DisposalStopsSteppingFirstThenDisposesTheControllersInOrder) {
    auto game = Build();
    trace.clear();
    game->Dispose();
    // The "registered=0" shows that the battle had left TimerMgr before the first controller was
    // disposed.
    EXPECT_EQ(trace, (Trace{"roles.dispose registered=0", "battle.dispose", "simulate.dispose"}));
    EXPECT_EQ(game->RoleCtrl, nullptr);
    EXPECT_EQ(game->SimulateCtrl, nullptr);
}

TEST_F(GameCtrlTest, ResultReachedInsideTheTimersFiringPassDisposesInTheNextFrame) {
    auto game = Build();
    // Here the result is sent while frame 2's firing pass is already running. The callback comes
    // at once, but a call scheduled during a pass waits for the next one, so the battle steps a
    // third time before it goes.
    factory.battle->onUpdate = [&](int frame) {
        if (frame == 2) game->Timer->DelayCall(kNow, [&] { game->SendResult({true}); });
    };
    TimerMgr::Update();
    TimerMgr::Update();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(TimerMgr::Count(), 1u);
    TimerMgr::Update();
    EXPECT_EQ(factory.battle->frames, 3);
    EXPECT_EQ(TimerMgr::Count(), 0u);
}

TEST_F(GameCtrlTest, ShownBattleRaisesBattleOverAfterTheCallbackAndKeepsStepping) {
    factory.configure = [](TraceBattleCtrl& b) { b.endAfter = 1; };
    auto game = Build(true);
    trace.clear();
    TimerMgr::Update();
    std::vector<std::string> order;
    // Other lines of the frame are left out; only the order of callback and event matters here.
    for (const auto& line : trace)
        if (line == "callback" || line == "event 55") order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event 55"}));
    EXPECT_EQ(g_raised, (BattleResult{true}));
    // A shown battle is not disposed by its result: it steps again and stays registered.
    TimerMgr::Update();
    EXPECT_EQ(factory.battle->frames, 2);
    EXPECT_EQ(TimerMgr::Count(), 1u);
}

TEST_F(GameCtrlTest, BattleDisposedDuringItsOwnStepFinishesTheFrameHarmlessly) {
    auto game = Build();
    // Disposes the battle from inside its first controller call. Nothing of the frame may follow:
    // no simulate, role or late step appears in the trace after the dispose lines.
    factory.battle->onUpdate = [&](int) { game->Dispose(); };
    trace.clear();
    TimerMgr::Update();
    EXPECT_EQ(trace,
              (Trace{"battle.update", "roles.dispose registered=0", "battle.dispose", "simulate.dispose"}));
    TimerMgr::Update();
    EXPECT_EQ(factory.battle->frames, 1);
}

TEST_F(GameCtrlTest, OwnerLettingTheBattleGoDuringItsStepIsSafe) {
    factory.configure = [](TraceBattleCtrl& b) { b.endAfter = 1; };
    // Declared before Create so that the callback can capture it by reference and drop the test's
    // only pointer while the battle is still inside its step.
    std::shared_ptr<GameCtrl> game;
    game = GameCtrl::Create(
        info, [&](const BattleResult&) { game.reset(); }, false, factory);
    TimerMgr::Update();  // the step keeps the battle alive until it returns
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(TimerMgr::Count(), 0u);
}

// Three battles registered A, B, C; labels record which battle stepped.
class TimerMgrPassTest : public GameCtrlTest {
protected:
    // The label is captured by value because the parameter ends with this call. Actions are looked
    // up at each step, so a test can set or change one after building the battle.
    std::shared_ptr<GameCtrl> Labelled(const std::string& label) {
        auto game = Build();
        factory.battle->onUpdate = [this, label](int) {
            trace.push_back(label);
            if (auto it = actions.find(label); it != actions.end()) it->second();
        };
        return game;
    }
    // Picks out labels by their length of one character, so labels must stay that short. It also
    // empties the trace, so the next call reports only later steps.
    std::vector<std::string> Stepped() {
        std::vector<std::string> out;
        for (const auto& line : trace)
            if (line.size() == 1) out.push_back(line);
        trace.clear();
        return out;
    }
    std::map<std::string, std::function<void()>> actions;
};

TEST_F(TimerMgrPassTest, LastRegisteredStepsFirst) {
    auto a = Labelled("A");
    auto b = Labelled("B");
    trace.clear();
    TimerMgr::Update();
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(TimerMgrPassTest, EachBattleFiresItsTimerBeforeTheNextBattleSteps) {
    auto a = Labelled("A");
    auto b = Labelled("B");
    // Both calls are scheduled before the frame, so only the pass decides their order: B, the
    // newer battle, finishes its whole frame, timer included, before A begins.
    a->Timer->DelayCall(kNow, [&] { trace.push_back("A timer"); });
    b->Timer->DelayCall(kNow, [&] { trace.push_back("B timer"); });
    trace.clear();
    TimerMgr::Update();
    Trace order;
    for (const auto& line : trace)
        if (line.size() == 1 || line.find("timer") != std::string::npos) order.push_back(line);
    EXPECT_EQ(order, (Trace{"B", "B timer", "A", "A timer"}));
}

TEST_F(TimerMgrPassTest, ABattleDisposingOthersDuringItsStepNeverStepsOneTwice) {
    auto a = Labelled("A");
    auto b = Labelled("B");
    auto c = Labelled("C");
    // C steps first, at index 2 of A, B, C. Removing A moves C down to index 1, the very place a
    // downward pass visits next, yet C must not step again and B must still get its turn.
    actions["C"] = [&] { a->Dispose(); };
    trace.clear();
    TimerMgr::Update();
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"C", "B"}));

    auto d = Labelled("D");
    actions["D"] = [&] {
        b->Dispose();
        c->Dispose();
    };
    // The entry stays in the map with an empty function, which would throw if called; D disposes C
    // before its turn, so it is not reached.
    actions["C"] = nullptr;
    trace.clear();
    TimerMgr::Update();  // the list shrinks by two below the pass's index
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"D"}));
    EXPECT_EQ(TimerMgr::Count(), 1u);
}

TEST_F(TimerMgrPassTest, BattleBuiltDuringThePassWaitsForTheNextFrame) {
    auto a = Labelled("A");
    std::shared_ptr<GameCtrl> late;
    // Builds N once, from inside A's step. N joins the list during the pass but first steps in the
    // next frame, where it leads as the newest.
    actions["A"] = [&] {
        if (!late) late = Labelled("N");
    };
    trace.clear();
    TimerMgr::Update();
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"A"}));
    TimerMgr::Update();
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"N", "A"}));
}

}  // namespace
}  // namespace Corvane

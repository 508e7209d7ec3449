/*
 * Covers two sides of BattleMgr: the constants it derives from discrete-data rows, and the
 * headless battles it steps on a thread of its own. The constants tests pass Initialise a fake
 * table or parsed JSON and compare the static results. The run tests start a battle with Do, wait
 * for the thread, then read the result, the log and the doubles. During a run the shared TimerMgr
 * belongs to that thread, so the tests also check what others are refused meanwhile and that the
 * claim is given back. Constants and timers are static and outlive a test, so the tests set or
 * clear the ones they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "battle/BattleDataInfo.h"
#include "battle/BattleDoubles.h"
#include "battle/BattleError.h"
#include "battle/BattleMgr.h"
#include "battle/TimerMgr.h"
#include "framework/config/DiscreteDataConfigMap.h"

namespace Corvane {
namespace {

using Rows = std::vector<std::vector<int32_t>>;

// Serves rows from a map that tests may edit freely. An unknown id gives null, and a known one a
// copy, so later edits don't reach rows already handed out.
class FakeDiscreteData : public IDiscreteData {
public:
    std::map<int32_t, Rows> rows;
    std::shared_ptr<const Rows> GetConfig(int32_t id) const override {
        auto it = rows.find(id);
        return it == rows.end() ? nullptr : std::make_shared<const Rows>(it->second);
    }
};

// A valid table whose values bring out the rules: a second stay-ratio array that must be ignored,
// a slow ratio that doesn't divide evenly by ten, limits on both sides of the unbounded mark, and
// a limit array with a surplus third value.
FakeDiscreteData CompleteTable() {
    FakeDiscreteData data;
    data.rows[BattleMgr::CommonSkillId] = {{101, 102}};
    data.rows[BattleMgr::AtkHeroSkillId] = {{201}};
    data.rows[BattleMgr::LvRatioId] = {{300, 5000}};
    data.rows[BattleMgr::StayRatioId] = {{10, 2000}, {99}};
    data.rows[BattleMgr::SlowRatioId] = {{5009}};
    data.rows[BattleMgr::RefreshCheckEffectiveId] = {{0, 1, 0}};
    data.rows[BattleMgr::DeadRisingPushIntervalId] = {{30, 20, 10}};
    data.rows[BattleMgr::EffectLevelId] = {{0, 2, 1, 2}};
    // One pair for each attribute index from 0 to 31. The filler 99998 is the largest value that
    // still counts as a real limit.
    Rows limits(32, std::vector<int32_t>{0, 99998});
    limits[0] = {-100000, 100000};
    limits[1] = {-99998, 99998};
    limits[2] = {-99999, 99999};
    limits[31] = {5, 7, 9};
    data.rows[BattleMgr::AttrLimitId] = limits;
    return data;
}

TEST(BattleMgrConstants, DerivedFromTheDiscreteDataRows) {
    BattleMgr::Initialise(CompleteTable());
    EXPECT_EQ(BattleMgr::CommonSkill, (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(BattleMgr::AtkHeroSkill, (std::vector<int32_t>{201}));
    EXPECT_EQ(BattleMgr::LvRatio, (std::vector<int32_t>{300, 5000}));
    EXPECT_EQ(BattleMgr::StayRatio, (std::vector<int32_t>{10, 2000}));  // the first array only
    EXPECT_EQ(BattleMgr::SlowRatio._val, 500);                          // 5009 / 10, truncated
    EXPECT_EQ(BattleMgr::RefreshCheckEffective, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(BattleMgr::DeadRisingPushInterval, (std::vector<int32_t>{30, 20, 10}));
    // Each position lists the positions with a higher level, and a level of 0 or less gets an
    // empty list. For levels 0, 2, 1, 2 only position 2 has an entry: its level 1 is exceeded at
    // positions 1 and 3.
    EXPECT_EQ(BattleMgr::EffectLevel, (Rows{{}, {}, {1, 3}, {}}));
    using Pair = std::array<int32_t, 2>;
    // A limit at or beyond 99999 in size means unbounded and becomes the end of the int32 range,
    // whereas 99998 is kept as it is.
    EXPECT_EQ(BattleMgr::AttrLimit[0], (Pair{INT32_MIN, INT32_MAX}));
    EXPECT_EQ(BattleMgr::AttrLimit[1], (Pair{-99998, 99998}));
    EXPECT_EQ(BattleMgr::AttrLimit[2], (Pair{INT32_MIN, INT32_MAX}));
    EXPECT_EQ(BattleMgr::AttrLimit[31], (Pair{5, 7}));
}

TEST(BattleMgrConstants, ReadFromTheConfigTable) {
    // The same rows as the fake table, written as the config file.
    std::string json = "{";
    for (const auto& [id, rows] : CompleteTable().rows) {
        // Only the opening brace is there before the first entry, so the size test puts commas
        // between entries and none at the front.
        if (json.size() > 1) json += ",";
        json += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) + ",\"param\":[";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            json += r ? ",[" : "[";
            for (std::size_t v = 0; v < rows[r].size(); ++v)
                json += (v ? "," : "") + std::to_string(rows[r][v]);
            json += "]";
        }
        json += "]}";
    }
    json += "}";
    DiscreteDataConfigMap table;
    ASSERT_TRUE(table.Initialize(json));
    // The constants are static and may still hold 500 from an earlier test. Setting the ratio to
    // zero makes sure that the value checked below comes from this table.
    BattleMgr::SlowRatio = LFloat(true, 0);
    BattleMgr::Initialise(table);
    EXPECT_EQ(BattleMgr::SlowRatio._val, 500);
    EXPECT_EQ(BattleMgr::EffectLevel, (Rows{{}, {}, {1, 3}, {}}));
    EXPECT_EQ(BattleMgr::AttrLimit[0][1], INT32_MAX);
}

TEST(BattleMgrConstants, SlowRatioAndLimitRules) {
    struct Case {
        int32_t row, raw;
    };
    // The division by ten truncates towards zero: -5009 gives -500, where rounding down would give
    // -501, and 9 gives 0.
    for (const Case& c : {Case{5000, 500}, Case{5009, 500}, Case{-5009, -500}, Case{9, 0}}) {
        FakeDiscreteData data = CompleteTable();
        data.rows[BattleMgr::SlowRatioId] = {{c.row}};
        BattleMgr::Initialise(data);
        EXPECT_EQ(BattleMgr::SlowRatio._val, c.raw) << c.row;
    }
    struct Limit {
        int32_t value, limited;
    };
    for (const Limit& c : {Limit{99999, INT32_MAX}, Limit{99998, 99998}, Limit{-99998, -99998},
                           Limit{-99999, INT32_MIN}, Limit{0, 0}}) {
        // Starts at 1, which no case expects, so each case proves that the call really wrote the
        // target.
        int32_t target = 1;
        BattleMgr::SetAttrLimit(target, c.value);
        EXPECT_EQ(target, c.limited) << c.value;
    }
    // Levels 3, -1, 5, 3: only position 2 is higher than the 3s at positions 0 and 3, so both list
    // it. The negative level gets no list although others exceed it, and the highest has nothing
    // above it.
    EXPECT_EQ(BattleMgr::BuildEffectLevel({3, -1, 5, 3}), (Rows{{2}, {}, {}, {2}}));
}

// Initialise must read and check the whole table before it assigns a constant; otherwise a bad row
// would leave a mix of old and new values.
TEST(BattleMgrConstants, MissingOrShortRowsRaiseAndChangeNothing) {
    BattleMgr::Initialise(CompleteTable());
    struct Case {
        const char* name;
        std::function<void(FakeDiscreteData&)> spoil;
    };
    const Case cases[] = {
        {"missing row", [](FakeDiscreteData& d) { d.rows.erase(BattleMgr::EffectLevelId); }},
        {"row without arrays", [](FakeDiscreteData& d) { d.rows[BattleMgr::CommonSkillId] = {}; }},
        {"slow ratio without value", [](FakeDiscreteData& d) { d.rows[BattleMgr::SlowRatioId] = {{}}; }},
        {"31 limit arrays", [](FakeDiscreteData& d) { d.rows[BattleMgr::AttrLimitId].pop_back(); }},
        {"a limit of one value", [](FakeDiscreteData& d) { d.rows[BattleMgr::AttrLimitId][4] = {1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDiscreteData data = CompleteTable();
        // A valid but different value, put in before the table is spoiled. If Initialise assigned
        // while reading, 999 would show up in place of 101 and 102.
        data.rows[BattleMgr::CommonSkillId] = {{999}};
        c.spoil(data);
        EXPECT_THROW(BattleMgr::Initialise(data), BattleError);
        EXPECT_EQ(BattleMgr::CommonSkill, (std::vector<int32_t>{101, 102}));
        EXPECT_EQ(BattleMgr::EffectLevel.size(), 4u);
    }
}

// A headless run against the controller doubles, with a fake clock: every sleep between frames
// moves it by one second, every battle frame by 2 ms.
class HeadlessRunTest : public testing::Test {
protected:
    // The timer registry is shared by the whole process, so a battle left over from another test
    // would be stepped by this test's run as well.
    void SetUp() override { TimerMgr::Clear(); }
    void TearDown() override { TimerMgr::Clear(); }

    std::unique_ptr<BattleMgr> Manager(std::function<void(Doubles::TraceBattleCtrl&)> configure) {
        // The clock step is installed before configure runs, so a test that sets its own onUpdate
        // replaces it, and its frames then take no time on the fake clock.
        factory->configure = [this, configure](Doubles::TraceBattleCtrl& b) {
            b.onUpdate = [this](int) { clock += 2000000; };
            configure(b);
        };
        BattleMgr::Hooks hooks;
        // One whole second for each sleep makes it obvious if sleeping were counted as battle
        // time. The yield gives other threads a turn, since the hook doesn't really wait.
        hooks.sleep = [this] {
            clock += 1000000000;
            std::this_thread::yield();
        };
        hooks.nowNanos = [this] { return clock.load(); };
        return std::make_unique<BattleMgr>(hooks, factory);
    }

    std::shared_ptr<BattleDataInfo> Record() {
        auto info = std::make_shared<BattleDataInfo>();
        // Differs from the seed 7845 that a headless run forces, so the override can be seen.
        info->randIntSeed = 99;
        return info;
    }

    // The hooks and doubles point into these members. The managers are locals of the test bodies
    // and so are destroyed before them.
    Doubles::LogCapture log;
    Doubles::Trace trace;
    std::shared_ptr<Doubles::TraceFactory> factory = std::make_shared<Doubles::TraceFactory>(&trace);
    // Atomic because the battle advances it on the run's thread, while the object itself belongs
    // to the test's thread.
    std::atomic<int64_t> clock{0};
};

TEST_F(HeadlessRunTest, RunsTwiceWithTheSameResultOwnTimeAndForcedSeed) {
    auto mgr = Manager([](Doubles::TraceBattleCtrl& b) {
        b.endAfter = 5;
        b.result = {true, false};
    });
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The second pass reuses the same manager, which shows that a finished run leaves it ready
        // for another Do.
        ASSERT_TRUE(mgr->Do(Record()));
        mgr->Wait();
        EXPECT_FALSE(mgr->IsRunning());
        EXPECT_TRUE(mgr->IsComplete());
        EXPECT_EQ(mgr->LastResult(), (BattleResult{true, false}));
        // The record asked for 99, but the battle was entered with the headless run's fixed seed,
        // which makes runs repeatable.
        EXPECT_EQ(factory->battle->seenSeed, 7845);
        EXPECT_EQ(factory->battle->frames, 5);
        EXPECT_EQ(mgr->ElapsedMilliseconds(), 10);  // five frames of 2 ms; the sleeps do not count
        EXPECT_EQ(TimerMgr::Count(), 0u);           // disposed and unregistered before the thread ended
    }
    const Doubles::Trace want = {"I start battle", "E BattleServer OnComplete cost time:10",
                                 "E BattleServer OnComplete Result:", "E [true,false]"};
    Doubles::Trace lines = log.Lines();
    // Asserted before the slices below, as begin() + 4 is valid only if the lines are there. Each
    // run logs four.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(Doubles::Trace(lines.begin(), lines.begin() + 4), want);
    EXPECT_EQ(Doubles::Trace(lines.begin() + 4, lines.end()), want);
}

// A test battle whose result depends on its generator: one draw per frame, a round outcome every
// five frames, the result after four rounds.
void DrawingBattle(Doubles::TraceBattleCtrl& b) {
    // The lambda is stored in the controller it points to, so the pointer can't outlive its target
    // through it.
    Doubles::TraceBattleCtrl* self = &b;
    b.onUpdate = [self](int frame) {
        // Drawn on every frame, even when the value is not used, so the outcomes depend on the
        // exact number of frames stepped as well as on the seed.
        const int32_t draw = self->random->NextInt();
        // A controller starts with the result {true}, which has to go before the first outcome is
        // added.
        if (frame == 1) self->result.clear();
        // Outcomes are added at frames 5, 10, 15 and 20. The last one goes in before the send on
        // the same frame, so the result has four entries.
        if (frame % 5 == 0) self->result.push_back(draw >= 5000);
        if (frame == 20) self->Ctrl->SendResult(self->result);
    };
}

TEST_F(HeadlessRunTest, HeadlessResultEqualsSteppingTheSameRecordOnThisThread) {
    auto mgr = Manager(DrawingBattle);
    ASSERT_TRUE(mgr->Do(Record()));
    mgr->Wait();
    const BattleResult headless = mgr->LastResult();
    ASSERT_EQ(headless.size(), 4u);
    ASSERT_TRUE(mgr->Do(Record()));
    mgr->Wait();
    EXPECT_EQ(mgr->LastResult(), headless);

    // The same record and seed stepped here, shown: the same outcomes.
    factory->configure = DrawingBattle;
    auto info = Record();
    // Set by hand because GameCtrl::Create uses the record's own seed; only the headless run
    // replaces it.
    info->randIntSeed = 7845;
    BattleResult here;
    auto game = GameCtrl::Create(
        info, [&](const BattleResult& r) { here = r; }, true, *factory);
    // One update is one frame, and the battle sends its result on frame 20.
    for (int i = 0; i < 20; ++i) TimerMgr::Update();
    EXPECT_EQ(here, headless);
}

// The exception is thrown on the run's thread, where it would end the process if it escaped. It
// has to turn into a log line, with the run finishing, the battle disposed once and no result
// reported.
TEST_F(HeadlessRunTest, AFailingStepEndsThatBattleWithALogLine) {
    auto mgr = Manager([](Doubles::TraceBattleCtrl& b) {
        b.onUpdate = [](int frame) {
            if (frame == 3) throw std::runtime_error("boom");
        };
    });
    ASSERT_TRUE(mgr->Do(Record()));
    mgr->Wait();
    EXPECT_FALSE(mgr->IsComplete());
    EXPECT_EQ(TimerMgr::Count(), 0u);
    EXPECT_TRUE(log.Has("E BattleServer step of the headless battle failed, battle ended: boom"));
    EXPECT_TRUE(log.Has("E BattleServer ended without a result"));
    EXPECT_EQ(factory->roles->disposed, 1);
}

TEST_F(HeadlessRunTest, AFailingOtherBattleEndsAloneAndIsNamed) {
    // A battle built before the run is stepped by the run too; its failure must not take the
    // headless battle with it, nor leave the failing one registered.
    Doubles::Trace otherTrace;
    Doubles::TraceFactory otherFactory(&otherTrace);
    otherFactory.configure = [](Doubles::TraceBattleCtrl& b) {
        b.type = 999;
        // Fails on frame 2, well before the headless battle's end on frame 5, so the run has to
        // carry on for three more frames without it.
        b.onUpdate = [](int frame) {
            if (frame == 2) throw std::runtime_error("bad row");
        };
    };
    auto other = GameCtrl::Create(Record(), nullptr, true, otherFactory);
    auto mgr = Manager([](Doubles::TraceBattleCtrl& b) {
        b.endAfter = 5;
        b.result = {false};
    });
    ASSERT_TRUE(mgr->Do(Record()));
    mgr->Wait();
    EXPECT_TRUE(mgr->IsComplete());
    EXPECT_EQ(mgr->LastResult(), (BattleResult{false}));
    EXPECT_EQ(factory->battle->frames, 5);
    // The double counts a frame before calling the hook, so the failing frame is included, and
    // nothing stepped the battle after it.
    EXPECT_EQ(otherFactory.battle->frames, 2);
    EXPECT_TRUE(log.Has(
        "E BattleServer step of another registered battle (type 999) failed, it is no longer stepped: bad row"));
    EXPECT_FALSE(log.Has("E BattleServer ended without a result"));
    EXPECT_EQ(TimerMgr::Count(), 0u);
    EXPECT_EQ(otherFactory.roles->disposed, 0);  // left to its owner
    // The failure only took the battle off the timers; its owner can still dispose it in the
    // normal way.
    other->Dispose();
    EXPECT_EQ(otherFactory.roles->disposed, 1);
}

TEST_F(HeadlessRunTest, WhileItRunsAnotherThreadNeitherBuildsDisposesNorClears) {
    // A shown battle built before the run, stepped by the run's thread. From this thread, while
    // the run steps: building is refused, disposing is refused (its removal waits for the run's
    // end), clearing is refused and the run goes on to its result.
    Doubles::Trace shownTrace;
    Doubles::TraceFactory shownFactory(&shownTrace);
    // Counted on the run's thread and read from this one, hence atomic.
    std::atomic<int> shownSteps{0};
    shownFactory.configure = [&shownSteps](Doubles::TraceBattleCtrl& b) { b.onUpdate = [&shownSteps](int) { ++shownSteps; }; };
    auto shown = GameCtrl::Create(Record(), nullptr, true, shownFactory);
    std::atomic<bool> release{false};
    // This battle ends only once release is set, which holds the run open for as long as the
    // refusals below need.
    auto mgr = Manager([&release](Doubles::TraceBattleCtrl& b) {
        Doubles::TraceBattleCtrl* self = &b;
        b.onUpdate = [&release, self](int) {
            if (release.load()) self->Ctrl->SendResult({true});
        };
    });
    // Waiting for three steps of the shown battle proves that the run's thread is stepping before
    // anything is tried against it.
    ASSERT_TRUE(mgr->Do(Record()));
    while (shownSteps.load() < 3) std::this_thread::yield();

    Doubles::Trace builtTrace;
    Doubles::TraceFactory builtFactory(&builtTrace);
    try {
        GameCtrl::Create(Record(), nullptr, true, builtFactory);
        ADD_FAILURE() << "built during the run";
    } catch (const BattleError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "TimerMgr.Regist refused: a headless battle run is stepping the battles; build this battle "
                  "on its thread or after it");
    }
    shown->Dispose();
    // The refused dispose left the battle whole: it keeps its timer, and its role controller was
    // not disposed.
    EXPECT_NE(shown->Timer, nullptr);
    EXPECT_EQ(shownFactory.roles->disposed, 0);
    EXPECT_FALSE(TimerMgr::Clear());
    // The shown battle and the headless one are both still registered, so neither the dispose nor
    // the clear removed anything yet.
    EXPECT_EQ(TimerMgr::Count(), 2u);
    // The owner keeps its battle through the run: dropping it now could leave the last reference
    // to the run's thread mid-step, which then disposes it there (a sound end, but not this case).
    release = true;
    mgr->Wait();

    EXPECT_TRUE(mgr->IsComplete());
    EXPECT_EQ(mgr->LastResult(), (BattleResult{true}));
    EXPECT_EQ(TimerMgr::Count(), 0u);  // the refused dispose's removal came at the run's end
    EXPECT_EQ(shownFactory.roles->disposed, 0);
    shown.reset();  // after the run the owner's dispose goes through
    EXPECT_EQ(shownFactory.roles->disposed, 1);
    EXPECT_TRUE(log.Has("E GameCtrl.Dispose refused: a headless battle run on another thread steps this battle"));
    EXPECT_TRUE(
        log.Has("E TimerMgr.UnRegist from another thread during a headless battle run: put off to the run's end"));
    EXPECT_TRUE(log.Has("E TimerMgr.Clear refused: a headless battle run is stepping the battles"));
    EXPECT_FALSE(log.Has("E BattleServer ended without a result"));
}

TEST_F(HeadlessRunTest, WhileItRunsNothingElseStepsAndANeverEndingBattleCanBeStopped) {
    // Sets no end, so the battle would go on forever and only Stop can finish the run.
    auto mgr = Manager([](Doubles::TraceBattleCtrl&) {});
    ASSERT_TRUE(mgr->Do(Record()));

    TimerMgr::Update();  // the main thread's driver is refused
    TimerMgr::Update();  // logged once per run
    BattleMgr other(BattleMgr::Hooks{}, factory);
    // A refused Do returns false and doesn't throw. The log tells the two cases apart: another
    // manager holds the stepping here, and the same manager is still busy in the next line.
    EXPECT_FALSE(other.Do(Record()));
    EXPECT_FALSE(mgr->Do(Record()));

    // Stop asks the run to end and Wait blocks until it has, so the checks that follow see a
    // finished run.
    mgr->Stop();
    mgr->Wait();
    EXPECT_EQ(TimerMgr::Count(), 0u);
    EXPECT_FALSE(mgr->IsComplete());
    Doubles::Trace lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "E TimerMgr.Update refused: a headless battle run is the only stepper"),
              1);
    EXPECT_TRUE(log.Has("E BattleMgr.Do refused: another headless run is stepping the battles"));
    EXPECT_TRUE(log.Has("E BattleMgr.Do refused: this headless run is still under way"));
    EXPECT_TRUE(log.Has("E BattleServer stopped before its battle ended"));

    // Released: the main thread steps again.
    auto shown = GameCtrl::Create(Record(), nullptr, true, *factory);
    // The factory keeps the last controller it built, which is now the shown battle's, so a count
    // of 1 means this update stepped it.
    TimerMgr::Update();
    EXPECT_EQ(factory->battle->frames, 1);
}

TEST_F(HeadlessRunTest, ABattleThatCannotBeBuiltReleasesTheStepping) {
    // Throws while the battle is being put together, after Do has started its work but before
    // there is a battle to step.
    struct Failing : Doubles::TraceFactory {
        using TraceFactory::TraceFactory;
        std::shared_ptr<IBattleCtrl> CreateBattleCtrl(GameCtrl&) const override {
            throw BattleError("Dungeon Not Set Random Seed!!!");
        }
    };
    auto failing = std::make_shared<Failing>(&trace);
    BattleMgr mgr(BattleMgr::Hooks{}, failing);
    // The error is logged and also reaches the caller of Do, since building happens on the calling
    // thread.
    EXPECT_THROW(mgr.Do(Record()), BattleError);
    EXPECT_TRUE(log.Has("E BattleMgr.Do: the battle could not be built: Dungeon Not Set Random Seed!!!"));
    // The claim succeeds only if the failed Do gave the stepping back. It is released right away
    // because it would otherwise block the stepping for later tests.
    EXPECT_TRUE(TimerMgr::ClaimStepping());
    TimerMgr::ReleaseStepping();
}

}  // namespace
}  // namespace Corvane

/*
 * Drives skill effects through their whole life on two test carriers and compares the reports they
 * leave, in order, with expected traces. A test builds a config row, puts it on the receiver, then
 * steps 50 ms frames by hand or lets one battle update run. Both carriers write into one shared
 * report list, so the order between caster and receiver is checked too. That list keeps growing
 * until it is cleared, so a test clears it before the part it wants to compare. Expected times
 * count from the creation of the effect.
 */
#include <gtest/gtest.h>

#include "battle/BattleDoubles.h"
#include "battle/BattleError.h"
#include "battle/BattleMgr.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "battle/skills/ConfigRows.h"
#include "battle/skills/TestCarrier.h"

namespace Corvane {
namespace {

using Doubles::TestCarrier;
using Doubles::Trace;

// Raw 50 is 50 ms: the fixed-point values here hold thousandths, so a duration of 3000 takes 60 of
// these frames.
constexpr LFloat kFrame{true, 50};

// Holds the two sides of an effect. Rows built by Row() are handed over directly, while
// sub-effects are found by id in the config table, which is why SetUp loads 61, 62, 63 and 70.
class SkillEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRefresh = BattleMgr::RefreshCheckEffective;
        // The list is indexed by eff_type and shared by the whole process, so TearDown must put
        // the saved one back or later tests would run with this one.
        BattleMgr::RefreshCheckEffective = {0, 0, 1};  // kind 2 takes effect again at each refresh
        caster->reports = &reports;
        receiver->reports = &reports;
        TestRows::Load(TestRows::Tables().skillEffectConfigMap,
                       {{61, R"({"id":61,"eff_type":1,"eff_target":1,"duration":4000})"},
                        {62, R"({"id":62,"eff_type":1,"eff_target":0,"duration":4000})"},
                        {63, R"({"id":63,"eff_type":7,"eff_target":1,"duration":4000})"},
                        {70, R"({"id":70,"eff_type":1,"eff_target":1,"duration":5000,"sub_effect":[70]})"}});
    }
    void TearDown() override {
        caster->Dispose();
        receiver->Dispose();
        BattleMgr::RefreshCheckEffective = savedRefresh;
    }

    // Builds a kind 1 row outside the table. Interval 0 means no ticks, duration -1 means no end,
    // and superposition 1 allows a single stack.
    static std::shared_ptr<SkillEffectConfig> Row(int32_t id, int32_t duration, int32_t interval = 0) {
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = id;
        row->eff_type = 1;
        row->duration = duration;
        row->interval = interval;
        row->superposition = 1;
        return row;
    }
    std::shared_ptr<BattleEffectInfo> Record(std::shared_ptr<const SkillEffectConfig> row) {
        auto record = std::make_shared<BattleEffectInfo>();
        record->activeTarget = caster;
        record->passiveTarget = receiver;
        record->skillEffect = std::move(row);
        return record;
    }
    // Adds the row with the caster as active side and the receiver as passive side. While the
    // receiver holds an effect of the same id, that effect is refreshed instead of a new one being
    // started.
    std::shared_ptr<SkillEffect> Put(std::shared_ptr<const SkillEffectConfig> row) {
        return receiver->AddSkillEffect(Record(std::move(row)));
    }

    // Steps the effect in 50 ms frames until `untilMs`, each report prefixed with the time.
    Trace Run(SkillEffect& effect, int32_t untilMs, int32_t fromMs = 0) {
        Trace timeline;
        // t is the time at the end of the frame. fromMs only continues the labels of an earlier
        // Run: from 2000 to 7000 steps 100 more frames and does not move the effect's own clock.
        for (int32_t t = fromMs + 50; t <= untilMs; t += 50) {
            reports.clear();
            effect.Update(kFrame);
            // Delayed calls run after the effect's own update, so an end scheduled in a frame is
            // reported under the same time.
            receiver->StepTimer(kFrame);
            for (const auto& r : reports) timeline.push_back(std::to_string(t) + " " + r);
        }
        // Leaves the list empty, so what a test reads after Run comes from its next action alone.
        reports.clear();
        return timeline;
    }

    std::vector<int32_t> savedRefresh;
    Trace reports;
    std::shared_ptr<TestCarrier> caster = std::make_shared<TestCarrier>("caster");
    std::shared_ptr<TestCarrier> receiver = std::make_shared<TestCarrier>("receiver");
};

TEST_F(SkillEffectTest, TicksFrameByFrame) {
    // One lifetime with a 2000 ms interval, and all reports expected after the start.
    struct Case {
        int32_t duration;
        Trace want;
    };
    const Case cases[] = {
        // The second tick leaves 1000 ms, shorter than the interval: the last tick follows at once.
        {5000,
         {"1950 receiver UPDATE 5", "2000 receiver UPDATE 5", "2000 receiver EFFECTIVE 5",
          "3000 receiver UPDATE 5", "4000 receiver UPDATE 5", "4000 receiver EFFECTIVE 5",
          "4000 receiver UPDATE 5", "4050 receiver UPDATE 5", "4050 receiver EFFECTIVE 5",
          "4050 receiver DEL 5"}},
        {6000,
         {"1950 receiver UPDATE 5", "2000 receiver UPDATE 5", "2000 receiver EFFECTIVE 5",
          "3000 receiver UPDATE 5", "4000 receiver UPDATE 5", "4000 receiver EFFECTIVE 5",
          "5000 receiver UPDATE 5", "6000 receiver UPDATE 5", "6000 receiver EFFECTIVE 5",
          "6000 receiver DEL 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        reports.clear();
        // The effect of the first case has ended by now, so the same id starts a new instance and
        // reports NEW again.
        auto effect = Put(Row(5, c.duration, 2000));
        EXPECT_EQ(reports, (Trace{"receiver NEW 5", "receiver EFFECTIVE 5"}));
        EXPECT_TRUE(effect->IsActive);
        // 8000 ms lies beyond both lifetimes, so a report after DEL would show up as an extra
        // entry. With 5000 the end comes at 4050, together with the early last tick.
        EXPECT_EQ(Run(*effect, 8000), c.want);
        EXPECT_FALSE(effect->IsActive);
    }
}

TEST_F(SkillEffectTest, WithoutTicksItEndsAtItsLifetime) {
    auto effect = Put(Row(5, 3000));
    // No EFFECTIVE appears after the start, and DEL comes in the frame that reaches 3000 exactly.
    EXPECT_EQ(Run(*effect, 4000),
              (Trace{"1950 receiver UPDATE 5", "2950 receiver UPDATE 5", "3000 receiver DEL 5"}));
}

TEST_F(SkillEffectTest, RefreshRestartsTheLifetimeButNotTheClock) {
    // The refresh always comes at 2000 ms; delMs is the end counted from creation. With refresh 1
    // the total becomes 3000 + 3000 = 6000, with refresh 0 it stays 3000, so only 1000 ms are
    // left.
    struct Case {
        int32_t refresh, effType;
        int32_t delMs;
        bool effectiveOnRefresh;
    };
    const Case cases[] = {
        {0, 1, 3000, false},  // the total is reset to the row's duration, counted from creation
        {1, 1, 6000, false},  // one more duration
        {0, 2, 3000, true},   // kind 2 is listed: the refresh takes effect again
        {0, 9, 3000, false},  // a kind past the list counts as not listed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "refresh " << c.refresh << " kind " << c.effType);
        auto row = Row(5, 3000);
        row->refresh = c.refresh;
        row->eff_type = c.effType;
        auto effect = Put(row);
        Run(*effect, 2000);
        // A non-zero value makes the emptying by the refresh visible.
        effect->Value = 100;
        Put(row);                     // the receiver holds the row: its instance is refreshed
        EXPECT_EQ(effect->Value, 0);  // a refresh empties what the effect held
        EXPECT_EQ(reports, c.effectiveOnRefresh ? Trace{"receiver EFFECTIVE 5"} : Trace{});
        const Trace timeline = Run(*effect, 7000, 2000);
        // back() on an empty vector is undefined, so the test must stop here if nothing was
        // reported.
        ASSERT_FALSE(timeline.empty());
        EXPECT_EQ(timeline.back(), std::to_string(c.delMs) + " receiver DEL 5");
        receiver->Dispose();
    }
}

TEST_F(SkillEffectTest, ControlTimeBonusAndStacks) {
    // The bonus is read from the caster's attribute, in ten-thousandths: 2500 adds a quarter.
    caster->attrs[std::size_t(RoleAttrType::CtrlTimeEnh)] = 2500;
    auto row = Row(5, 2000);
    row->eff_type1 = 1;
    row->refresh = 1;
    row->superposition = 3;
    auto effect = Put(row);
    EXPECT_EQ(effect->duration._val, 2500);  // 2000 + 2000 * 2500 / 10000
    Put(row);
    EXPECT_EQ(effect->duration._val, 5000);  // the bonus comes from the row's duration, not the total
    Put(row);
    Put(row);
    Put(row);
    // Five puts in all, but the stack count stops at the row's superposition of 3.
    EXPECT_EQ(effect->CurrStack, 3);

    row->first_injury = 1;  // no EFFECTIVE on start
    reports.clear();
    Put(Row(6, 1000));
    // Copied from the changed row, so it carries first_injury. The new id matters: with id 5 it
    // would refresh the running effect and report no NEW.
    auto quiet = std::make_shared<SkillEffectConfig>(*row);
    quiet->id = 7;
    Put(quiet);
    EXPECT_EQ(reports, (Trace{"receiver NEW 6", "receiver EFFECTIVE 6", "receiver NEW 7"}));
}

TEST_F(SkillEffectTest, ShieldDrainEndsInTheDelayedCallPass) {
    // Without a lifetime to run out, only the drained value can end this effect. The test steps
    // the timer alone and never updates the effect.
    auto effect = Put(Row(5, -1));
    effect->Value = 100;
    EXPECT_EQ(effect->GetValue(30), 30);
    EXPECT_EQ(effect->Value, 70);
    EXPECT_FALSE(effect->DelayDestroy());
    reports.clear();
    // Asks for 500 but gets the 70 that are left. Emptying the shield sets the flag and schedules
    // the Destroy.
    EXPECT_EQ(effect->GetValue(500), 70);
    EXPECT_TRUE(effect->DelayDestroy());
    EXPECT_TRUE(effect->IsActive);  // not at once
    EXPECT_TRUE(reports.empty());
    // Hit again before the pass: nothing left to take, and one more Destroy scheduled.
    EXPECT_EQ(effect->GetValue(10), 0);
    receiver->StepTimer(kFrame);
    EXPECT_FALSE(effect->IsActive);
    EXPECT_FALSE(effect->DelayDestroy());
    EXPECT_EQ(reports, (Trace{"receiver DEL 5", "receiver DEL 5"}));

    auto other = Put(Row(6, -1));
    other->DelayDestroy(true);
    other->DelayDestroy(false);  // clears the flag only; the scheduled Destroy stays
    reports.clear();
    receiver->StepTimer(kFrame);
    EXPECT_EQ(reports, (Trace{"receiver DEL 6"}));
}

TEST_F(SkillEffectTest, TheDelayedDestroyRunsAfterEveryRoleOfTheBattleStepped) {
    // The timer manager is global, so it is emptied before and after to keep other battles out of
    // this update.
    TimerMgr::Clear();
    Trace trace;
    Doubles::TraceFactory factory(&trace);
    auto info = std::make_shared<BattleDataInfo>();
    auto game = GameCtrl::Create(
        info, [](const BattleResult&) {}, false, factory);
    // Hands the delayed call to the battle's own timer, so its place in the battle's update is
    // what gets tested, not StepTimer.
    receiver->delay = [&](LFloat d, std::function<void()> call) {
        return game->Timer->DelayCall(d, std::move(call));
    };
    auto shield = Put(Row(5, -1));
    shield->Value = 40;
    // Switched only after Put, so the start reports go to the fixture's list and only the DEL can
    // reach the trace.
    receiver->reports = &trace;
    factory.roles->roles = {std::make_shared<Doubles::TraceRole>("A", &trace)};
    // Drains the shield in the middle of the role update: 60 asked, 40 held. The DEL must still
    // wait until the late pass of A is over.
    factory.roles->onUpdate = [&] {
        trace.push_back("hit");
        EXPECT_EQ(shield->GetValue(60), 40);
    };
    trace.clear();
    TimerMgr::Update();
    EXPECT_EQ(trace, (Trace{"battle.update", "simulate.update", "roles.update", "hit", "A.step",
                            "battle.late", "simulate.late", "roles.late", "A.late", "receiver DEL 5"}));
    game->Dispose();
    TimerMgr::Clear();
}

TEST_F(SkillEffectTest, InactiveFromBirth) {
    // Row() makes kind 1 rows, so this immunity refuses the effect. Put still returns an instance,
    // but an inactive one without reports or sub-effects, even though row 61 exists.
    receiver->immune.insert(1);
    auto row = Row(5, 3000);
    row->sub_effect = {61};
    auto immune = Put(row);
    EXPECT_FALSE(immune->IsActive);
    EXPECT_TRUE(immune->subEffects.empty());
    EXPECT_TRUE(reports.empty());
    receiver->immune.clear();

    Doubles::LogCapture log;
    // Duration 0 takes effect once and is over: EFFECTIVE without NEW or DEL. Its sub-effects are
    // not started, and the log says so.
    auto instant = Row(8, 0);
    instant->sub_effect = {61};
    auto effect = Put(instant);
    EXPECT_FALSE(effect->IsActive);
    EXPECT_TRUE(effect->subEffects.empty());
    EXPECT_EQ(reports, (Trace{"receiver EFFECTIVE 8"}));
    EXPECT_EQ(log.Lines(), (Trace{"E 8->duration == 0 | sub_effect.Length > 0"}));
    EXPECT_TRUE(Run(*effect, 1000).empty());
}

TEST_F(SkillEffectTest, ForeverWithTicks) {
    auto effect = Put(Row(5, -1, 1000));
    int ticks = 0;
    // The EFFECTIVE of the start was cleared by the first frame, so just the ticks count: 100000 /
    // 1000 = 100.
    for (const auto& line : Run(*effect, 100000))
        if (line.find("EFFECTIVE") != std::string::npos) ++ticks;
    EXPECT_EQ(ticks, 100);
    EXPECT_TRUE(effect->IsActive);
    // Duration -1 is held as INT32_MAX, and each tick takes its interval off: 2147483647 - 100000
    // = 2147383647.
    EXPECT_EQ(effect->duration._val, INT32_MAX - 100 * 1000);
}

TEST_F(SkillEffectTest, SubEffectsLandOnTheirSideAndEndWithTheParent) {
    auto row = Row(5, 3000);
    // eff_target picks the side: 61 and 63 have 1 and land on the receiver, 62 has 0 and lands on
    // the caster.
    row->sub_effect = {61, 62, 63};
    receiver->immune.insert(7);  // 63 lands inactive, and is kept all the same
    auto parent = Put(row);
    EXPECT_EQ(reports, (Trace{"receiver NEW 5", "receiver EFFECTIVE 5", "receiver NEW 61",
                              "receiver EFFECTIVE 61", "caster NEW 62", "caster EFFECTIVE 62"}));
    ASSERT_EQ(parent->subEffects.size(), 3u);
    EXPECT_FALSE(parent->subEffects[2]->IsActive);
    EXPECT_EQ(parent->subEffects[1]->Data->activeTarget, caster);  // a fresh record, same two sides
    EXPECT_NE(parent->subEffects[1]->Data, parent->Data);

    // Ended twice (a dispel, then its natural end): each end reports DEL again, sub-effects too.
    reports.clear();
    // The parent reports first, then its sub-effects in list order. 63 reports DEL although it
    // never reported NEW.
    parent->Destroy();
    parent->Destroy();
    EXPECT_EQ(reports, (Trace{"receiver DEL 5", "receiver DEL 61", "caster DEL 62", "receiver DEL 63",
                              "receiver DEL 5", "receiver DEL 61", "caster DEL 62", "receiver DEL 63"}));

    auto missing = Row(9, 3000);
    missing->sub_effect = {404};
    EXPECT_THROW(Put(missing), BattleError);
}

TEST_F(SkillEffectTest, ARowListingItselfRefreshesItselfAndEndsOnce) {
    // Row 70 names itself as sub-effect. The receiver already holds it when the sub-effect is
    // added, so this becomes a refresh, and kind 1 reports nothing on refresh.
    auto effect = Put(TestRows::Tables().skillEffectConfigMap.GetConfig(70));
    EXPECT_EQ(reports, (Trace{"receiver NEW 70", "receiver EFFECTIVE 70"}));
    ASSERT_EQ(effect->subEffects.size(), 1u);
    EXPECT_EQ(effect->subEffects[0], effect);
    EXPECT_EQ(receiver->all.size(), 1u);
    reports.clear();
    // The effect is its own sub-effect, so ending the list must not start over with itself: one
    // DEL, no endless recursion.
    effect->Destroy();
    EXPECT_EQ(reports, (Trace{"receiver DEL 70"}));
}

}  // namespace
}  // namespace Corvane

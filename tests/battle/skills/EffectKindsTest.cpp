/*
 * Puts skill effects on a test role and checks the numbers, the bookkeeping and the recorded calls
 * they leave. A test builds a config row, wraps it in a record naming source and target, and adds
 * it to the carrier, which hands it to the real bookkeeping and effect kinds. The results land in
 * the role double's fields and in one trace shared by both roles. Ratios are in ten-thousandths;
 * times and positions are raw fixed-point values, a thousand to the unit.
 */
#include <gtest/gtest.h>

#include "EffectRoleDouble.h"
#include "battle/BattleError.h"
#include "battle/skills/ChainGuard.h"
#include "battle/skills/EffectKinds.h"
#include "battle/skills/SkillEffectExtend.h"
#include "battle/skills/SkillInfo.h"
#include "engine/core/Log.h"

namespace Corvane {
namespace {

using Doubles::EffectRole;
using Trace = std::vector<std::string>;

LVector3 Raw(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }

// An effect's record holds shared pointers to both roles while the carrier's list holds the
// effect, so the carrier would keep itself alive through its own effects if TearDown did not empty
// the lists.
struct EffectKindsFixture : testing::Test {
    Trace trace;
    std::shared_ptr<EffectRole> caster = std::make_shared<EffectRole>("A");
    std::shared_ptr<EffectRole> carrier = std::make_shared<EffectRole>("C");

    void SetUp() override {
        caster->trace = &trace;
        carrier->trace = &trace;
    }
    void TearDown() override {
        caster->Dispose();
        carrier->Dispose();
    }
    // A row without duration makes an instant effect. What eff_param means depends on the kind;
    // several kinds read rows of attribute, calculation kind and value.
    static std::shared_ptr<SkillEffectConfig> Row(int32_t id, int32_t kind, IntArray2 param,
                                                  int32_t duration = 0) {
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = id;
        row->eff_type = kind;
        row->eff_param = std::move(param);
        row->duration = duration;
        row->superposition = 5;
        return row;
    }
    std::shared_ptr<BattleEffectInfo> Record(std::shared_ptr<const SkillEffectConfig> row) {
        auto data = std::make_shared<BattleEffectInfo>();
        data->activeTarget = caster;
        data->passiveTarget = carrier;
        data->skillEffect = std::move(row);
        return data;
    }
    // A record given as data wins and row is then ignored: a caller that needs a factor, a skill
    // or another source puts the row inside the record.
    EffectPtr Put(std::shared_ptr<const SkillEffectConfig> row,
                  std::shared_ptr<BattleEffectInfo> data = nullptr) {
        return carrier->AddSkillEffect(data ? data : Record(std::move(row)));
    }
    int32_t Attr(EffectRole& r, RoleAttrType t) { return r.attrs[std::size_t(t)]; }
};

TEST_F(EffectKindsFixture, ShieldAmountsWithEnhancementAndModifier) {
    // The rows are summed and scaled by the skill factor, the modifier and the source's
    // enhancement: 1000 x 1.2 = 1200 with an enhancement of 2000, 800 x 0.5 = 400 by ratio, 1000 x
    // 1.5 = 1500 by factor. The row of kind 9 adds nothing.
    struct Case {
        const char* what;
        IntArray2 rows;
        int32_t shieldEnh;
        bool modifier;
        int64_t factor;
        int32_t want;
    };
    const Case cases[] = {
        {"flat with enhancement", {{0, 1, 1000}}, 2000, false, 10000, 1200},
        {"modifier first", {{0, 1, 1000}}, 2000, true, 10000, 1980},  // (1000 + 100) x 1.5 x 1.2
        {"ratio of A's attack", {{3, 2, 5000}}, 0, false, 10000, 400},
        {"skill factor", {{0, 1, 1000}, {0, 9, 7}}, 0, false, 15000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto role = std::make_shared<EffectRole>("S");
        caster->attrs[std::size_t(RoleAttrType::ShieldEnh)] = c.shieldEnh;
        caster->attrs[std::size_t(RoleAttrType::PAtk)] = 800;
        auto data = Record(Row(17, 17, c.rows, 3000));
        data->passiveTarget = role;
        data->skillFactor = c.factor;
        // Of the three numbers under key 3, the second adds a flat 100 and the third a ratio of
        // 5000, making x 1.5.
        if (c.modifier) data->modify.Set(3, {0, 100, 5000});
        EffectPtr e = role->AddSkillEffect(data);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Value, c.want);
        EXPECT_EQ(Attr(*role, RoleAttrType::CurrentShield), c.want);
        EXPECT_EQ(Attr(*role, RoleAttrType::MaxShield), c.want);
        // TearDown does not know S, whose effect's record points back to S, so the circle is
        // broken here.
        role->Dispose();
    }
}

TEST_F(EffectKindsFixture, EndingOneOfTwoShieldsLeavesTheOthersValue) {
    // Two row ids make two instances, 1000 + 400 = 1400. Ending the first takes off its own 1000
    // and not the whole shield.
    EffectPtr first = Put(Row(171, 17, {{0, 1, 1000}}, 3000));
    EffectPtr second = Put(Row(172, 17, {{0, 1, 400}}, 3000));
    EXPECT_EQ(Attr(*carrier, RoleAttrType::CurrentShield), 1400);
    EXPECT_EQ(carrier->shieldEffectList.size(), 2u);
    first->Destroy();
    EXPECT_EQ(carrier->shieldEffectList.size(), 1u);
    EXPECT_EQ(Attr(*carrier, RoleAttrType::CurrentShield), 400);
}

TEST_F(EffectKindsFixture, AddingARowAgainRefreshesTheFirstInstance) {
    auto row = Row(50, 9, {}, 3000);
    EffectPtr first = Put(row);
    auto other = std::make_shared<EffectRole>("B");
    auto again = Record(row);
    // A repeat from another source shows which record survives. The same row finds the running
    // instance, which gains a stack; neither the counter nor the list grows.
    again->activeTarget = other;
    EffectPtr second = Put(row, again);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->CurrStack, 2);
    EXPECT_EQ(first->Data->activeTarget, caster);  // the first record stays
    EXPECT_EQ(carrier->effectCount, 1);
    EXPECT_EQ(carrier->skillEffects.size(), 1u);
}

TEST_F(EffectKindsFixture, BookkeepingFilesAtTheStartAndUnfilesAtTheEndInOrder) {
    auto row = Row(60, 5, {{3, 1, 50}}, 3000);
    // Type 5, sub-type 2 and row id 60 are keys of three maps listing effect ids, and the
    // carrier's first effect has id 1. The state's key is the effect's kind, here also 5.
    row->buff_type = 5;
    row->buff_type1 = 2;
    EffectPtr e = Put(row);
    EXPECT_EQ(*carrier->buffTypeMap.Find(5), EffectIdList{1});
    EXPECT_EQ(*carrier->buffSubTypeMap.Find(2), EffectIdList{1});
    EXPECT_EQ(*carrier->buffIdMap.Find(60), EffectIdList{1});
    EXPECT_TRUE(carrier->states.ContainsKey(5));
    trace.clear();
    e->Destroy();
    EXPECT_EQ(trace, (Trace{"C passive 15", "C removebuffattr 60", "C removestate 5", "C event 11"}));
    EXPECT_FALSE(carrier->buffTypeMap.ContainsKey(5));
    EXPECT_FALSE(carrier->buffSubTypeMap.ContainsKey(2));
    EXPECT_FALSE(carrier->buffIdMap.ContainsKey(60));
    EXPECT_FALSE(carrier->effectMap.ContainsKey(1));
    EXPECT_EQ(carrier->skillEffects.size(), 1u);  // ended effects stay listed
}

TEST_F(EffectKindsFixture, AnEndingBuffTheSkillWaitsForEndsTheSubSkillAfterItsDelay) {
    auto skillRow = std::make_shared<SkillConfig>();
    skillRow->id = 900;
    skillRow->range_type = 1;
    skillRow->odds = {{}};
    skillRow->damage_value = {10000};
    skillRow->delay = {300};
    auto data = Record(Row(61, 9, {}, 3000));
    data->skill = std::make_shared<SkillInfo>(skillRow, 0);
    data->skillGroupId = 77;
    // The buff's end finishes the sub-skill because its record belongs to group 77, the group
    // waited for and the current one. The wait is cleared to -1 at once, while the call itself
    // goes to the timer with the skill's delay of 300.
    carrier->endActionSkillGroupId = 77;
    carrier->currentGroup = 77;
    EffectPtr e = Put(nullptr, data);
    trace.clear();
    e->Destroy();
    EXPECT_EQ(carrier->endActionSkillGroupId, -1);
    EXPECT_EQ(trace.back(), "C event 44");
    carrier->timer.Update(LFloat(true, 300));
    carrier->timer.LateUpdate();
    EXPECT_EQ(trace.back(), "C subskillover");
}

TEST_F(EffectKindsFixture, DispelEndsTheListAtTheFramesDelayedPassAndDropsTheKey) {
    auto a = Row(70, 9, {}, 3000), b = Row(71, 9, {}, 3000);
    a->buff_type = b->buff_type = 5;
    EffectPtr ea = Put(a), eb = Put(b);
    // Each row pairs a map's number with a key. The first names buff type 5, which holds ids 1 and
    // 2; the other two match nothing filed here.
    Put(Row(72, 4, {{1, 5}, {2, 99}, {7, 5}}));
    EXPECT_TRUE(ea->DelayDestroy());
    EXPECT_TRUE(eb->DelayDestroy());
    EXPECT_FALSE(carrier->buffTypeMap.ContainsKey(5));
    auto c = Row(73, 9, {}, 3000);
    c->buff_type = 5;
    Put(c);
    // The dispelled effects had ids 1 and 2 and the dispel itself 3, so the new list holds 4 and
    // nothing of the old one.
    EXPECT_EQ(*carrier->buffTypeMap.Find(5), EffectIdList{4});
}

TEST_F(EffectKindsFixture, HealSumsItsRowsThroughBothEnhancements) {
    caster->attrs[std::size_t(RoleAttrType::MAtk)] = 2000;
    caster->attrs[std::size_t(RoleAttrType::HealEnh)] = 5000;
    carrier->attrs[std::size_t(RoleAttrType::BeHealEnh)] = 1000;
    // The double clamps health to MaxHP, so at a MaxHP of 0 the heal would leave 0.
    carrier->attrs[std::size_t(RoleAttrType::MaxHP)] = 10000;
    carrier->attrs[std::size_t(RoleAttrType::CurrentHP)] = 1000;
    // The first row gives half of the source's 2000, the second a flat 100, and the third, of kind
    // 3, adds nothing. The factor of 20000 doubles the sum.
    auto data = Record(Row(80, 2, {{4, 2, 5000}, {0, 1, 100}, {0, 3, 999}}));
    data->skillFactor = 20000;
    Put(nullptr, data);
    // (1000 + 100) x 2 = 2200, x 1.5 = 3300, x 1.1 = 3630.
    EXPECT_EQ(data->damage, 3630);
    EXPECT_EQ(Attr(*carrier, RoleAttrType::CurrentHP), 4630);
    EXPECT_EQ(carrier->hurtEvents.size(), 1u);
    EXPECT_EQ(trace[0], "A passive 5");
    EXPECT_EQ(trace[1], "C passive 6");
}

TEST_F(EffectKindsFixture, AttributeBuffRowsByKindAndTheRageGain) {
    // With base values alone set, each ratio shows whose it takes: kind 2 the carrier's own, 1000
    // x 0.25 = 250, kind 3 the source's, 3000 x 0.1 = 300. Kind 1 is flat, and kind 8 leaves its
    // entry at 0.
    carrier->base[std::size_t(RoleAttrType::PAtk)] = 1000;
    caster->base[std::size_t(RoleAttrType::PDef)] = 3000;
    Put(Row(90, 5, {{9, 1, 40}, {3, 2, 2500}, {5, 3, 1000}, {13, 1, 200}, {6, 8, 500}}, 3000));
    const BuffAttrRow& row = *carrier->buffAttrs.Find(90);
    EXPECT_EQ(row[9], 40);
    EXPECT_EQ(row[3], 250);
    EXPECT_EQ(row[5], 300);
    EXPECT_EQ(row[13], 200);
    EXPECT_EQ(row[6], 0);
    ASSERT_EQ(carrier->hurtEvents.size(), 1u);
    EXPECT_EQ(carrier->hurtEvents[0]->damageType, 4);
    EXPECT_EQ(carrier->hurtEvents[0]->damage, 200);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "C addbuffattr 90"), trace.end());
}

TEST_F(EffectKindsFixture, KnockUpBacksOffAtLeastATenthOnAnArc) {
    carrier->set_position(Raw(2000, 0, 0));
    carrier->set_forward(Raw(-1000, 0, 0));
    // Both numbers are ten-thousandths of a unit. 500 would be 0.05, less than the minimum of 0.1,
    // so the carrier, facing the origin from 2.0, backs off to 2.1; 3000 gives an arc 0.3 high.
    Put(Row(100, 14, {{500, 3000}}, 500));
    ASSERT_EQ(carrier->moves.size(), 1u);
    EXPECT_EQ(carrier->moves[0].type, TweenType::UpParabola);
    EXPECT_EQ(carrier->moves[0].end, Raw(2100, 0, 0));
    EXPECT_EQ(carrier->moves[0].duration._val, 500);
    EXPECT_EQ(carrier->moves[0].arch._val, 300);
    EXPECT_EQ(carrier->state, ActionType::Idle);
}

TEST_F(EffectKindsFixture, SummonPlacementAndAttributeShares) {
    carrier->set_position(Raw(1000, 0, 0));
    carrier->set_forward(Raw(1000, 0, 0));
    carrier->attrs[std::size_t(RoleAttrType::MaxHP)] = 5000;
    IntArray shares(32, 5000);
    // The third and fourth entries of p0 are place and distance. From 1.0, facing along x, 20000
    // leads to 3.0 in front or -1.0 behind. An unknown place gives no position at all, which
    // differs from the origin.
    struct Case {
        IntArray p0;
        std::optional<LVector3> want;
    };
    const Case cases[] = {
        {{1, 2001, 1, 20000}, Raw(3000, 0, 0)},
        {{1, 2001, 2, 20000}, Raw(-1000, 0, 0)},  // behind the record's target (here C) along C's facing
        {{1, 2001, 3, 20000}, LVector3::zero},
        {{1, 2001, 3}, LVector3::zero},  // the origin needs no distance
        {{1, 2001, 9, 20000}, std::nullopt},
        {{1, 2001, 9}, std::nullopt},
        {{2, 2001}, std::nullopt},  // a copy stands in the caster's place
    };
    for (const Case& c : cases) {
        carrier->summons.clear();
        Put(Row(110, 6, {c.p0, shares}));
        ASSERT_EQ(carrier->summons.size(), 1u);
        EXPECT_EQ(carrier->summons[0].position, c.want);
        EXPECT_EQ(carrier->summons[0].attrs[2], 2500);
    }
    EXPECT_THROW(Put(Row(111, 6, {{1, 2001, 1, 0}, {5000}})), BattleError);  // p1 too short
    // In front of the caster or the target needs the distance; a summon needs its place kind.
    for (const IntArray& p0 : {IntArray{1, 2001, 1}, IntArray{1, 2001, 2}, IntArray{1, 2001}})
        EXPECT_THROW(Put(Row(112, 6, {p0, shares})), BattleError);
}

TEST_F(EffectKindsFixture, ControlKindsAndStates) {
    Put(Row(120, 7, {}));  // a silence without duration: idle, no state left
    EXPECT_EQ(carrier->state, ActionType::Idle);
    EXPECT_FALSE(carrier->states.ContainsKey(7));
    Put(Row(121, 13, {}, 1000));
    EXPECT_EQ(carrier->state, ActionType::Falldown);
    EXPECT_TRUE(carrier->states.ContainsKey(13));
    Put(Row(122, 11, {}, 1000));
    EXPECT_EQ(carrier->forceTarget, caster);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "C stopattack"), trace.end());
    EffectPtr t = Put(Row(123, 16, {}, 1000));
    EXPECT_EQ(carrier->state, ActionType::Transform);
    t->Destroy();
    EXPECT_EQ(carrier->state, ActionType::Idle);
}

TEST_F(EffectKindsFixture, ImmunityIsAddedAtEveryTickAndRemovedOnce) {
    auto row = Row(130, 15, {{7, 8}}, 2000);
    row->interval = 1000;
    EffectPtr e = Put(row);
    // Ten steps of 100 reach one tick at 1000 but not the end at 2000, so 7 is in the list twice,
    // from the start and the tick. Ending takes out one entry.
    for (int i = 0; i < 10; ++i) e->Update(LFloat(true, 100));
    EXPECT_EQ(std::count(carrier->immune.begin(), carrier->immune.end(), 7), 2);
    e->Destroy();
    EXPECT_EQ(std::count(carrier->immune.begin(), carrier->immune.end(), 7), 1);
}

TEST_F(EffectKindsFixture, ACastEffectCastingItselfStopsAtTheChainDepth) {
    std::vector<std::string> logs;
    // The sink writes to a local, so it is removed below before the checks, where a failed ASSERT
    // would leave the function.
    Engine::Log::SetSink([&](Engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
    auto row = Row(140, 18, {{5001}});
    int casts = 0;
    carrier->onCast = [&](const std::shared_ptr<BattleEffectInfo>& data, int32_t) {
        ++casts;
        // The cast skill puts the same instant cast effect on the carrier again.
        SkillEffectExtend::NewSkillEffect(carrier, 0, std::make_shared<BattleEffectInfo>(*data));
    };
    Put(row);
    Engine::Log::SetSink(nullptr);
    // Each cast runs inside the one before; the effect that would make one cast too many is cut
    // before casting.
    EXPECT_EQ(casts, ChainGuard::kMaxDepth);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("battle chain cut"), std::string::npos);
    EXPECT_NE(logs.back().find("cast effect "), std::string::npos) << logs.back();
}

// The frame's pass over the carried effects: from the last to the first, an ended effect left in
// the list untouched, one started during the pass first stepped in the next.
TEST_F(EffectKindsFixture, TheEffectPassStepsTheRunningEffectsOnly) {
    const LFloat frame(true, 500);
    EffectPtr a = Put(Row(901, 9, {}, 3000));
    EffectPtr b = Put(Row(902, 9, {}, 1000));
    EffectPtr c = Put(Row(903, 9, {}, 3000));
    // Two passes bring b to its 1000 and end it. After d joins, two more bring a and c to 2000 and
    // d to 1000, while b keeps both its time and its place.
    BuffBook::UpdateEffects(*carrier, frame);
    BuffBook::UpdateEffects(*carrier, frame);  // b ends here
    EXPECT_FALSE(b->IsActive);
    EffectPtr d = Put(Row(904, 9, {}, 3000));
    BuffBook::UpdateEffects(*carrier, frame);
    BuffBook::UpdateEffects(*carrier, frame);
    const std::vector<EffectPtr> listed{a, b, c, d};
    EXPECT_EQ(carrier->skillEffects, listed);
    EXPECT_EQ(a->timeCount, LFloat(true, 2000));
    EXPECT_EQ(b->timeCount, LFloat(true, 1000));
    EXPECT_EQ(c->timeCount, LFloat(true, 2000));
    EXPECT_EQ(d->timeCount, LFloat(true, 1000));

    // An effect that ends while the pass runs over it, and one that starts then.
    carrier->onCast = [&](const std::shared_ptr<BattleEffectInfo>&, int32_t) {
        a->Destroy();
        Put(Row(905, 9, {}, 3000));
    };
    auto cast = Row(906, 18, {{1}}, 3000);
    cast->interval = 500;
    cast->first_injury = 1;  // casts at its ticks only
    EffectPtr e = Put(cast);
    // The pass starts at e. Its tick ends a before its turn, so a stays at 2000, and appends f
    // above the starting place, so f waits at 0; d and c below still get their step.
    BuffBook::UpdateEffects(*carrier, frame);  // e ticks, ends a, starts f
    ASSERT_EQ(carrier->skillEffects.size(), 6u);
    EffectPtr f = carrier->skillEffects[5];
    EXPECT_EQ(f->timeCount, LFloat());
    EXPECT_EQ(a->timeCount, LFloat(true, 2000));
    EXPECT_EQ(d->timeCount, LFloat(true, 1500));
    carrier->onCast = nullptr;
    BuffBook::UpdateEffects(*carrier, frame);
    EXPECT_EQ(f->timeCount, LFloat(true, 500));
    EXPECT_EQ(a->timeCount, LFloat(true, 2000));
    EXPECT_EQ(c->timeCount, LFloat(true, 3000));
    EXPECT_FALSE(c->IsActive);
}

// A carrier emptied while the pass runs (re-initialised by a tick) steps what its list then holds
// below the place reached, as a walk over the list itself does.
TEST_F(EffectKindsFixture, AnEffectPassOverAnEmptiedListStepsWhatTheListThenHolds) {
    const LFloat frame(true, 500);
    EffectPtr first = Put(Row(911, 9, {}, 3000));
    EffectPtr second = Put(Row(912, 9, {}, 3000));
    auto cast = Row(913, 18, {{1}}, 3000);
    cast->interval = 500;
    cast->first_injury = 1;  // casts at its ticks only
    EffectPtr caster3 = Put(cast);
    std::vector<EffectPtr> fresh;
    carrier->onCast = [&](const std::shared_ptr<BattleEffectInfo>&, int32_t) {
        carrier->onCast = nullptr;
        carrier->Dispose();
        for (int32_t id : {914, 915, 916, 917}) fresh.push_back(Put(Row(id, 9, {}, 3000)));
    };
    // The tick comes at place 2, above first and second, which are gone from the list before their
    // turn and stay at 0. The local pointers keep them readable.
    BuffBook::UpdateEffects(*carrier, frame);
    ASSERT_EQ(fresh.size(), 4u);
    // The pass went on below the tick's place (2): places 1 and 0 of the new list.
    EXPECT_EQ(fresh[0]->timeCount, frame);
    EXPECT_EQ(fresh[1]->timeCount, frame);
    EXPECT_EQ(fresh[2]->timeCount, LFloat());
    EXPECT_EQ(fresh[3]->timeCount, LFloat());
    EXPECT_EQ(first->timeCount, LFloat());
    EXPECT_EQ(second->timeCount, LFloat());
    BuffBook::UpdateEffects(*carrier, frame);
    EXPECT_EQ(fresh[0]->timeCount, LFloat(true, 1000));
    EXPECT_EQ(fresh[3]->timeCount, frame);
}

}  // namespace
}  // namespace Corvane

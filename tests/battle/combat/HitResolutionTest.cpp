/*
 * Checks how damage effects are worked out and applied, with one attacker, one target and a battle
 * whose random draws are queued by hand. A test sets role attributes, queues the draws, and calls
 * Run, which builds an effect row and a record, passes them to HitResolution::Effective and
 * returns the record. Effective writes its results into that record and into the target, while the
 * roles and the battle append their calls to one shared trace, so a test can check amounts as well
 * as order. Draws must be queued before Run and match what the calculation asks for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/SkillRows.h"
#include "battle/skills/ConfigRows.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane {
namespace {

using namespace Doubles;
using A = RoleAttrType;

// Battle constants the damage steps read, restored after each test.
class ConstantsScope {
public:
    ConstantsScope()
        : effectLevel_(BattleMgr::EffectLevel), lv_(BattleMgr::LvRatio), stay_(BattleMgr::StayRatio) {
        // Thirty empty rows, indexed by effect type: a row lists the states that stop that type,
        // so by default no state blocks anything. ImmunityAndBlockingStates fills row 1 to block
        // damage.
        BattleMgr::EffectLevel.assign(30, {});
        // The level gap is raised to the second number and multiplied by the first, in 10000ths: a
        // gap of 3 gives 3 x 3 x 100 = 900, or +9 %.
        BattleMgr::LvRatio = {100, 2};
        BattleMgr::StayRatio = {1000, 1};
    }
    ~ConstantsScope() {
        BattleMgr::EffectLevel = effectLevel_;
        BattleMgr::LvRatio = lv_;
        BattleMgr::StayRatio = stay_;
    }

private:
    std::vector<std::vector<int32_t>> effectLevel_;
    std::vector<int32_t> lv_, stay_;
};

// An attacker and a target, every attribute 0 but the hit points; the effect row's first
// parameter row is p.
class DamageFixture : public testing::Test {
protected:
    void SetUp() override {
        Reset();
        // The installed sink captures this, so TearDown has to put the former one back before the
        // fixture is destroyed; otherwise a later log call would reach a dead object.
        sink = BattleLog::SetSink([this](BattleLog::Level, const std::string& m) { lines.push_back(m); });
    }
    void TearDown() override { BattleLog::SetSink(sink); }

    // Fresh roles for the next case; the log sink stays the one SetUp installed.
    void Reset() {
        atk = MakeRole("A", 1, CampType::Atk);
        tgt = MakeRole("T", 11, CampType::Def, 1000, 0);
        // The list holds copies of the two pointers, so the loop changes the same roles that atk
        // and tgt refer to. With 100000 hit points no hit in the damage table can kill, and the
        // loss can be read straight off CurrentHP.
        for (auto& r : {atk, tgt}) {
            maps.Place(r, &battle);
            r->attrs[std::size_t(A::MaxHP)] = 100000;
            r->attrs[std::size_t(A::CurrentHP)] = 100000;
            r->trace = &trace;
        }
        battle.trace = &trace;
    }

    void Set(const TestRolePtr& r, A attr, int32_t v) { r->attrs[std::size_t(attr)] = v; }

    // One damage effect of row p carried by the target, run once.
    std::shared_ptr<BattleEffectInfo> Run(const IntArray& p,
                                          const std::function<void(SkillEffectConfig&)>& edit = {},
                                          const std::function<void(BattleEffectInfo&)>& editRecord = {}) {
        // The edit callbacks run last on what they change: edit sees the finished default row,
        // editRecord sees a record with both roles and the row already set. Both may therefore
        // override any default before the effect runs. A new row and record are made on each call,
        // so nothing written by an earlier run carries over through them.
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = 900;
        row->eff_type = 1;
        row->eff_param = {p};
        if (edit) edit(*row);
        record = std::make_shared<BattleEffectInfo>();
        record->activeTarget = atk;
        record->passiveTarget = tgt;
        record->skillEffect = row;
        if (editRecord) editRecord(*record);
        effect = std::make_shared<SkillEffect>(SkillEffect::Token{}, tgt, 1, record);
        HitResolution::Effective(tgt, effect);
        return record;
    }
    // Appends a shield after those already on the target, and shields are drained in that order.
    // Only the list is changed: a test that checks the CurrentShield attribute must set it to the
    // matching total itself.
    std::shared_ptr<SkillEffect> Shield(int32_t value) {
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = 800;
        auto rec = std::make_shared<BattleEffectInfo>();
        rec->skillEffect = row;
        auto s = std::make_shared<SkillEffect>(SkillEffect::Token{}, nullptr, 2, rec);
        s->Value = value;
        tgt->shields.push_back(s);
        return s;
    }

    ConstantsScope constants;
    TestMaps maps;
    ScriptedBattle battle;
    TestRolePtr atk, tgt;
    Trace trace;
    std::shared_ptr<BattleEffectInfo> record;
    std::shared_ptr<SkillEffect> effect;
    std::vector<std::string> lines;
    BattleLog::Sink sink;
};

// Flat amounts: p = [attribute, 1 (flat), amount, kind, source]; kind 1 is a normal hit.
const IntArray kFlatNormal = {0, 1, 1000, 1, 0};
// Kind 2 passes by defence, damage reduction and shields, yet still takes the critical and spread
// draws and still triggers thorns.
const IntArray kFlatOther = {0, 1, 1000, 2, 0};
// 10000 per 10000 of the attacker's PAtk, a normal hit.
const IntArray kScaledNormal = {3, 0, 10000, 1, 1};

// Draws are taken in the order miss, critical, spread, and one that is not needed is skipped: a
// miss ends after its own draw, a forced critical takes no critical draw, and a hit fully absorbed
// by shields takes no spread draw. A spread draw of 5000 is neutral, because the factor runs from
// 105 % at 0 down by 1 % for each 1000.
TEST_F(DamageFixture, TableOfTheDamagePipeline) {
    struct Case {
        const char* name;
        IntArray p;
        std::vector<int32_t> draws;
        std::function<void()> setup;
        int64_t damage;
        bool miss, crit;
        int32_t useShield;
    };
    const Case cases[] = {
        {"miss 150 vs hit 50, draw 6250 misses",
         kFlatNormal,
         {6250},
         [&] {
             // These values give a 37.5 % miss chance, which occupies the top of the draw range:
             // 10000 - 3750 = 6250 is the lowest draw that misses.
             Set(tgt, A::Miss, 150);
             Set(atk, A::Hti, 50);
         },
         0,
         true,
         false,
         0},
        {"draw 6249 hits",
         kFlatNormal,
         {6249, 9999, 5000},
         [&] {
             Set(tgt, A::Miss, 150);
             Set(atk, A::Hti, 50);
         },
         1000,
         false,
         false,
         0},
        {"equal miss and hit: no miss draw",
         kFlatNormal,
         {9999, 5000},
         [&] {
             Set(tgt, A::Miss, 70);
             Set(atk, A::Hti, 70);
         },
         1000,
         false,
         false,
         0},
        {"a magic attacker never draws for a miss",
         kFlatNormal,
         {9999, 5000},
         [&] {
             Set(tgt, A::Miss, 5000);
             atk->configType = 3;
         },
         1000,
         false,
         false,
         0},
        {"rate 9000 capped at 6000: 5999 crits",
         kFlatNormal,
         {5999, 5000},
         [&] { Set(atk, A::Cri, 9000); },
         1500,
         false,
         true,
         0},
        {"rate 9000 capped at 6000: 6000 does not",
         kFlatNormal,
         {6000, 5000},
         [&] { Set(atk, A::Cri, 9000); },
         1000,
         false,
         false,
         0},
        {"a forced critical takes no draw", kFlatNormal, {5000}, [] {}, 1500, false, true, 0},
        {"flat other kind: no defence, no reduction",
         kFlatOther,
         {9999, 5000},
         [&] {
             Set(tgt, A::PDef, 5000);
             Set(tgt, A::DamReduce, 5000);
             Shield(300);
         },
         1000,
         false,
         false,
         0},
        {"shields 300 and 500 both drained",
         kFlatNormal,
         {9999, 5000},
         [&] {
             // 1000 - 300 - 500 leaves 200 damage, and useShield reports the 800 absorbed.
             Shield(300);
             Shield(500);
         },
         200,
         false,
         false,
         800},
        {"shields 300 and 900: the second keeps 200",
         kFlatNormal,
         {9999},
         [&] {
             Shield(300);
             Shield(900);
         },
         0,
         false,
         false,
         1000},
        {"defence 1000 against 1000",
         kScaledNormal,
         {9999, 5000},
         [&] {
             // Defence scales the damage by attack / (5 x defence + attack): 1000 x 1000 / (5000 +
             // 1000) = 166, rounded down.
             Set(atk, A::PAtk, 1000);
             Set(tgt, A::PDef, 1000);
         },
         166,
         false,
         false,
         0},
        {"defence reduced by half",
         kScaledNormal,
         {9999, 5000},
         [&] {
             // DefReduce is in 10000ths of the defence, so 5000 leaves 500 of it: 1000 x 1000 /
             // (2500 + 1000) = 285.
             Set(atk, A::PAtk, 1000);
             Set(tgt, A::PDef, 1000);
             Set(atk, A::DefReduce, 5000);
         },
         285,
         false,
         false,
         0},
        {"defence reduced to nothing",
         kScaledNormal,
         {9999, 5000},
         [&] {
             Set(atk, A::PAtk, 1000);
             Set(tgt, A::PDef, 1000);
             Set(atk, A::DefReduce, 10000);
         },
         1000,
         false,
         false,
         0},
        {"magic attacker: MAtk against MDef",
         kScaledNormal,
         {9999, 5000},
         [&] {
             atk->configType = 3;
             Set(atk, A::PAtk, 1000);
             Set(atk, A::MAtk, 1000);
             // A huge PDef shows that it is not read for a magic attacker: used in the formula, it
             // would leave a damage of 1 instead of 166.
             Set(tgt, A::PDef, 99999);
             Set(tgt, A::MDef, 1000);
         },
         166,
         false,
         false,
         0},
        {"damage reduction and enhancements",
         kFlatNormal,
         {9999, 5000},
         [&] {
             // The two enhancements multiply rather than add: 1000 x 1.5 x 1.5 = 2250, then 20 %
             // reduction gives 1800. Adding them would end at 1600.
             Set(atk, A::AtkEnh, 5000);
             Set(tgt, A::BeAtkEnh, 5000);
             Set(tgt, A::DamReduce, 2000);
         },
         1800,
         false,
         false,
         0},
        {"enhancements skipped for kind 3",
         {0, 1, 1000, 3, 0},
         {9999, 5000},
         [&] {
             Set(atk, A::AtkEnh, 5000);
             Set(tgt, A::BeAtkEnh, 5000);
         },
         1000,
         false,
         false,
         0},
        {"critical damage bonus",
         kFlatNormal,
         {0, 5000},
         [&] {
             // A rate of 1 makes 0 the only draw that crits. CriDam adds to the basic 1.5, so 1.5
             // + 0.5 doubles the damage.
             Set(atk, A::Cri, 1);
             Set(atk, A::CriDam, 5000);
         },
         2000,
         false,
         true,
         0},
        {"level gap 3 with ratio [100, 2]",
         kFlatNormal,
         {9999, 5000},
         [&] {
             Set(atk, A::Lv, 5);
             Set(tgt, A::Lv, 2);
         },
         1090,
         false,
         false,
         0},
        {"level gap capped",
         kFlatNormal,
         {9999, 5000},
         [&] {
             // A gap of 49 would give 49 x 49 x 100 = 240100; the bonus stops at 10000, which
             // doubles the damage.
             Set(atk, A::Lv, 50);
             Set(tgt, A::Lv, 1);
         },
         2000,
         false,
         false,
         0},
        {"spread draw 0: 105 %", kFlatNormal, {9999, 0}, [] {}, 1050, false, false, 0},
        {"spread draw 9999: 95.001 %", kFlatNormal, {9999, 9999}, [] {}, 950, false, false, 0},
        {"chapter stay",
         kFlatNormal,
         {9999, 5000},
         [&] {
             battle.type = BattleType::Chapter;
             battle.chapterStay = 500;  // 500 x 10000 / 1000 = 5000, capped at 10000
         },
         1500,
         false,
         false,
         0},
        {"chapter stay capped",
         kFlatNormal,
         {9999, 5000},
         [&] {
             // 5000 x 10000 / 1000 = 50000 is cut to 10000, again a doubling. Reset does not
             // itself change the battle type or the stay, so a case added after this one has to
             // set them if it needs other values.
             battle.type = BattleType::Chapter;
             battle.chapterStay = 5000;
         },
         2000,
         false,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset must come before setup: the setup lambdas reach atk and tgt through the fixture,
        // so they change whichever roles are current when called.
        Reset();
        battle.draws.clear();
        battle.drawn = 0;
        c.setup();
        battle.draws.assign(c.draws.begin(), c.draws.end());
        // The word "forced" in a case's name is what turns on eff_critical, so renaming such a
        // case changes what it runs.
        const bool forced = std::string(c.name).find("forced") != std::string::npos;
        auto d = Run(c.p, [&](SkillEffectConfig& row) { row.eff_critical = forced ? 1 : 0; });
        EXPECT_EQ(d->damage, c.damage);
        EXPECT_EQ(d->miss, c.miss);
        EXPECT_EQ(d->crit, c.crit);
        EXPECT_EQ(d->useShield, c.useShield);
        // Together these two checks pin the number of draws: one too many or too few would shift
        // the random sequence for everything that follows in a battle.
        EXPECT_EQ(battle.drawn, int32_t(c.draws.size()));
        EXPECT_TRUE(battle.draws.empty());
        EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentHP)], 100000 - c.damage);
    }
}

// Every step of the pipeline at once, one draw (the spread): a forced critical, so no critical
// draw, and equal miss and hit, so no miss draw. The critical multiplier comes before the damage
// modifier, which comes before the skill bonus.
TEST_F(DamageFixture, EveryFactorAtOnceInItsOrder) {
    Set(atk, A::PAtk, 2000);
    Set(tgt, A::PDef, 1000);
    Set(atk, A::AtkEnh, 2000);
    Set(tgt, A::BeAtkEnh, 1000);
    Set(tgt, A::DamReduce, 1000);
    Set(atk, A::CriDam, 5000);
    Set(atk, A::SkillBuff, 1000);
    Set(atk, A::Lv, 4);
    Set(tgt, A::Lv, 2);
    battle.type = BattleType::Chapter;
    battle.chapterStay = 200;
    battle.draws = {4000};
    auto d = Run(
        kScaledNormal, [](SkillEffectConfig& row) { row.eff_critical = 1; },
        [](BattleEffectInfo& r) {
            // Factors are in 10000ths, so this is x 1.5. Modifier slot 1 acts on damage and slot 2
            // on the critical rate; the second value is a flat addition, the third a percentage
            // applied after it.
            r.skillFactor = 15000;
            r.skillGroupSubType = 1;
            r.modify.Set(1, {0, 100, 5000});
        });
    // 2000 x 1.5 = 3000; x 1.2 x 1.1 = 3960; defence: 3960 x 2000 / (5 x 1000 + 2000) = 1131;
    // reduction 10 %: 1017; critical x 2.0: 2034; modifier + 100 then x 1.5: 3201; skill bonus
    // x 1.1: 3521; level gap 2: x 1.04 = 3661; chapter stay x 1.2: 4393; spread 4000: x 1.01.
    EXPECT_EQ(d->damage, 4436);
    EXPECT_TRUE(d->crit);
    EXPECT_EQ(battle.drawn, 1);
}

TEST_F(DamageFixture, CriticalModifierLiftsTheCapAndStillDraws) {
    Set(atk, A::Cri, 9000);
    battle.draws = {9990, 5000};
    // The flat 1000 lifts the rate from 9000 to 10000. A draw of 9990 would fail under the usual
    // cap of 6000, so the critical proves the cap is gone.
    auto d = Run(kFlatNormal, {}, [](BattleEffectInfo& r) { r.modify.Set(2, {0, 1000, 0}); });
    EXPECT_TRUE(d->crit);
    EXPECT_EQ(battle.drawn, 2);
    // A percentage on top: 5000 + 5000 x 2000 / 10000 = 6000, then capped by min(6000, 6000).
    Set(atk, A::Cri, 5000);
    battle.draws = {5999, 5000};
    d = Run(kFlatNormal, {}, [](BattleEffectInfo& r) { r.modify.Set(2, {0, 0, 2000}); });
    EXPECT_TRUE(d->crit);
    // The damage modifier: +100 flat, then +50 %.
    battle.draws = {9999, 5000};
    d = Run(kFlatNormal, {}, [](BattleEffectInfo& r) { r.modify.Set(1, {0, 100, 5000}); });
    EXPECT_EQ(d->damage, 1650);
    // A big-skill record adds the skill bonus.
    Set(atk, A::SkillBuff, 1000);
    battle.draws = {9999, 5000};
    d = Run(kFlatNormal, {}, [](BattleEffectInfo& r) { r.skillGroupSubType = 1; });
    EXPECT_EQ(d->damage, 1100);
}

TEST_F(DamageFixture, ShieldsAbsorbEverything) {
    Shield(300);
    auto second = Shield(900);
    // Equals 300 + 900. After 1000 is absorbed the first shield is removed, the second keeps 200,
    // and the attribute must follow to 200.
    tgt->attrs[std::size_t(A::CurrentShield)] = 1200;
    battle.draws = {9999};
    auto d = Run(kFlatNormal, [](SkillEffectConfig& row) { row.add_power = 100; });
    EXPECT_EQ(d->damage, 0);
    ASSERT_EQ(tgt->shields.size(), 1u);
    EXPECT_EQ(tgt->shields[0], second);
    EXPECT_EQ(second->Value, 200);
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentShield)], 200);
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentRage)], 0);  // no rage for a hit that did nothing
    const Trace want = {"A passive 3",  "T passive 4", "draw 9999",     "A passive 16",
                        "T passive 17", "T event 42",  "A passive 18",  "T passive 19",
                        "T event 35",   "T event 43",  "T tryaddstate", "tally 0"};
    EXPECT_EQ(trace, want);
    // A fully absorbed hit is still tallied once, with a damage of 0.
    ASSERT_EQ(battle.tally.size(), 1u);
}

TEST_F(DamageFixture, ThornsReflectBeforeReduction) {
    Set(tgt, A::Thorns, 2000);
    Set(tgt, A::DamReduce, 5000);
    battle.draws = {9999, 5000};
    auto d = Run({0, 1, 1001, 1, 0});
    // 1001 halved by DamReduce is 500. Thorns computed from that reduced amount would reflect 100,
    // not the 200 expected below.
    EXPECT_EQ(d->damage, 500);
    EXPECT_EQ(atk->attrs[std::size_t(A::CurrentHP)], 100000 - 200);  // 2000 x 1001 / 10000
    // Another kind reflects too; a struck role immune to damage reflects nothing.
    atk->attrs[std::size_t(A::CurrentHP)] = 100000;
    battle.draws = {9999, 5000};
    Run(kFlatOther);
    EXPECT_EQ(atk->attrs[std::size_t(A::CurrentHP)], 100000 - 200);
    auto rec = std::make_shared<BattleEffectInfo>();
    rec->activeTarget = atk;
    rec->damage = 1000;
    tgt->immune = {1};
    // Called directly, without a damage run before it. The attacker's hit points were not refilled
    // after the previous run, so the unchanged value means that nothing new was reflected.
    HitResolution::DoThorns(tgt, rec);
    EXPECT_EQ(atk->attrs[std::size_t(A::CurrentHP)], 100000 - 200);
}

TEST_F(DamageFixture, ImmunityAndBlockingStates) {
    // Immunity to type 1 stops the effect before any trigger or tally. A blocking state, tested
    // next, comes later: the backoff and the state attempt still happen, but there is no tally.
    tgt->immune = {1};
    Run(kFlatNormal);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(battle.tally.empty());
    tgt->immune.clear();
    BattleMgr::EffectLevel[1] = {12, 8};
    tgt->states = {8};
    Run(kFlatNormal, [](SkillEffectConfig& row) { row.tremble_role = 2; });
    EXPECT_EQ(trace, (Trace{"T backoff", "T tryaddstate"}));
    EXPECT_TRUE(battle.tally.empty());
    trace.clear();
    tgt->states.clear();
    // A type other than damage is handed to the role's own handler, seen as "T kind 2", and is
    // tallied with 0.
    Run(kFlatNormal, [](SkillEffectConfig& row) { row.eff_type = 2; });
    EXPECT_EQ(trace, (Trace{"T kind 2", "T tryaddstate", "tally 0"}));
    EXPECT_EQ(battle.tally.size(), 1u);
    // Bad rows raise BattleError instead of being skipped: an effect type beyond the 30 level
    // rows, a parameter row of three entries instead of five, and an attribute number of 40.
    EXPECT_THROW(Run(kFlatNormal, [](SkillEffectConfig& row) { row.eff_type = 30; }), BattleError);
    EXPECT_THROW(Run({0, 1, 1000}), BattleError);
    battle.draws = {9999};
    EXPECT_THROW(Run({40, 0, 1000, 1, 1}), BattleError);
}

TEST_F(DamageFixture, RageOfTheStruckRole) {
    Set(tgt, A::MaxRage, 100000);
    Set(tgt, A::HtiRetRage, 5000);
    battle.draws = {9999, 5000};
    Run(kFlatNormal, [](SkillEffectConfig& row) { row.add_power = 101; });
    // 101 raised by HtiRetRage's 50 % is 151.5, rounded down.
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentRage)], 151);
    Set(tgt, A::Miss, 200);
    battle.draws = {9999};
    Run(kFlatNormal, [](SkillEffectConfig& row) { row.add_power = 101; });
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentRage)], 151);  // a miss gains nothing
}

TEST_F(DamageFixture, DeathAndAHealingPassive) {
    Set(tgt, A::CurrentHP, 500);
    battle.draws = {9999, 5000};
    Run(kFlatNormal);
    EXPECT_TRUE(tgt->die);
    EXPECT_EQ(atk->kills, 1);
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentHP)], 0);
    // Only the end of the trace is compared, from the hit points changing onward. The tally gets
    // the full 1000 although the role had 500 left. The size check before the comparison keeps
    // trace.end() - tail.size() from pointing before the start.
    const Trace tail = {"T event 35",  "A passive 11",  "T passive 12", "T event 6", "T clearbullet",
                        "A passive 8", "T passive 9",   "A event 7",    "T fail",    "T stopattack",
                        "T event 43",  "T tryaddstate", "tally 1000"};
    ASSERT_GE(trace.size(), tail.size());
    EXPECT_EQ(Trace(trace.end() - tail.size(), trace.end()), tail);
    // A dead role takes nothing at all.
    trace.clear();
    battle.draws = {9999, 5000};
    Run(kFlatNormal);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "T event 43"), 0);

    // A passive on DoKill that heals keeps the role alive.
    tgt->die = false;
    Set(tgt, A::CurrentHP, 500);
    // The heal happens inside the trigger, so hit points must be read again after the passives
    // have run. Event 6 has still been sent once by then, but the attacker's event 7 and the death
    // are held back.
    tgt->onPassive = [&](PassiveTrigger t, const std::shared_ptr<BattleEffectInfo>&) {
        if (t == PassiveTrigger::DoKill) Set(tgt, A::CurrentHP, 300);
    };
    trace.clear();
    battle.draws = {9999, 5000};
    Run(kFlatNormal);
    EXPECT_FALSE(tgt->die);
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentHP)], 300);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "T event 6"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A event 7"), 0);
}

TEST_F(DamageFixture, DamageNarrowedTo32BitsWraps) {
    // 4294967296 + 1000 taken as 32 bits is 1000.
    battle.draws = {9999, 5000};
    Run(
        {0, 1, 1000, 2, 0}, [](SkillEffectConfig&) {}, [](BattleEffectInfo&) {});
    // The run above took 1000 hit points, so they are refilled to make the final figure depend on
    // OnHurt alone.
    Set(tgt, A::CurrentHP, 100000);
    auto big = std::make_shared<BattleEffectInfo>();
    big->activeTarget = atk;
    big->passiveTarget = tgt;
    big->damage = (int64_t(1) << 32) + 1000;
    HitResolution::OnHurt(tgt, big);
    EXPECT_EQ(tgt->attrs[std::size_t(A::CurrentHP)], 99000);
}

TEST(BattleEffectInfoClock, IdsComeFromTheInjectedClock) {
    int64_t now = 1700000000000;
    // Each record reads the clock once when built, whichever constructor is used, hence the
    // consecutive ids. The lambda refers to the local now, so the previous clock must be restored
    // before the test returns.
    auto previous = BattleEffectInfo::SetClock([&] { return now++; });
    BattleEffectInfo a;
    BattleEffectInfo b(true);
    EXPECT_EQ(a.id, 1700000000000);
    EXPECT_EQ(b.id, 1700000000001);
    EXPECT_EQ(a.skillFactor, 10000);
    EXPECT_TRUE(a.modify.Empty());
    BattleEffectInfo::SetClock(previous);
}

}  // namespace
}  // namespace Corvane

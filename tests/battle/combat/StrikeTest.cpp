#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/SkillRows.h"
#include "battle/skills/ConfigRows.h"
#include "battle/skills/HitIdList.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane {
namespace {

using namespace Doubles;
using A = RoleAttrType;

// A caster at the origin facing three defenders inside its circle; the sub-skill's effects are
// row 900 (damage on the struck role, always lands) and row 901 (a heal on the caster, 50 %).
// Every role runs an effect the moment it is added, as an instant effect does.
class StrikeFixture : public testing::Test {
protected:
    void SetUp() override {
        TestRows::Load(
            TestRows::Tables().skillEffectConfigMap,
            {{900, R"({"id":900,"eff_type":1,"eff_target":1,"eff_param":[[0,1,1000,1,0]],"add_power":50})"},
             {901, R"({"id":901,"eff_type":2,"eff_target":0,"eff_param":[[0]]})"}});
        levels = BattleMgr::EffectLevel;
        BattleMgr::EffectLevel.assign(30, {});
        caster = Role("A", 1, CampType::Atk, 0);
        for (int i = 0; i < 3; ++i)
            targets.push_back(Role("T" + std::to_string(i + 1), 11 + i, CampType::Def, 500 * (i + 1)));
        s = MakeSkill();
        s.row->tar_type = 4;
        s.row->tar_num = 5;
        s.row->range_type = 2;
        s.row->eff_group = {900, 901};
        s.skill->aoeRange = LFloat(5);
        s.skill->odds = {10000, 5000};
        s.skill->skillFactor = 20000;
        sink = BattleLog::SetSink([this](BattleLog::Level, const std::string& m) { lines.push_back(m); });
    }
    void TearDown() override {
        BattleLog::SetSink(sink);
        BattleMgr::EffectLevel = levels;
    }
    TestRolePtr Role(const std::string& name, int64_t id, CampType camp, int32_t x) {
        auto r = MakeRole(name, id, camp, x, 0);
        r->attrs[std::size_t(A::MaxHP)] = 100000;
        r->attrs[std::size_t(A::CurrentHP)] = 100000;
        r->trace = &trace;
        std::weak_ptr<TestRole> weak = r;
        r->onAdd = [this, weak](const std::shared_ptr<BattleEffectInfo>& data) {
            auto self = weak.lock();
            added.push_back(data);
            auto e = std::make_shared<SkillEffect>(SkillEffect::Token{}, self, 1, data);
            HitResolution::Effective(self, e);
            return e;
        };
        maps.Place(r, &battle);
        return r;
    }
    std::shared_ptr<BattleEffectInfo> Strike(const CombatRolePtr& aimed) {
        auto data = std::make_shared<BattleEffectInfo>();
        data->activeTarget = caster;
        data->passiveTarget = aimed;
        data->skill = s.skill;
        data->skillFactor = s.skill->skillFactor;
        data->skillGroupId = 77;
        data->hitPos = caster->position;
        HitResolution::HitTargets(caster, data);
        return data;
    }

    std::vector<std::vector<int32_t>> levels;
    TestMaps maps;
    ScriptedBattle battle;
    TestRolePtr caster;
    std::vector<TestRolePtr> targets;
    TestSkill s;
    Trace trace;
    std::vector<std::shared_ptr<BattleEffectInfo>> added;
    std::vector<std::string> lines;
    BattleLog::Sink sink;
};

TEST_F(StrikeFixture, AreaStrikeCopiesTheRecordWithoutTheSkillFactor) {
    battle.draws = {9999, 5000, 9999, 9999, 5000, 9999, 9999, 5000, 0};
    // Every record made gets a new stamp: the copies must carry the strike's own id, not theirs.
    int64_t now = 1000;
    auto previous = BattleEffectInfo::SetClock([&] { return now++; });
    auto data = Strike(targets[1]);
    BattleEffectInfo::SetClock(previous);
    EXPECT_EQ(data->hurtTargetIds, (std::vector<int64_t>{12, 11, 13}));  // the aimed role first
    ASSERT_EQ(added.size(), 4u);                                         // three damages, one heal
    for (auto& rec : added) {
        EXPECT_EQ(rec->id, data->id);
        EXPECT_EQ(rec->skillGroupId, 77);
        EXPECT_EQ(rec->skillFactor, 10000);  // the area path does not carry the factor
        EXPECT_EQ(ActiveRole(rec), caster.get());
    }
    EXPECT_EQ(PassiveRole(added[0]), targets[1].get());
    EXPECT_EQ(added[3]->skillEffect->id, 901);
    EXPECT_EQ(PassiveRole(added[3]), targets[2].get());  // the heal's record names the struck role
    EXPECT_EQ(battle.drawn, 9);
    EXPECT_EQ(targets[0]->attrs[std::size_t(A::CurrentHP)], 100000 - 1000);
    EXPECT_EQ(targets[1]->attrs[std::size_t(A::CurrentRage)], 50);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A event 9"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A kind 2"), 1);
}

TEST_F(StrikeFixture, SingleTargetStrikeKeepsTheFactorAndHitsTheDead) {
    s.row->bullet_mode = 1;
    s.skill->odds = {10000, 0};  // odds of 0 still take a draw and never land
    targets[2]->die = true;
    battle.draws = {9999, 5000, 0};
    auto data = Strike(targets[2]);
    EXPECT_EQ(data->hurtTargetIds, std::vector<int64_t>{13});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->skillFactor, 20000);
    EXPECT_EQ(added[0]->damage, 2000);  // counted in the tally although the role is dead
    ASSERT_EQ(battle.tally.size(), 1u);
    EXPECT_EQ(targets[2]->attrs[std::size_t(A::CurrentHP)], 100000);
    EXPECT_EQ(battle.drawn, 3);
}

TEST_F(StrikeFixture, MismatchedOddsEmptyAreaAndShake) {
    s.row->bullet_mode = 1;
    s.skill->odds = {10000};
    auto data = Strike(targets[0]);
    EXPECT_EQ(lines, std::vector<std::string>{"eff_group.Length != odds.Length  ->subskill id:500"});
    EXPECT_EQ(data->hurtTargetIds, std::vector<int64_t>{11});
    EXPECT_TRUE(added.empty());

    s.row->bullet_mode = 0;
    s.row->tar_type = 9;  // no neutrals: nobody in the area
    trace.clear();
    Strike(nullptr);
    EXPECT_EQ(trace, (Trace{"A event 9", "A subskillover"}));

    s.row->tar_type = 4;
    s.row->tremble = 1;
    s.skill->odds = {20000, 20000};
    s.row->range_type = 1;
    Strike(nullptr);  // nobody aimed at: an empty area again, no shake
    EXPECT_EQ(battle.shakes, 0);
    battle.draws = {9999, 5000};
    Strike(targets[0]);
    EXPECT_EQ(battle.shakes, 1);
}

TEST_F(StrikeFixture, GoldenDrawTraceOfOneAreaStrike) {
    battle.Seed(7845);
    battle.trace = &trace;
    for (auto& t : targets) {
        t->attrs[std::size_t(A::Miss)] = 150;  // a 37.5 % miss chance
    }
    caster->attrs[std::size_t(A::Hti)] = 50;
    caster->attrs[std::size_t(A::Cri)] = 3000;
    Strike(targets[0]);
    Trace draws;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].rfind("draw ", 0) != 0) continue;
        // The call site: the line just before the draw.
        draws.push_back((i ? trace[i - 1] : std::string("start")) + " | " + trace[i]);
    }
    const Trace want = {
        "T1 passive 4 | draw 8608",   // T1, row 900 (sure odds): miss draw, >= 6250 misses
        "tally 0 | draw 224",         // T1, row 901 odds: lands (a heal on the caster, no draws)
        "T2 passive 4 | draw 400",    // T2, row 900: miss draw, hits
        "draw 400 | draw 5696",       // critical draw (rate 3000): no critical
        "T2 passive 17 | draw 9008",  // spread draw: 1000 becomes 959
        "tally 959 | draw 1616",      // T2, row 901 odds: lands
        "T3 passive 4 | draw 6912",   // T3, row 900: miss draw, misses
        "tally 0 | draw 6768",        // T3, row 901 odds: does not land
    };
    EXPECT_EQ(draws, want);
}

// A record's hit ids keep their order and compare by content whether they sit inside the list or
// on the heap, across the step from one to the other, and in a copy of either.
TEST(HitIdList, KeepsOrderAndContentInsideTheListAndPastIt) {
    for (std::size_t n : {std::size_t(0), std::size_t(1), HitIdList::kRoom, HitIdList::kRoom + 1,
                          3 * HitIdList::kRoom + 1}) {
        HitIdList ids;
        std::vector<int64_t> want;
        for (std::size_t i = 0; i < n; ++i) {
            const int64_t id = 1000 - 7 * int64_t(i);
            ids.push_back(id);
            want.push_back(id);
        }
        const HitIdList copy = ids;
        EXPECT_EQ(ids, want) << n;
        EXPECT_EQ(copy, want) << n;
        EXPECT_EQ(ids.size(), n);
        EXPECT_EQ(std::find(copy.begin(), copy.end(), 1000 - 7 * int64_t(n)), copy.end()) << n;
        ids.push_back(1);
        EXPECT_FALSE(ids == copy) << n;
        EXPECT_EQ(ids[n], 1) << n;
    }
}

}  // namespace
}  // namespace Corvane

/*
 * Runs passive skills against a small scripted battle and checks conditions, actions and triggers,
 * first one by one and then together. R owns the passive, while the record of a hit names A as its
 * source and T as its target. Through its interface each role asks the shared battle for pools,
 * filtered targets, random draws and effect rows, so a test fixes these answers before the call.
 * Casts, filter requests and added effects go to the battle's trace; health, hurts and passive
 * attributes stay on the role they hit.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "battle/BattleError.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/ChainGuard.h"
#include "battle/skills/IEffectCarrier.h"
#include "battle/skills/PassiveSkillInfo.h"
#include "battle/skills/PassiveSkills.h"
#include "battle/skills/SkillGroupInfo.h"
#include "engine/core/Log.h"

namespace Corvane {
namespace {

using Trace = std::vector<std::string>;

// The shared battle of the passive tests: pools by number, a scripted generator with a counter.
struct PassiveBattle {
    std::map<int32_t, PassiveRoleList> pools;
    PassiveRoleList filtered;  // the answer of every FilterTarget
    // Taken from the front. A draw beyond the scripted ones throws, so an unexpected use of the
    // generator fails the test.
    std::deque<int32_t> draws;
    int32_t drawn = 0;
    int32_t dungeonId = 0;
    LFloat centerX;
    Trace trace;
    std::map<int32_t, std::shared_ptr<SkillEffectConfig>> effectRows;
};

// Keeps a plain reference to the battle, which must therefore outlive the role. As the target of
// actions it also plays the effect carrier, but adding an effect only logs the row's id and starts
// nothing.
class PassiveRole : public IPassiveRole,
                    public IEffectCarrier,
                    public std::enable_shared_from_this<PassiveRole> {
public:
    PassiveRole(PassiveBattle& battle, std::string name, int64_t id, CampType side)
        : battle(battle), name(std::move(name)), id(id), side(side), conf(std::make_shared<HeroConfig>()) {}

    PassiveBattle& battle;
    std::string name;
    int64_t id;
    CampType side;
    LVector3 position;
    std::shared_ptr<HeroConfig> conf;
    OrderedMap<int32_t, PassiveGroupList> passiveMap;
    // passiveAttr sums what passives add and is kept apart from attrs, so such a gain does not
    // show in GetAttr.
    std::array<int32_t, kRoleAttrTypeCount> attrs{}, base{}, passiveAttr{};
    std::set<int32_t> states;
    LFloat timeCount;
    std::map<int32_t, std::shared_ptr<SkillGroupInfo>> groups;
    std::set<std::pair<int32_t, int32_t>> buffs;
    std::vector<int64_t> hurts;
    std::function<void(const std::shared_ptr<BattleEffectInfo>&, int32_t)> onCast;

    void Log(const std::string& s) { battle.trace.push_back(name + " " + s); }

    int64_t RoleId() const override { return id; }
    CampType Side() const override { return side; }
    LVector3 Position() const override { return position; }
    std::shared_ptr<const HeroConfig> HeroConf() const override { return conf; }
    std::shared_ptr<IEffectCarrier> Carrier() override { return shared_from_this(); }
    OrderedMap<int32_t, PassiveGroupList>& PassiveMap() override { return passiveMap; }
    int32_t GetAttr(RoleAttrType t) const override { return attrs[std::size_t(t)]; }
    int32_t GetBaseAttr(RoleAttrType t) const override { return base[std::size_t(t)]; }
    void UpdateAttr(RoleAttrType t, int32_t v) override {
        if (t == RoleAttrType::CurrentHP) v = std::clamp(v, 0, attrs[std::size_t(RoleAttrType::MaxHP)]);
        attrs[std::size_t(t)] = v;
    }
    void AddPassiveAttr(int32_t t, int32_t v) override { passiveAttr[std::size_t(t)] += v; }
    bool CheckState(int32_t s) const override { return states.count(s) > 0; }
    LFloat TimeCount() const override { return timeCount; }
    std::shared_ptr<SkillGroupInfo> GetSkill(int32_t g) override {
        auto it = groups.find(g);
        return it == groups.end() ? nullptr : it->second;
    }
    bool HasBuff(int32_t map, int32_t key) const override { return buffs.count({map, key}) > 0; }
    void RaiseHurt(const std::shared_ptr<BattleEffectInfo>& d) override { hurts.push_back(d->damage); }
    PassiveRoleList GetRolesByType(int32_t type) override { return battle.pools[type]; }
    // The answer does not depend on the arguments; type and state check are logged, so the trace
    // shows what was asked for.
    PassiveRoleList FilterTarget(int32_t tarType, int32_t, int32_t, bool checkState,
                                 const std::shared_ptr<BattleEffectInfo>&, bool) override {
        Log("filter " + std::to_string(tarType) + (checkState ? " checked" : ""));
        return battle.filtered;
    }
    int32_t DungeonId() const override { return battle.dungeonId; }
    LFloat SceneCenterX() const override { return battle.centerX; }
    int32_t Random() override {
        ++battle.drawn;
        if (battle.draws.empty()) throw std::logic_error("draw not scripted");
        int32_t v = battle.draws.front();
        battle.draws.pop_front();
        return v;
    }
    void CastSkill(const std::shared_ptr<BattleEffectInfo>& d, int32_t skillId) override {
        Log("cast " + std::to_string(skillId) + " factor " + std::to_string(d->skillFactor));
        if (onCast) onCast(d, skillId);
    }
    // Null stands for a row missing from the config, which action 2 passes over.
    std::shared_ptr<const SkillEffectConfig> EffectRow(int32_t rowId) override {
        auto it = battle.effectRows.find(rowId);
        return it == battle.effectRows.end() ? nullptr : it->second;
    }

    bool IsImmune(int32_t) const override { return false; }
    void BuffState(SkillEffectState, const std::shared_ptr<SkillEffect>&) override {}
    std::shared_ptr<SkillEffect> AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& d) override {
        Log("add " + std::to_string(d->skillEffect->id));
        return nullptr;
    }
    int32_t DelayCall(LFloat, std::function<void()>) override { return 0; }
};

using RolePtr = std::shared_ptr<PassiveRole>;

struct PassiveFixture : testing::Test {
    PassiveBattle battle;
    RolePtr r = std::make_shared<PassiveRole>(battle, "R", 1, CampType::Atk);
    RolePtr a = std::make_shared<PassiveRole>(battle, "A", 2, CampType::Def);
    RolePtr t = std::make_shared<PassiveRole>(battle, "T", 3, CampType::Atk);
    std::vector<std::shared_ptr<SkillGroupConfig>> rows;

    // Roles hold passives and hooks, and the battle's lists hold roles; emptying both sides lets
    // the roles go while the battle still exists.
    void TearDown() override {
        for (auto& x : {r, a, t}) {
            x->passiveMap.Clear();
            x->onCast = nullptr;
        }
        battle.pools.clear();
        battle.filtered.clear();
    }
    std::shared_ptr<BattleEffectInfo> Record() {
        auto d = std::make_shared<BattleEffectInfo>();
        d->activeTarget = a;
        d->passiveTarget = t;
        return d;
    }
    // con and value run in parallel: condition i reads parameter row i. The group is made active,
    // and its action list is empty until a test fills PassiveActions.
    std::shared_ptr<SkillGroupInfo> Group(int32_t id, IntArray con, IntArray2 value, int32_t trig = 2) {
        auto row = std::make_shared<SkillGroupConfig>();
        row->id = id;
        row->type = 2;
        row->sub_type = trig;
        row->unlock = {1};
        row->fight = {1};
        row->passive_action = {{}};
        row->type_con = std::move(con);
        row->value = std::move(value);
        rows.push_back(row);
        auto g = std::make_shared<SkillGroupInfo>(row, 1);
        g->IsActive = true;
        return g;
    }
    static std::shared_ptr<PassiveSkillInfo> Action(int32_t type, IntArray value, int64_t factor = 10000) {
        auto c = std::make_shared<PassiveActionConfig>();
        c->id = 700 + type;
        c->type = type;
        c->value = std::move(value);
        c->damage_value = {10000, 10000};
        auto s = std::make_shared<PassiveSkillInfo>(c, 1);
        s->skillFactor = factor;
        return s;
    }
};

TEST_F(PassiveFixture, TheTwentyNineConditions) {
    // The values from here on are the facts the conditions ask about. R has 500 rage at time 3.0,
    // T is at 2000 of 10000 health, and A stands 1.5 from R.
    r->attrs[std::size_t(RoleAttrType::CurrentRage)] = 500;
    r->timeCount = LFloat(true, 3000);
    r->states = {22, 9};
    t->attrs[std::size_t(RoleAttrType::CurrentHP)] = 2000;
    t->attrs[std::size_t(RoleAttrType::MaxHP)] = 10000;
    t->conf->type = 4;
    t->conf->sex = 2;
    t->conf->camp = 3;
    t->conf->id = 1003;
    a->conf->id = 1002;
    a->attrs[std::size_t(RoleAttrType::Palsy)] = 3000;
    a->position = LVector3(true, -500, 0, 0);
    t->buffs = {{1, 5}};
    battle.pools[3] = {r, t};
    battle.pools[4] = {a};
    battle.pools[9] = {t};
    battle.dungeonId = 8;
    // The counter lives in a group of A, the hit's source, and not in one of the passive's owner.
    a->groups[44] = Group(44, {}, {});
    a->groups[44]->UseCount = 3;
    a->position = LVector3(true, 1500, 0, 0);  // 1.5 from R

    struct Case {
        int32_t type;
        IntArray p;
        bool want;
        int32_t draws = 0;
    };
    // Order matters: condition 9 resets A's counter, so the same {44, 3} holds at a count of 3 and
    // fails right after. Boundaries differ: rage of 500 meets 500 and damage of 600 meets 600, but
    // health of 2000 is not below 2000 and a distance of 1.5 is not nearer than 15000. In the
    // first case of condition 6, T's 2000 of 10000 is 20 %, under the 30 % asked.
    const Case cases[] = {
        {1, {}, true},
        {2, {500}, true},
        {2, {501}, false},
        {3, {3000}, true},
        {4, {1}, true},
        {4, {0}, false},
        {5, {0}, true},
        {6, {0, 3, 2, 3000, 1, 1, 2}, true},  // T's HP below 30 % of its MaxHP
        {6, {0, 3, 1, 3000, 1, 1}, true},     // below 3000
        {6, {0, 3, 1, 2000, 1, 1}, false},
        {6, {3, 2, 0, 2, 3}, true},   // two roles in pool 3
        {6, {9, 0, 0, 2, 2}, true},   // a role of sex 2
        {6, {0, 0, 0, 0, 7}, false},  // unknown mode
        {7, {1, 600}, true},
        {7, {2, 1000}, false},  // 10 % of 10000 is 1000; 600 < 1000
        {8, {3, 1, 5}, true},
        {8, {3, 2, 5}, false},
        {8, {3, 7, 5}, false},
        {9, {44, 3}, true},  // holds, and resets the count
        {9, {44, 3}, false},
        {10, {20000}, true},
        {10, {15000}, false},  // strictly nearer
        {11, {2, 6}, true},
        {12, {1, 40}, false},
        {13, {1, 4}, true},
        {14, {1}, true},
        {15, {7, 8}, true},
        {16, {}, true},  // a defender right of the center
        {17, {8, 9}, true},
        {17, {8}, false},
        {18, {}, true},
        {19, {}, true},
        {20, {3}, true},
        {21, {1}, true},
        {22, {}, false},
        {23, {1003, 3}, true},
        {24, {1003, 3}, false},
        {25, {1001, 1002}, true},
        {26, {1002}, false},
        {27, {1, 1}, false},  // A is not R
        {27, {2, 0}, true},
        {28, {4, 5}, true},
        {29, {}, true, 1},
        {29, {}, false, 1},
        {30, {}, false},
    };
    // Condition 29 compares the draw with A's Palsy of 3000: 2999 is below and holds, 3000 is not.
    battle.draws = {2999, 3000};
    battle.filtered = {t};
    auto effectRow = std::make_shared<SkillEffectConfig>();
    effectRow->special_buff = {5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << c.type);
        auto d = Record();
        d->damage = 600;
        d->crit = true;
        d->skillGroupSubType = 6;
        d->skillGroupId = 41;
        d->skillEffect = effectRow;
        auto g = Group(90, {c.type}, {c.p});
        const int32_t before = battle.drawn;
        EXPECT_EQ(PassiveSkills::ExcutePassiveCondition(*r, *g, d), c.want);
        EXPECT_EQ(battle.drawn - before, c.draws);
    }
    EXPECT_EQ(a->groups[44]->UseCount, 0);
}

TEST_F(PassiveFixture, ShortParametersAndAMissingRecordAreErrors) {
    auto d = Record();
    // Conditions 23 and 6 have fewer numbers here than they read, and 18 needs a record. A group
    // without conditions reads neither, so it passes with a null record.
    EXPECT_THROW(PassiveSkills::ExcutePassiveCondition(*r, *Group(1, {23}, {{1003}}), d), BattleError);
    EXPECT_THROW(PassiveSkills::ExcutePassiveCondition(*r, *Group(2, {6}, {{0, 1, 1, 1}}), d), BattleError);
    EXPECT_THROW(PassiveSkills::ExcutePassiveCondition(*r, *Group(3, {18}, {{}}), nullptr), BattleError);
    EXPECT_TRUE(PassiveSkills::ExcutePassiveCondition(*r, *Group(4, {}, {}), nullptr));
}

TEST_F(PassiveFixture, TheNineActions) {
    // R's base attack is 2000, its current attack 3000 and T's base 1000, so a result shows which
    // was read. R's own BeHealEnh of 5000 scales the heals by 1.5.
    r->base[std::size_t(RoleAttrType::PAtk)] = 2000;
    r->base[std::size_t(RoleAttrType::CurrentHP)] = 2000;
    r->attrs[std::size_t(RoleAttrType::PAtk)] = 3000;
    r->attrs[std::size_t(RoleAttrType::BeHealEnh)] = 5000;
    t->base[std::size_t(RoleAttrType::PAtk)] = 1000;
    battle.effectRows[61] = std::make_shared<SkillEffectConfig>();
    battle.effectRows[61]->id = 61;
    battle.effectRows[61]->eff_target = 1;
    battle.effectRows[62] = std::make_shared<SkillEffectConfig>();
    battle.effectRows[62]->id = 62;
    battle.filtered = {t};

    struct Case {
        const char* what;
        std::shared_ptr<PassiveSkillInfo> action;
        int64_t wantHp;      // T's HP after, from 5000
        int64_t wantDamage;  // the record's damage after, from 1000
        std::vector<int64_t> wantHurts;
        Trace wantTrace;
    };
    // Action 4 gives 2000 x 0.1 = 200 from R's base health; action 6 heals 100 x 2 x 1.5 = 300;
    // action 7 heals 3000 x 0.1 x 1.5 = 450; action 9 heals 1000 x 0.1 x 1.5 = 150 from the
    // damage. Action 2 gives row 61 to the filtered T and row 62 to R itself, and skips 63, which
    // has no row. Targets are filtered even for an unknown type.
    const std::vector<Case> cases = {
        {"1 casts",
         Action(1, {5001, 5002}, 15000),
         5000,
         1000,
         {},
         {"R filter 0 checked", "R cast 5001 factor 15000", "R cast 5002 factor 15000"}},
        {"2 applies",
         Action(2, {61, 62, 63}),
         5000,
         1000,
         {},
         {"R filter 0 checked", "T add 61", "R add 62"}},
        {"4 by R's base", Action(4, {1, 3, 1000}), 5200, 1000, {}, {"R filter 0 checked"}},
        {"6 heals by damage", Action(6, {0, 1, 100}, 20000), 5300, 1000, {300}, {"R filter 0 checked"}},
        {"6 kind 2", Action(6, {3, 2, 1}), 5450, 1000, {450}, {"R filter 0 checked"}},  // 1000 x 3000 x 1 /
                                                                                        // 10000 x 1.5
        {"7 heals by attribute", Action(7, {3, 2, 1000}), 5450, 1000, {450}, {"R filter 0 checked"}},
        {"8 kind 1 takes a share", Action(8, {3000, 1}), 4700, 700, {-300}, {"R filter 0 checked"}},
        {"8 kind 2 adds damage", Action(8, {3000, 2}), 4700, 1000, {-300}, {"R filter 0 checked"}},
        {"8 other kind", Action(8, {3000, 5}), 5000, 1000, {0}, {"R filter 0 checked"}},
        {"9 heals by ratio", Action(9, {0, 2, 1000}), 5150, 1000, {150}, {"R filter 0 checked"}},
        {"unknown", Action(12, {1}), 5000, 1000, {}, {"R filter 0 checked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->attrs[std::size_t(RoleAttrType::MaxHP)] = 10000;
        t->attrs[std::size_t(RoleAttrType::CurrentHP)] = 5000;
        t->hurts.clear();
        battle.trace.clear();
        auto d = Record();
        d->damage = 1000;
        PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::OnAttack, *c.action, d);
        EXPECT_EQ(t->attrs[std::size_t(RoleAttrType::CurrentHP)], c.wantHp);
        EXPECT_EQ(d->damage, c.wantDamage);
        // Action 8 reports its loss of 1000 x 0.3 = 300 as -300 while the hit's record reads 700
        // or 1000, so the hurt travels in a record of its own. Action 4 changes health without a
        // hurt.
        EXPECT_EQ(t->hurts, c.wantHurts);
        EXPECT_EQ(battle.trace, c.wantTrace);
    }
    EXPECT_EQ(battle.drawn, 0);

    // 3: a passive attribute of the ratio of R's base; 5: the running hit's modifier, once per target.
    battle.filtered = {t, a};
    // 2000 x 0.5 x 2 = 2000 from R's base attack for both targets; T's own base of 1000 would have
    // given 1000.
    PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::OnAttack, *Action(3, {3, 2, 5000}, 20000),
                                       Record());
    EXPECT_EQ(t->passiveAttr[3], 2000);
    EXPECT_EQ(a->passiveAttr[3], 2000);
    auto d = Record();
    // The modifier belongs to the record, not to a target, so two targets add 500 each to the same
    // entry.
    PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::OnAttack, *Action(5, {1, 2, 500}), d);
    ASSERT_TRUE(d->modify.ContainsKey(1));
    EXPECT_EQ((*d->modify.Find(1))[2], 1000);  // two targets: added twice
    // An entry has three numbers, 0 to 2, so position 3 is rejected instead of being written past
    // the end.
    EXPECT_THROW(
        PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::OnAttack, *Action(5, {1, 3, 500}), d),
        BattleError);

    // Built on DirectlyEffective, the pools are taken without the state check.
    battle.trace.clear();
    battle.filtered = {};
    PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::DirectlyEffective, *Action(7, {3, 1, 1}), d);
    EXPECT_EQ(battle.trace, Trace{"R filter 0"});
}

TEST_F(PassiveFixture, HpSetToZeroByAnActionLeavesTheRoleToItsNextHurt) {
    t->attrs[std::size_t(RoleAttrType::MaxHP)] = 10000;
    t->attrs[std::size_t(RoleAttrType::CurrentHP)] = 200;
    battle.filtered = {t};
    PassiveSkills::ExcutePassiveAction(*r, PassiveTrigType::OnAttack, *Action(4, {1, 1, -500}), Record());
    EXPECT_EQ(t->attrs[std::size_t(RoleAttrType::CurrentHP)], 0);
    EXPECT_EQ(t->hurts.size(), 0u);  // only the attribute write: nothing decides a death here
}

TEST_F(PassiveFixture, TriggersGiveFreshOrSharedRecordsAndRestartCooldowns) {
    std::vector<std::shared_ptr<BattleEffectInfo>> seen;
    auto g1 = Group(1, {}, {});
    auto g2 = Group(2, {}, {});
    g1->cd = g2->cd = LFloat(true, 1000);
    g1->PassiveActions = {Action(1, {5001})};
    g2->PassiveActions = {Action(1, {5002})};
    // The map's key is the trigger number, and both groups listen to the same one. With no record
    // passed in, the trigger still has to give each cast a record, which the hook collects.
    r->passiveMap.GetOrAdd(2) = {g1, g2};
    r->onCast = [&](const std::shared_ptr<BattleEffectInfo>& d, int32_t) { seen.push_back(d); };
    battle.filtered = {t};
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(2), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // The restart puts the whole cd into attackTime, and a group can run again when that is back
    // at 0.
    EXPECT_EQ(g1->attackTime._val, 1000);  // cooldown restarted
    // Off cooldown now: nothing runs.
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(2), nullptr);
    EXPECT_EQ(seen.size(), 2u);

    // A cooldown restarts even when the action finds no target.
    auto g3 = Group(3, {}, {}, 19);
    g3->cd = LFloat(true, 500);
    g3->PassiveActions = {Action(8, {3000, 1})};
    r->passiveMap.GetOrAdd(19) = {g3};
    battle.filtered = {};
    auto hit = Record();
    hit->damage = 1000;
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(19), hit);
    // Without a target action 8 takes nothing, so the hit keeps its 1000, but the group has spent
    // its cooldown.
    EXPECT_EQ(g3->attackTime._val, 500);
    EXPECT_EQ(hit->damage, 1000);

    // The record of the hit itself is shared with the passive: a share of it changes that hit.
    g3->attackTime = LFloat::zero;
    battle.filtered = {t};
    t->attrs[std::size_t(RoleAttrType::MaxHP)] = 10000;
    t->attrs[std::size_t(RoleAttrType::CurrentHP)] = 5000;
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(19), hit);
    EXPECT_EQ(hit->damage, 700);
}

TEST_F(PassiveFixture, AOneShotEffectNeverTriggersItsOwnCastersPassives) {
    auto g = Group(1, {}, {}, 7);
    r->passiveMap.GetOrAdd(7) = {g};
    auto row = std::make_shared<SkillEffectConfig>();
    row->last_times = 1;
    auto d = std::make_shared<BattleEffectInfo>();
    // R is both the owner of the passive and the source of the effect, and last_times of 1 makes
    // the effect one-shot; the two together make the trigger pass the group over. With last_times
    // back at 0 the group is run.
    d->activeTarget = r;
    d->passiveTarget = r;
    d->skillEffect = row;
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(7), d);
    EXPECT_TRUE(battle.trace.empty());
    row->last_times = 0;
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(7), d);
    EXPECT_EQ(battle.trace, Trace{});  // runs, but has no actions
    EXPECT_EQ(g->attackTime._val, 0);
}

TEST_F(PassiveFixture, ConditionNineResetsItsCounterEvenWhenThePassiveDoesNotFire) {
    a->groups[44] = Group(44, {}, {});
    a->groups[44]->UseCount = 2;
    // Condition 9 holds at a count of 2 and clears it, then 22 fails as the record is no miss. The
    // reset is not undone, so the count has to build up again before 9 can hold.
    auto g = Group(1, {9, 22}, {{44, 2}, {}}, 19);  // the hit must also be a miss
    r->passiveMap.GetOrAdd(19) = {g};
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(19), Record());
    EXPECT_EQ(a->groups[44]->UseCount, 0);
    EXPECT_TRUE(battle.trace.empty());
}

TEST_F(PassiveFixture, PassivesSettingEachOtherOffStopAtTheChainDepth) {
    std::vector<std::string> logs;
    Engine::Log::SetSink([&](Engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
    auto g = Group(1, {}, {}, 2);
    g->PassiveActions = {Action(1, {5001})};
    r->passiveMap.GetOrAdd(2) = {g};
    battle.filtered = {t};
    int casts = 0;
    // Each cast sets off the trigger that caused it. With a cd of zero no cooldown stops this,
    // which leaves the depth limit to end it.
    r->onCast = [&](const std::shared_ptr<BattleEffectInfo>&, int32_t) {
        ++casts;
        PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(2),
                                         nullptr);  // zero cooldown: it fires again at once
    };
    PassiveSkills::ExcutePassiveTrig(*r, PassiveTrigType(2), nullptr);
    Engine::Log::SetSink(nullptr);
    // The guard counts nested triggers, so the one past the limit is cut before its cast and the
    // count equals the limit.
    EXPECT_EQ(casts, ChainGuard::kMaxDepth);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("battle chain cut"), std::string::npos);
    EXPECT_NE(logs.back().find("passive trigger 2 of role "), std::string::npos) << logs.back();
}

TEST_F(PassiveFixture, HeroInTeamFindsTheFirstRoleOfTheConfigId) {
    t->conf->id = 1003;
    a->conf->id = 1003;
    // Empty places in a pool are passed over. T comes before A with the same config id, so T is
    // the answer, and an id that no role there has gives null.
    battle.pools[5] = {nullptr, t, a};
    EXPECT_EQ(PassiveSkills::HeroInTeam(*r, 1003, 5), t);
    EXPECT_EQ(PassiveSkills::HeroInTeam(*r, 1004, 5), nullptr);
}

}  // namespace
}  // namespace Corvane

/*
 * Checks how a skill group turns its config row into a usable set of skills. A group starts
 * locked; ResetByRoleLv picks a tier by role level and builds its sub-skills or passive actions.
 * After that Next hands out the sub-skills in order, while a cooldown decides when the group can
 * be used again. Rows come from tables loaded for each test, and several are built to hit one
 * particular config fault.
 */
#include <gtest/gtest.h>

#include "battle/BattleDoubles.h"
#include "battle/BattleError.h"
#include "battle/skills/ConfigRows.h"
#include "battle/skills/SkillGroupInfo.h"

namespace Corvane {
namespace {

using TestRows::Load;
using TestRows::Tables;

// In a group row, unlock, fight and subskill or passive_action are parallel lists: one index is
// one tier. Rows 3, 4 and 5 have a list that is too short, 6 names an absent sub-skill, and 9 uses
// a passive action without a value for level 1.
class SkillGroupInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Load(
            Tables().skillConfigMap,
            {{11,
              R"({"id":11,"range_type":7,"range_param":[30000],"odds":[[0],[5000]],"damage_value":[0,12000]})"},
             {12, R"({"id":12,"odds":[[0],[1]],"damage_value":[0,1]})"},
             {21, R"({"id":21,"odds":[[0],[2]],"damage_value":[0,2]})"},
             {31, R"({"id":31,"odds":[[0],[3]],"damage_value":[0,3]})"},
             {32, R"({"id":32,"odds":[[0],[3]],"damage_value":[0,3]})"}});
        Load(Tables().passiveActionConfigMap, {{501, R"({"id":501,"damage_value":[10000,15000]})"},
                                               {502, R"({"id":502,"damage_value":[10000]})"}});
        Load(
            Tables().skillGroupConfigMap,
            {{1,
              R"({"id":1,"type":1,"distance":5000,"cooldown":3000,"time_act":800,"force":1,"unlock":[1,10,5],"fight":[100,200,300],"subskill":[[11],[21],[31,32]]})"},
             {2, R"({"id":2,"type":1,"unlock":[0,5],"fight":[1,2],"subskill":[[11],[12]]})"},
             {3, R"({"id":3,"type":1,"unlock":[1,5],"fight":[7],"subskill":[[11],[12]]})"},
             {4, R"({"id":4,"type":1,"unlock":[1,5],"fight":[1,2],"subskill":[[11]]})"},
             {5, R"({"id":5,"type":2,"sub_type":2,"unlock":[1,5],"fight":[1,2],"passive_action":[[501]]})"},
             {6, R"({"id":6,"type":1,"unlock":[1],"fight":[1],"subskill":[[99]]})"},
             {7, R"({"id":7,"type":1,"distance":25})"},
             {8, R"({"id":8,"type":1,"distance":320})"},
             {9, R"({"id":9,"type":2,"unlock":[1],"fight":[1],"passive_action":[[502]]})"}});
    }

    // The level is the group's own and picks entries such as damage_value[level]; it is not the
    // role level that ResetByRoleLv takes.
    static SkillGroupInfo Group(int32_t id, int32_t level = 1) {
        return SkillGroupInfo(Tables().skillGroupConfigMap.GetConfig(id), level);
    }

    Doubles::LogCapture log;
};

TEST_F(SkillGroupInfoTest, RowValuesBecomeFixedPointOnce) {
    SkillGroupInfo g = Group(1, 1);
    EXPECT_EQ(g.Distance._val, 250);  // 5000 / 10 = raw 500, squared: 500 * 500 / 1000
    EXPECT_EQ(g.MinDuration._val, 800);
    EXPECT_EQ(g.cd._val, 3000);
    EXPECT_TRUE(g.Force);
    // Still locked although the row unlocks at level 1: the constructor builds no tier.
    EXPECT_FALSE(g.IsActive);
    EXPECT_EQ(g.skillCount, 0);
    EXPECT_EQ(g.Fist(), nullptr);
    // The squared reach is a fixed-point product: below raw 32 it squares to 0.
    EXPECT_EQ(Group(7).Distance._val, 0);  // raw 2 * 2 / 1000
    EXPECT_EQ(Group(8).Distance._val, 1);  // raw 32 * 32 / 1000
}

TEST_F(SkillGroupInfoTest, UnlockTakesTheLastEntryNotAboveTheLevel) {
    SkillGroupInfo g = Group(1, 1);
    // The list is not sorted, so the search must go on past the 10. Index 2 then also gives fight
    // 300 and the sub-skills 31 and 32.
    g.ResetByRoleLv(7);  // unlock [1, 10, 5]: index 2, not index 0
    EXPECT_TRUE(g.IsActive);
    EXPECT_EQ(g.UnlockLv, 5);
    EXPECT_EQ(g.CombatScale, 300);
    ASSERT_EQ(g.skillCount, 2);
    EXPECT_EQ(g.skills[0]->Id(), 31);
    EXPECT_EQ(g.skills[1]->Id(), 32);

    // The same level again rebuilds nothing but reassigns the combat scale.
    const auto first = g.skills[0];
    // A marker value, to show that the scale is written even when the tier is kept.
    g.CombatScale = -1;
    g.ResetByRoleLv(7);
    EXPECT_EQ(g.CombatScale, 300);
    EXPECT_EQ(g.skills[0], first);

    g.ResetByRoleLv(12);  // index 2 is still the last entry not above 12
    EXPECT_EQ(g.UnlockLv, 5);
    g.ResetByRoleLv(0);  // below every entry: locked again, tier kept
    EXPECT_FALSE(g.IsActive);
    EXPECT_EQ(g.skillCount, 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SkillGroupInfoTest, AnUnlockLevelOfZeroNeverBuildsItsTier) {
    SkillGroupInfo g = Group(2, 1);
    // Entry 0 is reached and its scale of 1 is set, so the group is active yet has no skills until
    // level 5 selects the next tier.
    g.ResetByRoleLv(3);
    EXPECT_TRUE(g.IsActive);
    EXPECT_EQ(g.CombatScale, 1);
    EXPECT_EQ(g.UnlockLv, 0);
    EXPECT_EQ(g.skillCount, 0);  // unlock 0 equals the initial UnlockLv: "already built"
    g.ResetByRoleLv(5);
    EXPECT_EQ(g.skillCount, 1);
    EXPECT_EQ(g.skills[0]->Id(), 12);
}

TEST_F(SkillGroupInfoTest, ConfigFaultsAreLoggedAndKeepThePreviousTier) {
    SkillGroupInfo mismatch = Group(3, 1);
    // Two unlock entries against one fight entry: the group turns active, but neither UnlockLv nor
    // skills are set.
    mismatch.ResetByRoleLv(5);
    EXPECT_TRUE(mismatch.IsActive);
    EXPECT_EQ(mismatch.UnlockLv, 0);
    EXPECT_EQ(mismatch.skillCount, 0);
    EXPECT_EQ(log.Lines(), (Doubles::Trace{"E config.unlock.Length!= config.fight.Length->3"}));

    SkillGroupInfo noTier = Group(4, 1);
    noTier.ResetByRoleLv(1);
    // UnlockLv and CombatScale move to the new tier before the missing sub-skills are noticed, so
    // skill 11 of the old tier stays beside the values of the new one.
    noTier.ResetByRoleLv(5);  // no subskill row at index 1
    EXPECT_EQ(noTier.UnlockLv, 5);
    EXPECT_EQ(noTier.CombatScale, 2);
    ASSERT_EQ(noTier.skillCount, 1);
    EXPECT_EQ(noTier.skills[0]->Id(), 11);
    noTier.ResetByRoleLv(5);  // UnlockLv already holds 5: no second try
    // The capture keeps lines for the whole test, so the first message is still in front. A second
    // try would have added a third line.
    EXPECT_EQ(log.Lines(), (Doubles::Trace{"E config.unlock.Length!= config.fight.Length->3",
                                           "E skill {4} no subskill !"}));

    SkillGroupInfo passive = Group(5, 1);
    passive.ResetByRoleLv(5);
    EXPECT_TRUE(log.Has("E skill {5} no passive action !"));

    // A missing row or value throws, unlike the list length faults above, which are only logged.
    EXPECT_THROW(Group(6).ResetByRoleLv(1), BattleError);     // sub-skill 99 is not in the table
    EXPECT_THROW(Group(9, 1).ResetByRoleLv(1), BattleError);  // damage_value has no entry 1
    EXPECT_THROW(SkillGroupInfo(nullptr, 1), BattleError);
}

TEST_F(SkillGroupInfoTest, PassiveGroupsBuildTheirActionsAtTheGroupLevel) {
    SkillGroupInfo g = Group(5, 1);
    g.ResetByRoleLv(1);
    ASSERT_EQ(g.skillCount, 1);
    // For a passive group skillCount counts PassiveActions, while skills stays empty, so it must
    // not be used as a bound for skills there.
    ASSERT_EQ(g.PassiveActions.size(), 1u);
    EXPECT_EQ(g.PassiveActions[0]->Id(), 501);
    // Group level 1 reads the second entry of [10000, 15000].
    EXPECT_EQ(g.PassiveActions[0]->skillFactor, 15000);
    EXPECT_EQ(g.SubType, 2);
    EXPECT_TRUE(g.skills.empty());
    EXPECT_THROW(g.Next(), BattleError);  // a passive group has no sub-skills to hand out
}

TEST_F(SkillGroupInfoTest, NextWalksTheSequenceOnce) {
    SkillGroupInfo g = Group(1, 1);
    // Role level 5 selects index 2 of unlock [1, 10, 5], the tier with two sub-skills.
    g.ResetByRoleLv(5);
    EXPECT_TRUE(g.IsFist());
    EXPECT_EQ(g.Current(), nullptr);
    auto a = g.Next();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Id(), 31);
    // A handed-out sub-skill occupies the group until SubOver frees it.
    EXPECT_FALSE(g.IsFree);
    EXPECT_TRUE(g.HaveSubSkill());
    EXPECT_EQ(g.Current(), a);
    g.SubOver();
    EXPECT_TRUE(g.IsFree);
    EXPECT_EQ(g.Next()->Id(), 32);
    EXPECT_FALSE(g.HaveSubSkill());
    // Asking past the end is what marks the group complete; handing out the last sub-skill does
    // not.
    EXPECT_EQ(g.Next(), nullptr);
    EXPECT_TRUE(g.IsComplete);
    EXPECT_EQ(g.skillIndex, 2);
    EXPECT_EQ(g.Next(), nullptr);  // stays complete: the cursor does not move on
    EXPECT_EQ(g.skillIndex, 2);

    // Rewinds the sequence and counts one use; InitState below also clears the count and the
    // cooldown.
    g.ResetState();
    EXPECT_EQ(g.UseCount, 1);
    EXPECT_EQ(g.Next()->Id(), 31);
    // Ends the sequence early: 32 was not handed out yet, but Next gives nothing more until a
    // reset.
    g.Complete();
    EXPECT_EQ(g.Next(), nullptr);
    g.ResetState();
    EXPECT_EQ(g.UseCount, 2);
    g.attackTime = LFloat(true, 10);
    g.InitState();
    EXPECT_EQ(g.UseCount, 0);
    EXPECT_EQ(g.attackTime._val, 0);
    EXPECT_TRUE(g.IsFist());
    EXPECT_EQ(g.Fist()->Id(), 31);
}

TEST_F(SkillGroupInfoTest, CooldownNeverGoesBelowZero) {
    struct Case {
        int32_t attack, dt, want;
    };
    // The result stops at 0: 30 - 50 gives 0, not -20. A value that is already negative is lifted
    // to 0 as well.
    const Case cases[] = {{30, 50, 0}, {100, 30, 70}, {50, 50, 0}, {0, 50, 0}, {-20, 50, 0}};
    SkillGroupInfo g = Group(1, 1);
    // Needed first, because the cooldown runs down only in an unlocked group.
    g.ResetByRoleLv(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << " - " << c.dt);
        g.attackTime = LFloat(true, c.attack);
        g.ReduceTime(LFloat(true, c.dt));
        EXPECT_EQ(g.attackTime._val, c.want);
    }
    g.ResetCD();
    EXPECT_EQ(g.attackTime._val, 3000);
    EXPECT_FALSE(g.CanExe());
    g.ReduceTime(LFloat(true, 3000));
    // Ready at exactly 0: 3000 - 3000.
    EXPECT_TRUE(g.CanExe());

    SkillGroupInfo locked = Group(1, 1);
    locked.attackTime = LFloat(true, 30);
    locked.ReduceTime(LFloat(true, 50));  // a locked group's cooldown stands still
    EXPECT_EQ(locked.attackTime._val, 30);
    EXPECT_FALSE(locked.CanExe());
}

}  // namespace
}  // namespace Corvane

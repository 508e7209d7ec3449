/*
 * Builds a small battle of three sides and checks which roles a target type gathers and how a
 * filter kind then narrows them. GetRolesByType lists the pool in the order the roles were placed
 * and does not ask whether a role can be selected. FilterTarget starts from such a pool, drops
 * ineligible roles when its state flag is set, and picks by kind. Results are compared as lists of
 * names, so order counts as well as membership. The random kind has its own tests with scripted
 * draws, while the filter table and the empty pool assert that no draw was spent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleLog.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/TargetPools.h"

namespace Corvane {
namespace {

using namespace Doubles;

// Attackers A1 (the caster, slot 3), A2 (a device), A3 (dead); defenders D1, D2 (not yet arrived,
// as far from A1 as D1), D3 (a device); one neutral N1.
class PoolFixture : public testing::Test {
protected:
    void SetUp() override {
        a1 = MakeRole("A1", 1, CampType::Atk);
        a2 = MakeRole("A2", 2, CampType::Atk, -1000, 0);
        a3 = MakeRole("A3", 3, CampType::Atk, -2000, 0);
        d1 = MakeRole("D1", 11, CampType::Def, 3000, 0);
        d2 = MakeRole("D2", 12, CampType::Def, 0, 3000);
        d3 = MakeRole("D3", 13, CampType::Def, 5000, 1000);
        n1 = MakeRole("N1", 21, CampType::Neutral, 1000, 1000);
        // Slot 3 is shared with D2 alone among the defenders, which is the match that kind 20
        // looks for.
        a1->index = 3;
        a2->heroType = 1;
        a2->index = 1;
        a3->die = true;
        a3->index = 6;
        d1->index = 0;
        d1->cid = 101;
        d1->configType = 2;
        // Combat power is 500, 900 and 200 for D1, D2 and D3, so the strongest defender changes
        // from D2 to D1 once the state check drops D2.
        d1->combat = 500;
        d1->ownAttrs[3] = 100;
        d1->ownAttrs[4] = 300;
        d1->ownAttrs[2] = 900;
        d1->attrs[1] = 500;
        d1->attrs[2] = 1000;
        d1->buffTypes = {7};
        d2->selectable = false;
        d2->index = 3;
        d2->cid = 102;
        d2->combat = 900;
        d2->ownAttrs[3] = 900;
        d3->heroType = 1;
        d3->index = 8;
        d3->cid = 101;
        d3->configType = 3;
        d3->combat = 200;
        d3->ownAttrs[3] = 50;
        d3->ownAttrs[4] = 50;
        d3->ownAttrs[2] = 2000;
        d3->attrs[1] = 1000;
        d3->attrs[2] = 1000;
        d3->buffIds = {55};
        d3->buffSubTypes = {9};
        // The placing order is the registry order that the expected lists rely on; placing the
        // roles differently would reorder them.
        for (auto& r : {a1, a2, a3, d1, d2, d3, n1}) maps.Place(r, &battle);
        // SetSink returns the sink it replaces. The lambda captures this fixture, so the old sink
        // has to be put back before the fixture is destroyed.
        sink = BattleLog::SetSink([this](BattleLog::Level, const std::string& m) { lines.push_back(m); });
    }
    void TearDown() override { BattleLog::SetSink(sink); }

    TestMaps maps;
    ScriptedBattle battle;
    TestRolePtr a1, a2, a3, d1, d2, d3, n1;
    std::vector<std::string> lines;
    BattleLog::Sink sink;
};

TEST_F(PoolFixture, EveryTargetTypeInRegistryOrder) {
    struct Case {
        int32_t type;
        std::vector<std::string> want;
    };
    // A3 is dead and D2 cannot be selected, yet both appear, because the pool goes by side and
    // kind of role. Types 2 to 5 leave out the devices A2 and D3, 10 to 13 keep them, and 16 and
    // 17 hold nothing else. Type 6 is empty since no lock target is set, and 0 and 18 match no
    // type.
    const Case cases[] = {
        {1, {"A1"}},
        {2, {"A3"}},
        {3, {"A1", "A3"}},
        {4, {"D1", "D2"}},
        {5, {"A1", "A3", "D1", "D2"}},
        {6, {}},
        {7, {"A1", "A3"}},
        {8, {"D1", "D2"}},
        {9, {"N1"}},
        {10, {"A2", "A3"}},
        {11, {"A1", "A2", "A3"}},
        {12, {"D1", "D2", "D3"}},
        {13, {"A1", "A2", "A3", "D1", "D2", "D3"}},
        {14, {"A1", "A2", "A3"}},
        {15, {"D1", "D2", "D3"}},
        {16, {"A2"}},
        {17, {"D3"}},
        {0, {}},
        {18, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Names(TargetPools::GetRolesByType(a1, c.type, true)), c.want);
    }
}

TEST_F(PoolFixture, LockTargetNeutralsAndConfusion) {
    a1->lockTarget = d3;
    EXPECT_EQ(Names(TargetPools::GetRolesByType(a1, 6, true)), std::vector<std::string>{"D3"});
    // A dead role still finds itself; a filter that checks the state drops it.
    EXPECT_EQ(Names(TargetPools::GetRolesByType(a3, 1, true)), std::vector<std::string>{"A3"});
    EXPECT_TRUE(TargetPools::FilterTarget(a3, 1, 0, 0, true, nullptr, true).empty());

    // These types are relative to the caster's side. A neutral gets nothing from them, not even
    // itself from 3 or 11, which do include the caster when A1 asks.
    for (int32_t type : {2, 3, 4, 10, 11, 12, 16, 17}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(TargetPools::GetRolesByType(n1, type, true).empty());
    }

    // Confusion turns the enemy type onto the caster's own side, without the caster: A2 falls out
    // as a device and A3 is left. Passing false as the last argument ignores the confusion, so the
    // second call finds the real enemies.
    a1->states = {CombatState::Confuse};
    EXPECT_EQ(Names(TargetPools::GetRolesByType(a1, 4, true)), std::vector<std::string>{"A3"});
    EXPECT_EQ(Names(TargetPools::GetRolesByType(a1, 4, false)), (std::vector<std::string>{"D1", "D2"}));
    a2->states = {CombatState::Confuse};  // a confused device hits its side's devices: none but itself
    EXPECT_TRUE(TargetPools::GetRolesByType(a2, 4, true).empty());
}

TEST_F(PoolFixture, EveryFilterKindOverTheEnemySide) {
    // The record names a different role for each part, so kinds 18 and 19 cannot be mistaken for
    // each other.
    BattleEffectInfo record;
    record.activeTarget = d1;
    record.passiveTarget = d2;
    struct Case {
        int32_t kind, param;
        bool checkState;
        std::vector<std::string> want;
    };
    // Type 12 gives the pool D1, D2, D3. With the state check on, D2 is gone and the choice is
    // between D1 and D3. Kind 13 is absent because it draws a random number.
    const Case cases[] = {
        {0, 0, true, {"D1", "D3"}},
        {0, 0, false, {"D1", "D2", "D3"}},
        {1, 0, false, {"D1"}},  // D1 and D2 are equally near: the earlier wins
        {2, 0, true, {"D3"}},
        {3, 2, true, {"D1"}},
        {3, 3, true, {"D3"}},
        {4, 0, true, {"D1"}},
        {4, 0, false, {"D2"}},
        {5, 0, true, {"D3"}},
        {6, 4, true, {"D1"}},  // PAtk + MAtk: 400 against 100
        {6, 2, true, {"D3"}},  // MaxHP of the own row alone
        {7, 3, true, {"D3"}},
        {8, 7, true, {"D1"}},
        {9, 55, true, {"D3"}},
        {10, 0, true, {"D1"}},
        {11, 0, true, {"D3"}},
        {11, 0, false, {"D2", "D3"}},
        {12, 101, true, {"D1", "D3"}},
        {14, 9, true, {"D3"}},
        {15, 0, true, {"D3"}},
        {16, 0, true, {"D1"}},
        {17, 0, true, {"D1"}},
        {18, 0, true, {"D1"}},
        {19, 0, true, {}},  // the hit role cannot be selected
        {19, 0, false, {"D2"}},
        {20, 0, true, {"D3"}},  // nobody eligible in slot 3: the last eligible
        {20, 0, false, {"D2"}},
        {21, 0, true, {"D1"}},
        {21, 5, true, {"D3"}},
        {22, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " param " << c.param << " check " << c.checkState);
        EXPECT_EQ(Names(TargetPools::FilterTarget(a1, 12, c.kind, c.param, c.checkState, &record, true)),
                  c.want);
    }
    // Kind 22 alone logs; comparing the whole list also proves that the kinds before it stayed
    // silent.
    EXPECT_EQ(lines, std::vector<std::string>{"FilterTarget undefine:22"});
    // Kind 18 answers from the record, so without one the result is empty although D1 is eligible.
    EXPECT_TRUE(TargetPools::FilterTarget(a1, 12, 18, 0, true, nullptr, true).empty());
    EXPECT_EQ(battle.drawn, 0);
}

TEST_F(PoolFixture, SlotsOfTheFrontAndBackRows) {
    for (int32_t slot = 0; slot < 12; ++slot) {
        SCOPED_TRACE(slot);
        d1->index = slot;
        // The state check drops D2, so the sizes below count D1 and D3 only. With D1 in slot 5 the
        // back row holds both and gives 2; with D1 in slot 6 it holds D3 alone and gives 1.
        const bool front = slot == 0 || slot == 1 || slot == 6 || slot == 7;
        // D3 stays in slot 8, a back-row slot.
        EXPECT_EQ(TargetPools::FilterTarget(a1, 12, 10, 0, true, nullptr, true).size(), front ? 1u : 0u);
        EXPECT_EQ(TargetPools::FilterTarget(a1, 12, 11, 0, true, nullptr, true).size(), front ? 1u : 2u);
    }
}

TEST_F(PoolFixture, FarthestSkipsRolesOnTheCaster) {
    // A distance of zero does not count as farthest, so the result is empty even though both roles
    // are eligible.
    d1->position = a1->position;
    d3->position = a1->position;
    EXPECT_TRUE(TargetPools::FilterTarget(a1, 12, 2, 0, true, nullptr, true).empty());
    // The strongest works alike: powers of 0 and -5 both fail to win, so nobody is chosen.
    d1->combat = 0;
    d3->combat = -5;
    EXPECT_TRUE(TargetPools::FilterTarget(a1, 12, 4, 0, true, nullptr, true).empty());
}

TEST_F(PoolFixture, EmptyPoolGivesNothingAndDrawsNothing) {
    // No lock target is set, so type 6 gives an empty pool. Kinds 18 and 19 are left out because
    // they answer from the record, which is null here. Kind 13 stays in: it must return before
    // drawing, or later random results of the battle would shift.
    for (int32_t kind = 0; kind <= 22; ++kind) {
        if (kind == 18 || kind == 19) continue;
        SCOPED_TRACE(kind);
        EXPECT_TRUE(TargetPools::FilterTarget(a1, 6, kind, 0, true, nullptr, true).empty());
    }
    EXPECT_EQ(battle.drawn, 0);
}

TEST(RandomPick, SkipsListedPositionsAndWraps) {
    TestMaps maps;
    ScriptedBattle battle;
    auto caster = MakeRole("C", 1, CampType::Atk);
    maps.Place(caster, &battle);
    std::vector<TestRolePtr> enemies;
    for (int i = 0; i < 5; ++i) {
        enemies.push_back(MakeRole("E" + std::to_string(i), 10 + i, CampType::Def));
        maps.Place(enemies.back(), &battle);
    }
    enemies[1]->selectable = false;
    enemies[2]->selectable = false;
    struct Case {
        int32_t draw;
        std::string want;
    };
    // The draw is taken modulo the whole pool of five, then walks forward over ineligible
    // positions. 6006 % 5 = 1, and 1 and 2 are skipped, so E3 is picked; modulo the three eligible
    // roles it would be E0. 6005 % 5 = 0 and 9 % 5 = 4 stand as they are.
    const Case cases[] = {{6006, "E3"}, {6005, "E0"}, {4, "E4"}, {9, "E4"}, {3, "E3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        battle.draws = {c.draw};
        // One pick costs exactly one draw, however many positions it skips.
        battle.drawn = 0;
        EXPECT_EQ(Names(TargetPools::FilterTarget(caster, 4, 13, 0, true, nullptr, true)),
                  std::vector<std::string>{c.want});
        EXPECT_EQ(battle.drawn, 1);
    }
    // The last position listed too: the walk wraps to position 0.
    enemies[4]->selectable = false;
    battle.draws = {9};
    EXPECT_EQ(Names(TargetPools::FilterTarget(caster, 4, 13, 0, true, nullptr, true)),
              std::vector<std::string>{"E0"});
    // Nobody eligible: no draw.
    for (auto& e : enemies) e->selectable = false;
    battle.drawn = 0;
    EXPECT_TRUE(TargetPools::FilterTarget(caster, 4, 13, 0, true, nullptr, true).empty());
    EXPECT_EQ(battle.drawn, 0);
    // Without the state check every position counts.
    battle.draws = {6006};
    EXPECT_EQ(Names(TargetPools::FilterTarget(caster, 4, 13, 0, false, nullptr, true)),
              std::vector<std::string>{"E1"});
}

TEST(RandomPick, DrawsFromTheBattleGenerator) {
    TestMaps maps;
    ScriptedBattle battle;
    battle.Seed(7845);
    // A twin generator with the same seed foretells the draws. Ids run from 10 to 16 in pool order
    // and all seven roles are eligible, so position n is id 10 + n with nothing skipped.
    MyRandom expected(7845, 0, 10000);
    auto caster = MakeRole("C", 1, CampType::Atk);
    maps.Place(caster, &battle);
    for (int i = 0; i < 7; ++i) maps.Place(MakeRole("E" + std::to_string(i), 10 + i, CampType::Def), &battle);
    // A pick that took a second number would put the two sequences out of step for the rounds
    // after it.
    for (int round = 0; round < 20; ++round) {
        const auto picked = TargetPools::FilterTarget(caster, 4, 13, 0, true, nullptr, true);
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0]->Id(), 10 + expected.NextInt() % 7);
    }
    EXPECT_EQ(battle.drawn, 20);
}

}  // namespace
}  // namespace Corvane

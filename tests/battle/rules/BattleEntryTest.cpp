/*
 * Checks what a battle has set up once its entry has run: where the first teams stand, how long
 * they wait, what extras they get and how the generator is seeded. A test fills the record and,
 * where needed, its own mode rows; Start then runs the entry, and the controllers are read
 * directly. Roles join the id maps one frame later, so tests that count them step a frame first.
 * Other tests call helpers on a started battle, or expect the entry to throw.
 */
#include <gtest/gtest.h>

#include "battle/rules/BattleMode.h"
#include "battle/rules/BattleState.h"
#include "battle/rules/RulesFixture.h"
#include "battle/rules/Util.h"
#include "math/MyRandom.h"

namespace Corvane {
namespace {

using RulesTest::ModeRow;

class BattleEntryTest : public RulesTest::RulesFixture {};

TEST_F(BattleEntryTest, EntryPlacesTheFirstTeamsAndEndsInFighting) {
    info.players.push_back(Team(CampType::Atk, {10001, 10002}, 100));
    info.players.push_back(Team(CampType::Atk, {10003}, 200));
    info.playersDef.push_back(Team(CampType::Def, {10004}, 300));
    Start();
    EXPECT_EQ(battle->battleState->Name(), "Fighting");
    EXPECT_EQ(battle->DungeonId, 3);
    EXPECT_TRUE(battle->InDungeon());
    EXPECT_TRUE(battle->startTimer);
    EXPECT_EQ(battle->PlayTimeCount, LFloat(90));
    // Entry takes the teams it places out of the record: one of the two attacking teams is left,
    // and the defenders' queue is empty.
    EXPECT_EQ(info.players.size(), 1u);
    EXPECT_TRUE(info.playersDef.empty());
    // Entry dropped the first round interval: the next round waits 5 s.
    EXPECT_EQ(info.GetRoundInterval(), 5);

    // Slot 1 holds the second member of the team, id 100 + 1. Roles start further out and walk in:
    // x goes from -11 to -6 here, and from 10 to 5 for the defender below.
    const auto& atk = roles->CurrTeam[1];
    ASSERT_TRUE(atk);
    EXPECT_EQ(atk->Id, 101);
    EXPECT_EQ(atk->Index, 1);
    EXPECT_EQ(atk->get_position(), LVector3(-11, 0, 1));
    EXPECT_EQ(atk->destPoint, LVector3(-6, 0, 1));
    EXPECT_EQ(atk->get_forward(), LVector3::right);
    const auto& def = roles->CurrHostileTeam[0];
    ASSERT_TRUE(def);
    EXPECT_EQ(def->get_position(), LVector3(10, 0, 0));
    EXPECT_EQ(def->destPoint, LVector3(5, 0, 0));
    EXPECT_EQ(def->get_forward(), LVector3::left);
    EXPECT_EQ(def->DelayActiveTime, LFloat());
    // Slotted roles join the id maps at the first registry step.
    EXPECT_TRUE(roles->CurrTeamIndex.Empty());
    Frames(1);
    EXPECT_EQ(roles->CurrTeamIndex.Count(), 2u);
    EXPECT_EQ(roles->CurrHostileTeamIndex.Count(), 1u);

    // Every draw comes from the generator seeded at entry with (seed, 0, 10000).
    MyRandom expected(7845, 0, 10000);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(battle->Random(), expected.NextInt());
    // The five draws above are the whole count, so the entry itself drew nothing; a draw added
    // there would shift the later ones.
    EXPECT_EQ(battle->DrawCount(), 5);
}

TEST_F(BattleEntryTest, DelayArraysDecideSlotsAndWaits) {
    ModeRow waves;
    waves.small_time = "[[2,3]]";
    Modes({waves});
    info.players.push_back(Team(CampType::Atk, {10001}, 100));
    info.playersDef.push_back(Team(CampType::Def, {10001}, 300));
    info.playersDef.push_back(Team(CampType::Def, {10002, 10003}, 400));
    // The roles are fetched before Start because entry takes the placed teams out of the record.
    const auto first = *info.playersDef[0].Find(0);
    const auto second = *info.playersDef[1].Find(1);
    info.AddDefAttr(0, 1, 7, 0);
    Start();
    for (const auto& slot : roles->CurrHostileTeam) EXPECT_FALSE(slot);
    EXPECT_EQ(first->DelayActiveTime, LFloat(2));
    EXPECT_EQ(second->DelayActiveTime, LFloat(3));
    // Waves without slots got their extra attributes at placement.
    EXPECT_EQ(second->addAttrs[0], 7);
    Frames(1);
    EXPECT_EQ(roles->CurrHostileTeamIndex.Count(), 3u);
}

TEST_F(BattleEntryTest, PlayOnlyBattlesCastAutomaticallyAndIgnoreTheSwitch) {
    ModeRow watched;
    watched.quit_button = 0;
    Modes({watched});
    Start();
    EXPECT_TRUE(battle->PlayOnly());
    EXPECT_TRUE(battle->AutoSkill());
    battle->SetAutoSkill(false);
    EXPECT_TRUE(battle->AutoSkill());
}

TEST_F(BattleEntryTest, FactionHaloByThresholdOrTheSixFactionHalo) {
    Start();
    struct Case {
        std::vector<int32_t> cids;
        std::vector<std::pair<int32_t, std::vector<AttrEntry>>> halos;
    };
    // Each halo lists attribute, kind and value. Members of one faction are counted: two of 10001
    // give 10 on attribute 0, while three plus the device 10009 count as four and give 20, and
    // also 5 on attribute 1. The third case fixes the order as well: 502 comes before 501, as
    // 10002 stands in the first slot.
    const std::vector<Case> cases = {
        {{10001, 10002, 10003, 10004, 10005, 10006}, {{506, {{2, 1, 66}}}}},
        {{10002, 10002, 10002}, {{502, {{0, 1, 22}}}}},
        {{10002, 10001, 10002, 10001}, {{502, {{0, 1, 11}}}, {501, {{0, 1, 10}}}}},
        {{10001, 10001, 10001, 10009}, {{501, {{0, 1, 20}, {1, 1, 5}}}}},  // the device counts by faction
        {{10001, 10003}, {}},
        {{10006, 10006}, {}},  // faction 6 alone gives nothing
    };
    for (const Case& c : cases) {
        std::array<std::shared_ptr<HeroPlayer>, 6> slots{};
        for (std::size_t i = 0; i < c.cids.size(); ++i) slots[i] = Hero(CampType::Atk, c.cids[i], int64_t(i));
        std::vector<std::pair<int32_t, std::vector<AttrEntry>>> got;
        for (const auto& e : battle->EnabledCampAttr(slots)) got.emplace_back(e.key, e.value);
        EXPECT_EQ(got, c.halos);
    }
}

TEST_F(BattleEntryTest, ExtraAttributesAndSkillsBySide) {
    ModeRow mode;
    mode.addition_buff = {700002};
    Modes({mode});
    Skills({RoleTest::SkillRow(700001, 2, 0), RoleTest::SkillRow(700002, 2, 0), RoleTest::SkillRow(700003, 2, 0),
            RoleTest::SkillRow(700004, 2, 0)});
    info.AddAttr(3, 2, 5000, 0);  // kind 2: per 10000 of the base attribute
    info.AddAttr(3, 1, 10, 1);    // class 1
    info.AddAttr(4, 1, 9, 10001);
    info.AddAttr(5, 3, 99, 0);  // other kinds add nothing
    info.AddSkill(700001, 0);
    info.AddSkill(700003, 1);
    info.AddSkill(700004, 10001);  // skills are not looked up by config id
    info.AddDefSkill(700003, 0);
    Start();
    auto atk = Hero(CampType::Atk, 10001, 1);
    // This role is not in the record, so entry did not place it; its controller is set by hand
    // before TrySetAdd.
    atk->Ctrl = game.get();
    atk->baseAttr[3] = 7;
    battle->battle->TrySetAdd(*atk, nullptr);
    EXPECT_EQ(atk->addAttrs[3], 3 + 10);  // 7 x 5000 / 10000 = 3.5, truncated
    EXPECT_EQ(atk->addAttrs[4], 9);
    EXPECT_EQ(atk->addAttrs[5], 0);
    EXPECT_EQ(atk->addSkills, (std::vector<int32_t>{700001, 700002, 700003}));

    auto def = Hero(CampType::Def, 10001, 2);
    def->Ctrl = game.get();
    const std::vector<AttrEntry> halo{{6, 1, 4}};
    battle->battle->TrySetAdd(*def, &halo);
    EXPECT_EQ(def->addAttrs[6], 4);
    EXPECT_EQ(def->addAttrs[3], 0);
    EXPECT_EQ(def->addSkills, (std::vector<int32_t>{700003}));
}

// A draw asked while the first teams are placed finds no generator yet.
struct DrawOnNewRole {
    // The pointer form of any_cast gives null for another payload type instead of throwing, so
    // only a role that already has its controller leads to the draw. The error from Random then
    // travels through the event dispatch to the caller of Start.
    static void Handle(const std::any& role) {
        const auto* r = std::any_cast<std::shared_ptr<HeroPlayer>>(&role);
        if (r && *r && (*r)->Ctrl) dynamic_cast<BattleCtrl&>(*(*r)->Ctrl->BattleCtrl).Random();
    }
};

TEST_F(BattleEntryTest, ADrawDuringPlacementFailsTheEntry) {
    const auto handler = EventManager::Handler::Bind<&DrawOnNewRole::Handle>();
    EventManager::Regist(B_EventType::BATTLE_NEW_ROLE, handler);
    info.players.push_back(Team(CampType::Atk, {10001}, 100));
    try {
        Start(true);
        ADD_FAILURE() << "entry went through";
    } catch (const BattleError& e) {
        EXPECT_STREQ(e.what(), "Dungeon Not Set Random Seed!!!");
    }
    // The handler has to be taken off again, or it would draw in later battles too. Catching the
    // error above is what lets control get here.
    EventManager::UnRegist(B_EventType::BATTLE_NEW_ROLE, handler);
}

TEST_F(BattleEntryTest, FieldBoundsAndTemporaryIds) {
    Start();
    struct Case {
        LVector3 point;
        LVector3 clamped;
        bool inside;
        bool insideWithOffset;
    };
    const LFloat offset(2);
    // The field reaches from -20 to 20 in x and from -8 to 8 in z, and the height becomes 0.5 (500
    // thousandths). With an offset of 2 the limits are 22 and 10, so (-21, 0, 9) is inside and
    // (25, 0, -12) is not.
    const std::vector<Case> cases = {
        {LVector3(1, 3, 2), LVector3(true, 1000, 500, 2000), true, true},
        {LVector3(-21, 0, 9), LVector3(true, -20000, 500, 8000), false, true},
        {LVector3(25, 0, -12), LVector3(true, 20000, 500, -8000), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle->CheckRolePoint(c.point), c.clamped);
        EXPECT_EQ(battle->OnBattlefield(c.point, LFloat()), c.inside);
        EXPECT_EQ(battle->OnBattlefield(c.point, offset), c.insideWithOffset);
    }
    EXPECT_EQ(battle->GetTempHeroId(), 1700000000001);
    EXPECT_EQ(battle->GetTempHeroId(), 1700000000002);
}

TEST_F(BattleEntryTest, RandomSortListOrdersByOneDrawPerElement) {
    Start();
    const std::vector<int32_t> list = {1, 2, 3, 4, 5, 6, 7, 8};
    // A second generator with the battle's seed foretells its draws. Elements go by falling draw,
    // and the stable sort keeps equal draws in list order.
    MyRandom same(7845, 0, 10000);
    std::vector<std::pair<int32_t, int32_t>> draws;
    for (int32_t v : list) draws.emplace_back(same.NextInt(), v);
    std::stable_sort(draws.begin(), draws.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int32_t> expected;
    for (const auto& d : draws) expected.push_back(d.second);
    EXPECT_EQ(Util::RandomSortList(list, game.get()), expected);
    EXPECT_EQ(battle->DrawCount(), 8);
    // A list of one, or a list without a controller, comes back as it is and takes no draw, so the
    // count stays at 8.
    EXPECT_EQ(Util::RandomSortList(std::vector<int32_t>{9}, game.get()), std::vector<int32_t>{9});
    EXPECT_EQ(Util::RandomSortList(list, nullptr), list);
    EXPECT_EQ(battle->DrawCount(), 8);
}

TEST_F(BattleEntryTest, MissingModeOrSceneRowStopsTheEntry) {
    // No mode row has id 77, so the first entry throws. Row 26 is then loaded so that the second
    // gets past the mode and throws on the scene.
    info.exeClass = 77;
    EXPECT_THROW(Start(), BattleError);
    info.exeClass = 26;  // a scene type of its own, not loaded
    ModeRow mode;
    mode.id = 26;
    Modes({mode});
    EXPECT_THROW(Start(), BattleError);
}

}  // namespace
}  // namespace Corvane

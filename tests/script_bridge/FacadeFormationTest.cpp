#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_bridge/FacadeRolesFixture.h"

namespace Corvane {
namespace {

using namespace ArrTest;  // NOLINT: the formation world's builders
using Engine::LogLevel;
using Notes = std::vector<std::string>;

class FacadeFormationTest : public RolesFacade::Fixture {
protected:
    // Heroes 11..17 in the roster, 11..15 saved in slots 0..4 of a one-team set-up opened with an
    // enemy of level 7 in slot 3.
    void FiveHeroesAndAnEnemy() {
        Heroes({11, 12, 13, 14, 15, 16, 17});
        Saved(kOneTeam, 0, {11, 12, 13, 14, 15});
        const std::vector<TeamData> teams{Enemy(51, 7, 3)};
        Open(kOneTeam, &teams);
        Got();
    }
    static TeamData Enemy(int64_t id, int32_t level, int32_t slot) {
        TeamData team;
        team.AddRole(Record(id, kHeroCid, level));
        team.AddPos(slot, id);
        return team;
    }
    void ArmAll() {
        Do("ZEL_IOSUtils.ZEL_RegisterHeroChange(heroChange)\n"
           "ZEL_IOSUtils.ZEL_RegisterDefClick(defClick)\n"
           "ZEL_IOSUtils.ZEL_RegisterHaloChange(haloChange)");
    }
    // A drag of the hero in slot 0 onto slot 2 (the heroes swap), a tap of the hero in slot 1
    // (it leaves the team), a tap of the enemy.
    void DragTapAndTapTheEnemy() {
        Drag(LeftPoint(0), {LeftPoint(1) + Vector3{0, 0, 2.5f}, LeftPoint(2)});
        Tap(LeftPoint(1));
        Tap(RightPoint(3));
    }
};

TEST_F(FacadeFormationTest, AScriptOpensTheSetUpAndReadsItsSlotsAsArraysOfItsOwn) {
    Heroes({11, 12});
    Saved(kThreeTeams, 0, {0, 11});
    Saved(kThreeTeams, 1, {12});
    Global("enemy0", Enemy(51, 3, 2));
    Global("enemy1", Enemy(52, 1, 0));
    TeamData defaults;
    defaults.AddRole(Record(31, kHeroCid, 1));
    Global("defaults", defaults);
    Do("ZEL_IOSUtils.ZEL_OpenArray(true, 4, {enemy0, enemy1}, 1, defaults, {12})");
    Step(3);

    EXPECT_EQ(formation().HeroIndex(), 1);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AtkPlayers"), "12,0,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_DefPlayers"), "52,0,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AllAtkPlayers"), "0,11,0,0,0,0,12,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_TRUE(formation().IsFixedId(12));
    EXPECT_FALSE(formation().IsFixedId(11));
    // The default team's records joined the roster for the set-up.
    ASSERT_EQ(team.user.arrayArmyPlayer.size(), 1u);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsCompleteFormation()"), "false");
    Do("ZEL_IOSUtils.ZEL_CreatePlayerToArray(31, 2)");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsCompleteFormation()"), "true");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsUpArray(31)"), "2");

    // A read array is a new one: writing into it changes no slot.
    Do("local a = ZEL_IOSUtils.ZEL_AtkPlayers; a[1] = 99; a[2] = 98");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AtkPlayers"), "12,0,0,0,0,0");

    Do("ZEL_IOSUtils.ZEL_HeroIndex = 0");
    EXPECT_EQ(formation().HeroIndex(), 0);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AtkPlayers"), "0,11,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_DefPlayers"), "0,0,51,0,0,0");
    // Team 0 now holds old team 1, team 1 old team 0.
    Do("ZEL_IOSUtils.ZEL_SwapTeam({2, 1, 3})");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AllAtkPlayers"), "12,0,0,0,0,0,0,11,0,0,0,0,31,0,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AtkPlayers"), "12,0,0,0,0,0");
}

TEST_F(FacadeFormationTest, AScriptEditsTheShownTeamAndEndsTheSetUp) {
    Heroes({11, 12, 13, 14, 15, 16, 17});
    Saved(kOneTeam, 0, {11, 12, 13, 14, 15});
    Do("ZEL_IOSUtils.ZEL_OpenArray(true, 1, nil, 0, nil, nil)");
    Step(3);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 0}));
    ASSERT_TRUE(View(0));

    struct Edit {
        const char* chunk;
        std::vector<int64_t> ids;
    };
    const Edit edits[] = {
        {"ZEL_IOSUtils.ZEL_CreateDeviceToArray(16, -1)", {11, 12, 13, 14, 15, 16}},
        {"ZEL_IOSUtils.ZEL_CreatePlayerToArray(13, -1)", {11, 12, 0, 14, 15, 16}},  // in the team: out
        {"ZEL_IOSUtils.ZEL_CreatePlayerToArrayIndex(17, 0)", {17, 12, 11, 14, 15, 16}},
        {"ZEL_IOSUtils.ZEL_ClearArrayPlayer(0, 12)", {17, 0, 11, 14, 15, 16}},
        {"ZEL_IOSUtils.ZEL_CreatePlayersToArray({11, 0, 12})", {11, 0, 12, 0, 0, 0}},
        {"ZEL_IOSUtils.ZEL_Clear(false)", {0, 0, 0, 0, 0, 0}},
    };
    for (const Edit& edit : edits) {
        Do(edit.chunk);
        EXPECT_EQ(Ids(), edit.ids) << edit.chunk;
    }
    Do("ZEL_IOSUtils.ZEL_CreatePlayersToArray({14})");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsUpArray(14)"), "0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsUpArray(13)"), "-1");
    Do("ZEL_IOSUtils.ZEL_ReturnHome()");
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(BattleMapManager::Instance()->mapObj.Get());
}

// The three holders armed from a script, each fired by the finger on the formation screen.
TEST_F(FacadeFormationTest, ScriptHoldersHearADragATapAndAnEnemyReleasedOnce) {
    FiveHeroesAndAnEnemy();
    ArmAll();
    // A drag re-lays the team: only the halo hears it.
    Drag(LeftPoint(0), {LeftPoint(1) + Vector3{0, 0, 2.5f}, LeftPoint(2)});
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 12, 11, 14, 15, 0}));
    EXPECT_EQ(Got(), (Notes{"haloChange"}));
    // A tap takes the hero out (the team is re-laid), then tells heroChange.
    Tap(LeftPoint(1));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 0, 11, 14, 15, 0}));
    EXPECT_EQ(Got(), (Notes{"haloChange", "heroChange 12"}));
    // An enemy pressed and released: its config id and its level in three digits.
    Tap(RightPoint(3));
    EXPECT_EQ(Got(), (Notes{"defClick 2001007"}));
    // Unarmed by nil: the tap still takes the hero out.
    Do("ZEL_IOSUtils.ZEL_RegisterHeroChange(nil)");
    Tap(LeftPoint(0));
    EXPECT_EQ(IdAt(0), 0);
    EXPECT_EQ(Got(), (Notes{"haloChange"}));
}

TEST_F(FacadeFormationTest, AScriptPressAndReleaseTapAHeroAndDragUpEndsADrag) {
    FiveHeroesAndAnEnemy();
    ArmAll();
    // The press event's payload comes from the script instead of the UI.
    Engine::Input::InjectPointerDown(Screen(LeftPoint(3)));
    Step();
    Do("ZEL_IOSUtils.ZEL_OnPress(true)");
    Engine::Input::InjectPointerUp(Engine::Input::mousePosition());
    Step();
    Do("ZEL_IOSUtils.ZEL_OnPress(false)");
    Step();
    EXPECT_EQ(IdAt(3), 0);
    EXPECT_EQ(Got(), (Notes{"haloChange", "heroChange 14"}));

    // A drag the script ends: the dragged hero swaps with the slot it is over.
    Press(LeftPoint(0));
    Move(LeftPoint(1) + Vector3{0, 0, 2.5f});
    Move(LeftPoint(1));
    Do("ZEL_IOSUtils.ZEL_OnDragUp()");
    EXPECT_EQ(Ids(), (std::vector<int64_t>{12, 11, 13, 0, 15, 0}));
    EXPECT_EQ(Got(), (Notes{"haloChange"}));
    // The finger's release afterwards finds the drag over.
    Release();
    EXPECT_EQ(Ids(), (std::vector<int64_t>{12, 11, 13, 0, 15, 0}));
    EXPECT_TRUE(Got().empty());
}

TEST_F(FacadeFormationTest, EveryFormationCoreCallsTheOneHaloFunction) {
    Heroes({11, 12});
    Saved(kThreeTeams, 0, {11});
    Saved(kThreeTeams, 2, {12});
    Open(kThreeTeams);
    Do("ZEL_IOSUtils.ZEL_RegisterHaloChange(haloChange)");
    Got();
    // Showing a team re-lays that team's core, and only that one.
    for (int32_t t : {2, 1, 0}) {
        Do("ZEL_IOSUtils.ZEL_HeroIndex = " + std::to_string(t));
        EXPECT_EQ(formation().HeroIndex(), t);
        EXPECT_EQ(Got(), (Notes{"haloChange"})) << "team " << t;
    }
}

TEST_F(FacadeFormationTest, AfterTheStateIsRebuiltTheOldHoldersAreSkippedAndTheNewOnesHeard) {
    FiveHeroesAndAnEnemy();
    ArmAll();
    lua.Close();
    DragTapAndTapTheEnemy();
    // The operations went on; every old reference was refused, none called.
    EXPECT_EQ(Ids(), (std::vector<int64_t>{13, 0, 11, 14, 15, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lua function refused: its Lua state is closed"));

    Engine::LuaState fresh;
    fresh.Start();
    ASSERT_TRUE(
        fresh.DoString(BattleFacadeTest::NotingScript({"heroChange", "defClick", "haloChange"})).Ok());
    Bind(fresh);
    EXPECT_TRUE(BattleFacadeTest::TakeNotes(fresh).empty());
    ASSERT_TRUE(fresh
                    .DoString("ZEL_IOSUtils.ZEL_RegisterHeroChange(heroChange)\n"
                              "ZEL_IOSUtils.ZEL_RegisterDefClick(defClick)")
                    .Ok());
    Tap(LeftPoint(3));
    Tap(RightPoint(3));
    // The halo holder is still the old state's: skipped.
    EXPECT_EQ(BattleFacadeTest::TakeNotes(fresh), (Notes{"heroChange 14", "defClick 2001007"}));
}

TEST_F(FacadeFormationTest, BadArgumentsAreErrorsNamingTheMemberAndChangeNothing) {
    FiveHeroesAndAnEnemy();
    struct Case {
        const char* chunk;
        const char* member;
    };
    const Case cases[] = {
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 1, {1}, 0, nil, nil)", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 1, {TeamData(), RoleBaseData()}, 0, nil, nil)", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 1, nil, 0, 5, nil)", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 1, nil, 0, nil, {1.5})", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 2^31, nil, 0, nil, nil)", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_OpenArray(true, 1, nil)", "ZEL_OpenArray"},
        {"ZEL_IOSUtils.ZEL_SwapTeam({2, 'a', 3})", "ZEL_SwapTeam"},
        {"ZEL_IOSUtils.ZEL_SwapTeam(nil)", "ZEL_SwapTeam"},
        {"ZEL_IOSUtils.ZEL_CreatePlayerToArray(16, 2^31)", "ZEL_CreatePlayerToArray"},
        {"ZEL_IOSUtils.ZEL_CreatePlayerToArray(16.5, 0)", "ZEL_CreatePlayerToArray"},
        {"ZEL_IOSUtils.ZEL_CreateDeviceToArray('16', 0)", "ZEL_CreateDeviceToArray"},
        {"ZEL_IOSUtils.ZEL_CreatePlayersToArray({16, 'x'})", "ZEL_CreatePlayersToArray"},
        {"ZEL_IOSUtils.ZEL_CreatePlayerToArrayIndex(16)", "ZEL_CreatePlayerToArrayIndex"},
        {"ZEL_IOSUtils.ZEL_ClearArrayPlayer(0)", "ZEL_ClearArrayPlayer"},
        {"ZEL_IOSUtils.ZEL_Clear()", "ZEL_Clear"},
        {"ZEL_IOSUtils.ZEL_OnPress(1)", "ZEL_OnPress"},
        {"ZEL_IOSUtils.ZEL_RegisterHeroChange(5)", "ZEL_RegisterHeroChange"},
        {"ZEL_IOSUtils.ZEL_RegisterDefClick({})", "ZEL_RegisterDefClick"},
        {"ZEL_IOSUtils.ZEL_RegisterHaloChange('haloChange')", "ZEL_RegisterHaloChange"},
        {"ZEL_IOSUtils.ZEL_HeroIndex = 'a'", "ZEL_HeroIndex"},
        {"ZEL_IOSUtils.ZEL_HeroIndex = 2^31", "ZEL_HeroIndex"},
        {"return ZEL_IOSUtils.ZEL_HeroIndex", "ZEL_HeroIndex"},
        {"ZEL_IOSUtils.ZEL_AtkPlayers = {}", "ZEL_AtkPlayers"},
        {"ZEL_IOSUtils.ZEL_AllAtkPlayers = {}", "ZEL_AllAtkPlayers"},
    };
    for (const Case& c : cases) EXPECT_NE(Error(c.chunk).find(c.member), std::string::npos) << c.chunk;
    EXPECT_EQ(Ids(), (std::vector<int64_t>{11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(formation().HeroIndex(), 0);
    EXPECT_TRUE(formation().heroChange.Empty());
    EXPECT_TRUE(formation().defClick.Empty());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "布阵异常:"));
    // Nothing was armed: a tap calls no script.
    Tap(LeftPoint(0));
    EXPECT_TRUE(Got().empty());

    // A failure of the manager itself reaches the script as an error.
    EXPECT_NE(Error("ZEL_IOSUtils.ZEL_OpenArray(true, 1, nil, 3, nil, nil)").find("no team 3"),
              std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "布阵异常:"));
}

}  // namespace
}  // namespace Corvane

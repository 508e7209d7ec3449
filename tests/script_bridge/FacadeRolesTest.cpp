/*
 * Runs Lua scripts against the facade's formation and role members and checks the outcome in the
 * C++ objects behind them. Most tests put battle roles straight into the role manager's current,
 * hostile and neutral team slots, let a script read or change them by id, and then compare the
 * roles themselves. Others go through the role registry, the user's lease and temporary lists, or
 * the formation's views. Ids are looked up at the time of the call, so a role has to be in its
 * slot before the script runs. The closing tests check that bad arguments and a destroyed manager
 * give errors that name the member.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/config/ConstDefine.h"
#include "framework/config/RoleAttrType.h"
#include "script_bridge/FacadeRoles.h"
#include "script_bridge/FacadeRolesFixture.h"

namespace Corvane {
namespace {

using namespace ArrTest;  // NOLINT: the formation world's builders
using Engine::LogLevel;

class FacadeRolesTest : public RolesFacade::Fixture {
protected:
    enum class Side { Curr, Hostile, Neutral };
    // Returns a reference to the manager's own slots, so a write through it is what the next
    // script call sees. The role manager has to be alive.
    RoleManager::TeamSlots& Slots(Side t) {
        return t == Side::Curr      ? roles().CurrTeam
               : t == Side::Hostile ? roles().CurrHostileTeam
                                    : roles().CurrNeutralTeam;
    }
    // A battle role of id `id`, its attributes set, in slot `slot` of team `t`.
    std::shared_ptr<HeroPlayer> Put(Side t, int32_t slot, int64_t id, int32_t cid = kHeroCid) {
        // Only hostile roles get the defending camp; neutral ones are created as attackers, like
        // those of the current team.
        auto role = HeroRole::Create(t == Side::Hostile ? CampType::Def : CampType::Atk, Record(id, cid, 1));
        role->InitAttr();
        // Slots count from 0 to 5. A role already in the slot is replaced, and the same id may be
        // placed more than once, which several tests rely on.
        Slots(t)[size_t(slot)] = role;
        return role;
    }
    static std::string Text(int32_t v) { return std::to_string(v); }
};

// Slots count from 0 in C++ and the script's array from 1, so the role in slot 4 is the fifth
// entry. Despite the names, ZEL_CurrTeam lists role ids and ZEL_CurrTeamIds lists config ids: role
// 14 shows as 14 in the first and as 3001 in the second.
TEST_F(FacadeRolesTest, TeamArraysGiveEachSlotsIdOrConfigIdAndZeroForAnEmptySlot) {
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrTeam"), "0,0,0,0,0,0");
    Put(Side::Curr, 1, 11);
    Put(Side::Curr, 4, 14, kNeutralCid);
    Put(Side::Hostile, 0, 51);
    Put(Side::Neutral, 5, 61, kNeutralCid);
    EXPECT_EQ(Eval("#ZEL_IOSUtils.ZEL_CurrTeamIds"), "6");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrTeam"), "0,11,0,0,14,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrTeamIds"), "0,2001,0,0,3001,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrHostileTeam"), "51,0,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrHostileTeamIds"), "2001,0,0,0,0,0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrNeutralTeam"), "0,0,0,0,0,61");
    // Each read is a new array of the script's own.
    Do("local t = ZEL_IOSUtils.ZEL_CurrTeam; t[2] = 0; t[1] = 5");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrTeam"), "0,11,0,0,14,0");
}

// The search goes slot by slot; within one slot index the current team, then the hostile, then
// the neutral one. Each placed role carries its tag as its level; the rest of the placed roles are
// dead, so the found one is also told apart by ZEL_RoleIsDie.
TEST_F(FacadeRolesTest, TheSlotSearchFindsTheLowestSlotThenTheTeamOrderWithinIt) {
    struct Place {
        Side team;
        int32_t slot;
        // The tag spells out the place: the hundreds stand for the team (1 current, 2 hostile, 3
        // neutral) and the last digit for the slot. So 202 is hostile slot 2 and 305 is neutral
        // slot 5.
        int32_t tag;
    };
    struct Case {
        const char* name;
        std::vector<Place> places;
        int32_t found;
    };
    // Where two roles compete, the one that must lose is placed first. A search that went by order
    // of placing would therefore fail.
    const Case cases[] = {
        {"hostile slot 2 before current slot 4", {{Side::Curr, 4, 104}, {Side::Hostile, 2, 202}}, 202},
        {"current before hostile at one slot", {{Side::Hostile, 3, 203}, {Side::Curr, 3, 103}}, 103},
        {"hostile before neutral at one slot", {{Side::Neutral, 5, 305}, {Side::Hostile, 5, 205}}, 205},
        {"neutral slot 1 before current slot 5", {{Side::Curr, 5, 105}, {Side::Neutral, 1, 301}}, 301},
        {"a team alone", {{Side::Neutral, 0, 300}}, 300},
    };
    const int lv = int(RoleAttrType::Lv);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so all three teams are emptied before each; a role left
        // over would also answer to id 7.
        roles().CurrTeam = {};
        roles().CurrHostileTeam = {};
        roles().CurrNeutralTeam = {};
        std::shared_ptr<HeroPlayer> found;
        std::vector<std::shared_ptr<HeroPlayer>> others;
        for (const Place& p : c.places) {
            // Every role gets the same id, 7, so only the search order decides which one a script
            // reaches.
            auto role = Put(p.team, p.slot, 7);
            role->attributes[size_t(lv)] = p.tag;
            if (p.tag == c.found) {
                found = role;
            } else {
                role->isDie = true;
                others.push_back(role);
            }
        }
        // Stops a case whose expected tag matches none of its places, before found is used.
        ASSERT_TRUE(found);
        EXPECT_EQ(ZEL_IOSUtils::ZEL_GetHeroPlayer(7), found.get());
        // The Lua row counts from 1, so attribute number lv stands at lv + 1. ZEL_UpdateAttr below
        // takes the plain number instead.
        EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetAttr(7)[" + Text(lv + 1) + "]"), Text(c.found));
        EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_RoleIsDie(7)"), "false");
        // The value 9 is none of the tags, so finding it in a role proves that this role was
        // written. The others are checked to be without it.
        Do("ZEL_IOSUtils.ZEL_UpdateAttr(7, " + Text(lv) + ", 9)");
        EXPECT_EQ(found->attributes[size_t(lv)], 9);
        for (const auto& other : others) EXPECT_NE(other->attributes[size_t(lv)], 9);
        found->isDie = true;
        EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_RoleIsDie(7)"), "true");
    }
}

TEST_F(FacadeRolesTest, AnIdInNoTeamIsDeadHasNoRowAndTakesNoChange) {
    auto role = Put(Side::Curr, 0, 11);
    Put(Side::Hostile, 0, 51);
    const auto before = role->attributes;
    // Counted after the roles are placed, so the comparison at the end covers the script calls
    // alone.
    const size_t errors = log.Count(LogLevel::Error);
    // An unknown id counts as dead and has a nil row, so scripts must test the row before they
    // index it. Changes to such an id are dropped without an error being raised or logged.
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_RoleIsDie(999)"), "true");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetAttr(999)"), "nil");
    Do("ZEL_IOSUtils.ZEL_UpdateAttr(999, " + Text(int(RoleAttrType::CurrentHP)) + ", 1)");
    Do("ZEL_IOSUtils.ZEL_SetGuildBossAddBuff(999, 3)");
    EXPECT_EQ(role->attributes, before);
    EXPECT_EQ(roles().CurrHostileTeam[0]->buffAttrs.Count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), errors);
}

// The row a script reads is a copy: attributes change only through ZEL_UpdateAttr, which keeps
// the role's clamps.
TEST_F(FacadeRolesTest, GetAttrIsACopyAndUpdateAttrKeepsTheRolesClamps) {
    auto role = Put(Side::Curr, 2, 11);
    const std::string hp = Text(int(RoleAttrType::CurrentHP));
    const int32_t maxHp = role->GetAttr(RoleAttrType::MaxHP);
    ASSERT_GT(maxHp, 0);
    EXPECT_EQ(Eval("#ZEL_IOSUtils.ZEL_GetAttr(11)"), Text(int32_t(ConstDefine::AttrCount)));

    const auto before = role->attributes;
    // Overwrites the whole row with -1 on the script's side; the role's attributes must come
    // through unchanged.
    Do("local row = ZEL_IOSUtils.ZEL_GetAttr(11)\nfor i = 1, #row do row[i] = -1 end");
    EXPECT_EQ(role->attributes, before);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetAttr(11)[" + hp + " + 1]"),
              Text(before[size_t(RoleAttrType::CurrentHP)]));

    // The largest int32 is accepted as an argument and then cut down to the role's maximum, while
    // -5 is raised to 0. The clamping is the role's work, so out-of-range health is no argument
    // error.
    Do("ZEL_IOSUtils.ZEL_UpdateAttr(11, " + hp + ", 2^31 - 1)");
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), maxHp);
    Do("ZEL_IOSUtils.ZEL_UpdateAttr(11, " + hp + ", -5)");
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), 0);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetAttr(11)[" + hp + " + 1]"), "0");
    // An attribute type the role has no place for is the role's error, reaching the script.
    EXPECT_NE(Error("ZEL_IOSUtils.ZEL_UpdateAttr(11, 999, 1)"), "<no error>");
    EXPECT_EQ(role->GetAttr(RoleAttrType::CurrentHP), 0);
}

// The buff does not stop at the first match as the slot search does: hostile slots 1 and 3 both
// hold id 51 and both get it. Slot 2 holds 52 and is passed over, and so is the current team's
// role, although its id is 51 too.
TEST_F(FacadeRolesTest, TheGuildBossBuffGoesToEveryHostileSlotHoldingTheId) {
    auto first = Put(Side::Hostile, 1, 51);
    auto second = Put(Side::Hostile, 3, 51);
    auto other = Put(Side::Hostile, 2, 52);
    auto ally = Put(Side::Curr, 0, 51);
    const int32_t maxHp = first->GetAttr(RoleAttrType::MaxHP);
    Do("ZEL_IOSUtils.ZEL_SetGuildBossAddBuff(51, 2)");
    EXPECT_EQ(first->buffAttrs.Count(), 1u);
    EXPECT_EQ(second->buffAttrs.Count(), 1u);
    // A counted buff is not enough; it has to raise the maximum health as well.
    EXPECT_GT(first->GetAttr(RoleAttrType::MaxHP), maxHp);
    EXPECT_EQ(other->buffAttrs.Count(), 0u);
    EXPECT_EQ(ally->buffAttrs.Count(), 0u);
}

TEST_F(FacadeRolesTest, GetEntityGivesTheTransformOfTheViewRegisteredForTheId) {
    // The hero has to exist and be saved in the formation before the formation is opened, since
    // opening it is what gives slot 0 its view.
    Heroes({11});
    Saved(kOneTeam, 0, {11});
    Open(kOneTeam);
    ASSERT_TRUE(View(0));
    View(0)->gameObject()->SetName("view11");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetEntity(11).gameObject.name"), "view11");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetEntity(12)"), "nil");
    Engine::Object::Destroy(View(0)->gameObject());
    // A frame is run after Destroy, and from then on the lookup must give nil, not a view that is
    // gone.
    Step();
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetEntity(11)"), "nil");
}

TEST_F(FacadeRolesTest, RoleRecordsFromAScriptReachTheRegistryAndTheRoster) {
    Global("lent", Record(31, kHeroCid, 1));
    Global("temp", Record(41, kHeroCid, 1));
    TeamData start;
    // The starting team holds one record, 21, and is handed to ZEL_InitRoles before ZEL_AddRoles
    // brings in 2 and 3. All three have to be in the registry afterwards, so adding must not
    // replace what was there.
    start.AddRole(Record(21, kHeroCid, 1));
    Global("start", start);
    // Records can also be made by the script itself. There heroId is the id the registry is asked
    // for, while heroUnid holds 2001, the config id.
    Do(R"(local a = RoleBaseData(); a.heroId = 2; a.heroUnid = 2001
local b = RoleBaseData(); b.heroId = 3; b.heroUnid = 2001
ZEL_IOSUtils.ZEL_InitRoles(start)
ZEL_IOSUtils.ZEL_AddRoles({a, b})
ZEL_IOSUtils.ZEL_AddLeaseRoles({lent})
ZEL_IOSUtils.ZEL_AddTempRoles({temp}))");
    for (int64_t id : {21, 2, 3}) EXPECT_TRUE(roles().GetRoleBaseData(id)) << id;
    ASSERT_EQ(team.user.leasePlayers.size(), 1u);
    EXPECT_EQ(team.user.leasePlayers[0]->Id, 31);
    ASSERT_EQ(team.user.tempPlayers.size(), 1u);
    EXPECT_EQ(team.user.tempPlayers[0]->Id, 41);

    // Id 7 was never added, and removing it along with 2 must neither fail nor disturb 3.
    Do("ZEL_IOSUtils.ZEL_RemoveTempRoles()\nZEL_IOSUtils.ZEL_RemoveRoles({2, 7})");
    EXPECT_TRUE(team.user.tempPlayers.empty());
    EXPECT_FALSE(roles().GetRoleBaseData(2));
    EXPECT_TRUE(roles().GetRoleBaseData(3));

    // A new quality for a hero of the roster; negative values keep its own.
    const std::shared_ptr<HeroPlayer> hero = roles().GetHeroPlayer(21, false);
    // The roster's own hero is fetched before the update, so the check below sees whether this
    // very object was changed.
    ASSERT_TRUE(hero);
    Do("ZEL_IOSUtils.ZEL_UpdateRoleInfo(21, 3, -1, -1)");
    EXPECT_EQ(hero->Quality, 3);
}

TEST_F(FacadeRolesTest, ModelMembersTakeLiveObjectsAndAVectorTable) {
    // The position is passed as a plain table with x, y and z, and the object arguments may be
    // nil.
    Do("holder = ZEL_IOSUtils.ZEL_CreateHeroEntity(" + Text(kModel) +
       ", nil, {x = 1, y = 2, z = 3}, nil, 0, true, false)");
    Engine::GameObject* holder = ObjectGlobal("holder");
    ASSERT_TRUE(holder);
    EXPECT_NE(holder->name().find("role_501"), std::string::npos) << holder->name();
    Do("ZEL_IOSUtils.ZEL_PlayAnim(holder, 'Idle', true, false)");
    Do("ZEL_IOSUtils.ZEL_DestroyHeroEntity(holder)");
    Step();
    // The script's global still exists after the destruction, but it no longer converts to a live
    // object. Using it from a script raises an error that names the member.
    EXPECT_FALSE(ObjectGlobal("holder"));
    EXPECT_NE(Error("ZEL_IOSUtils.ZEL_PlayAnim(holder, 'Idle', true, false)").find("ZEL_PlayAnim"),
              std::string::npos);
}

TEST_F(FacadeRolesTest, BadArgumentsAreErrorsNamingTheMemberAndChangeNothing) {
    auto role = Put(Side::Curr, 0, 11);
    Put(Side::Hostile, 0, 51);
    const auto before = role->attributes;
    // The object is pushed while it is alive and destroyed right after, so the global gone is a
    // reference to a dead object. That is a different case from nil, and both are tried below.
    Engine::GameObject* gone = Engine::GameObject::Create("gone");
    Global("gone", gone);
    Engine::Object::DestroyImmediate(gone);
    Global("rec", Record(2, kHeroCid, 1));
    struct Case {
        const char* chunk;
        const char* member;
    };
    // The numbers sit just past the limits: 2^31 is one above the largest int32 and -2^31 - 1 one
    // below the smallest. Lists such as {rec, 2} put a good record before the bad entry, so a
    // member that stored entries while still checking them would leave rec behind. The last five
    // entries assign to the team arrays, which scripts may only read.
    const Case cases[] = {
        {"ZEL_IOSUtils.ZEL_UpdateAttr('11', 1, 1)", "ZEL_UpdateAttr"},
        {"ZEL_IOSUtils.ZEL_UpdateAttr(11, 2^31, 1)", "ZEL_UpdateAttr"},
        {"ZEL_IOSUtils.ZEL_UpdateAttr(11, 1, 1.5)", "ZEL_UpdateAttr"},
        {"ZEL_IOSUtils.ZEL_UpdateAttr(11, 1)", "ZEL_UpdateAttr"},
        {"ZEL_IOSUtils.ZEL_GetAttr(nil)", "ZEL_GetAttr"},
        {"ZEL_IOSUtils.ZEL_RoleIsDie(0.5)", "ZEL_RoleIsDie"},
        {"ZEL_IOSUtils.ZEL_SetGuildBossAddBuff(51)", "ZEL_SetGuildBossAddBuff"},
        {"ZEL_IOSUtils.ZEL_SetGuildBossAddBuff(51, -2^31 - 1)", "ZEL_SetGuildBossAddBuff"},
        {"ZEL_IOSUtils.ZEL_AddRoles({rec, 2})", "ZEL_AddRoles"},
        {"ZEL_IOSUtils.ZEL_AddRoles({rec, TeamData()})", "ZEL_AddRoles"},
        {"ZEL_IOSUtils.ZEL_AddRoles(nil)", "ZEL_AddRoles"},
        {"ZEL_IOSUtils.ZEL_AddLeaseRoles(rec)", "ZEL_AddLeaseRoles"},
        {"ZEL_IOSUtils.ZEL_AddTempRoles({rec, 'x'})", "ZEL_AddTempRoles"},
        {"ZEL_IOSUtils.ZEL_RemoveRoles({11, 1.5})", "ZEL_RemoveRoles"},
        {"ZEL_IOSUtils.ZEL_InitRoles(nil)", "ZEL_InitRoles"},
        {"ZEL_IOSUtils.ZEL_InitRoles(rec)", "ZEL_InitRoles"},
        {"ZEL_IOSUtils.ZEL_UpdateRoleInfo(11, 1, 1)", "ZEL_UpdateRoleInfo"},
        {"ZEL_IOSUtils.ZEL_IsUpArray('11')", "ZEL_IsUpArray"},
        {"ZEL_IOSUtils.ZEL_GetEntity({})", "ZEL_GetEntity"},
        {"ZEL_IOSUtils.ZEL_PlayAnim(nil, 'Idle', true, false)", "ZEL_PlayAnim"},
        {"ZEL_IOSUtils.ZEL_PlayAnim(gone, 'Idle', true, false)", "ZEL_PlayAnim"},
        {"ZEL_IOSUtils.ZEL_PlaySkillAnim(gone, 1, true)", "ZEL_PlaySkillAnim"},
        {"ZEL_IOSUtils.ZEL_DestroyHeroEntity(gone)", "ZEL_DestroyHeroEntity"},
        {"ZEL_IOSUtils.ZEL_DestroyHeroEntity(nil)", "ZEL_DestroyHeroEntity"},
        {"ZEL_IOSUtils.ZEL_CreateHeroEntity(501, nil, {x = 1, y = 2}, nil, 0, true, false)",
         "ZEL_CreateHeroEntity"},
        {"ZEL_IOSUtils.ZEL_CreateHeroEntity(501, gone, {x = 1, y = 2, z = 3}, nil, 0, true, false)",
         "ZEL_CreateHeroEntity"},
        {"ZEL_IOSUtils.ZEL_CreateHeroEntity(501, nil, {x = 1, y = 2, z = 3}, nil, 2^31, true, false)",
         "ZEL_CreateHeroEntity"},
        {"ZEL_IOSUtils.ZEL_CurrTeam = {}", "ZEL_CurrTeam"},
        {"ZEL_IOSUtils.ZEL_CurrTeamIds = {}", "ZEL_CurrTeamIds"},
        {"ZEL_IOSUtils.ZEL_CurrHostileTeam = {}", "ZEL_CurrHostileTeam"},
        {"ZEL_IOSUtils.ZEL_CurrHostileTeamIds = {}", "ZEL_CurrHostileTeamIds"},
        {"ZEL_IOSUtils.ZEL_CurrNeutralTeam = {}", "ZEL_CurrNeutralTeam"},
    };
    // Counted after gone is destroyed, so that a refused ZEL_CreateHeroEntity can be shown to
    // leave no half-built object in the world.
    const size_t objects = Engine::RootObjectsOfCurrentWorld().size();
    for (const Case& c : cases) EXPECT_NE(Error(c.chunk).find(c.member), std::string::npos) << c.chunk;
    EXPECT_EQ(role->attributes, before);
    EXPECT_EQ(roles().CurrHostileTeam[0]->buffAttrs.Count(), 0u);
    // Empty lists here mean that not even the valid rec from the mixed lists was kept.
    EXPECT_TRUE(roles().roledatas.empty());
    EXPECT_TRUE(team.user.leasePlayers.empty());
    EXPECT_TRUE(team.user.tempPlayers.empty());
    EXPECT_EQ(Engine::RootObjectsOfCurrentWorld().size(), objects);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrTeam"), "11,0,0,0,0,0");
}

TEST_F(FacadeRolesTest, AGoneManagerIsAnErrorNamingTheMemberAndTheManager) {
    // Destroyed at once and not at the end of a frame, so the instance is already null when the
    // next line asserts it.
    Engine::Object::DestroyImmediate(RoleManager::Instance()->gameObject());
    ASSERT_EQ(RoleManager::Instance(), nullptr);
    for (const char* member :
         {"ZEL_CurrTeam", "ZEL_RoleIsDie(1)", "ZEL_GetAttr(1)", "ZEL_UpdateAttr(1, 1, 1)"}) {
        // The leading return makes a valid chunk of a bare property such as ZEL_CurrTeam, which
        // Lua does not accept as a statement.
        const std::string error = Error(std::string("return ZEL_IOSUtils.") + member);
        EXPECT_NE(error.find("no RoleManager"), std::string::npos) << member << ": " << error;
        // Calls are cut at the bracket, so "ZEL_GetAttr(1)" is searched as "ZEL_GetAttr". For
        // ZEL_CurrTeam find returns npos, and substr then keeps the whole name.
        EXPECT_NE(error.find(std::string(member).substr(0, std::string(member).find('('))), std::string::npos)
            << error;
    }
}

}  // namespace
}  // namespace Corvane

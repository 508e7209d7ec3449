/*
 * Drives the battle calls a Lua script makes, through a real Lua host, and checks both directions:
 * script calls change the C++ managers, and C++ events come back as notes in the script's global
 * table got. A test arms functions from Lua, fires an event or ticks the world, then drains the
 * notes with Got and compares them. The managers are singletons shared between tests, so the base
 * fixture resets them before and after. Rebuilding the Lua state keeps those managers, which is
 * how stale function references are tested. Derived fixtures add whole recorded battles and drops.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "BattleRun.h"
#include "LuaHostFixture.h"
#include "battle/BattleDataInfo.h"
#include "battle/FixtureBattles.h"
#include "battle/GameCtrl.h"
#include "battle/TeamData.h"
#include "battle/TimerMgr.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle_view/BattleManager.h"
#include "battle_view/DropManager.h"
#include "battle_view/RoleManager.h"
#include "framework/config/ConstDefine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/config/SkillEffectConfigMap.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane {
namespace {

using Engine::LogLevel;
using Notes = std::vector<std::string>;

// Built from this source's own path, not the working directory:
// tests/script_bridge/FacadeBattleTest.cpp gives tests/lua/contract/battle.
const std::filesystem::path kScripts =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "contract" / "battle";

// Binary mode keeps the bytes as stored, with no newline translation. A file that can't be opened
// yields an empty string, not an exception.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole facade in the real host, the battle scripts loaded, the fixture battles' config set and
// the battle facade ready.
class FacadeBattle : public LuaHostFixture {
protected:
    // Runs once per test suite, not per test; suites of derived fixtures inherit it and load the
    // config for themselves.
    static void SetUpTestSuite() { FixtureBattles::LoadConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }

    // The base fixture is already built here, so host exists by the time LoadScripts needs it. The
    // resets come before the managers are used, so that no timer of an earlier test is left in
    // TimerMgr.
    FacadeBattle() {
        StartUpServices::Reset();
        TimerMgr::Clear();
        TimerManager::Register();
        manager = BattleManager::Instance();
        LoadScripts();
    }
    // Runs before the base fixture is torn down. CurrTeam is emptied because tests put roles into
    // it directly, and the singleton would otherwise carry them into the next test.
    ~FacadeBattle() override {
        if (BattleManager* live = BattleManager::Instance()) live->Clear();
        if (RoleManager* roles = RoleManager::Instance()) roles->CurrTeam = {};
        TimerMgr::Clear();
    }
    // A separate void function because ASSERT_TRUE returns from its caller, which a constructor
    // can't do. A failure during construction makes gtest skip the test body; one during
    // RebuildState ends just this function.
    void LoadScripts() {
        auto r = host->State()->DoString(ReadFile(kScripts / "Battle.lua"), "@Battle.lua");
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    // The re-login rebuild: the state closes and a new host builds a new one.
    void RebuildState() {
        // The old state closes while the battle managers still hold functions from it; those stale
        // references are what the rebuild tests fire.
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        // host is reassigned, so later chunks and Got talk to the new state. manager is left
        // alone: the battle facade outlives the Lua state.
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        LoadScripts();
    }
    // The script's notes since the last look, which are emptied.
    Notes Got() {
        // A failed chunk becomes one note in angle brackets, so a test expecting no notes fails
        // instead of taking the error for silence.
        Notes notes;
        // got is replaced before the old table is joined, so a note is returned by one look and
        // not the next. Notes are split again at newlines, so a note must not contain one.
        auto r = host->State()->DoString("local g = got; got = {}; return table.concat(g, '\\n'), #g");
        if (!r.Ok() || r.values.size() < 2) return {"<" + r.error + ">"};
        std::istringstream lines{std::string(r.values[0].AsString())};
        for (std::string line; std::getline(lines, line);) notes.push_back(line);
        return notes;
    }
    // Runs a chunk expected to fail; its error text.
    std::string Fails(const std::string& chunk) {
        // The expectation isn't fatal: the caller still gets the text and goes on to look for the
        // member's name in it.
        auto r = host->State()->DoString(chunk);
        EXPECT_FALSE(r.Ok()) << chunk;
        return r.error;
    }
    // Used before tests that count frames, so that their count starts once isFirst is cleared.
    // There is no tick limit; clearing the flag is up to the world's ticks.
    void PassStartSkip() {
        while (manager->isFirst) world.Tick();
    }

    BattleManager* manager = nullptr;
};

// A checked hit of effect kind 1 by role 101 on role 202.
std::shared_ptr<BattleEffectInfo> Hit() {
    auto hit = std::make_shared<BattleEffectInfo>();
    hit->activeTarget = HeroRole::Create(int64_t(101));
    auto row = std::make_shared<SkillEffectConfig>();
    row->id = 3001;
    row->eff_type = 1;
    hit->skillEffect = row;
    return hit;
}

// Each holder's real trigger: the event the battle facade listens to, with its payload.
struct Trigger {
    // Both the name ArmAll takes and the first word of the note; the tests rely on the two being
    // the same.
    const char* holder;
    std::string note;  // what the holder's function notes
    // A plain function pointer, so the lambdas below can't capture; what they need comes through
    // the argument or the singletons.
    void (*fire)(BattleManager&);
};

std::vector<Trigger> Triggers() {
    // Needs the Def camp and InDungeon set. Init with an empty team first gives the role manager a
    // known start.
    auto hostileDeath = [](BattleManager& battles) {
        RoleManager::Instance()->Init(TeamData{});
        battles.InDungeon = true;
        // The type is spelled out because std::any remembers the exact type put in: the payload
        // has to be a shared_ptr to HeroPlayer, whatever pointer type Create returns. The integer
        // casts in the other triggers matter for the same reason.
        std::shared_ptr<HeroPlayer> role = HeroRole::Create(int64_t(300));
        role->camp = CampType::Def;
        EventManager::Notify(B_EventType::BATTLE_ONDIED, std::any(role));
    };
    // updateHero has to stay first: the rebuild test fires entry 0 and expects its note.
    return {
        {"updateHero", "updateHero -1",
         [](BattleManager&) { EventManager::Notify(B_EventType::UPDATE_HERO, std::any(int32_t(-1))); }},
        {"checkBattle", "checkBattle {\"atkId\":101,",
         [](BattleManager& battles) {
             battles.InDungeon = true;
             EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(Hit()));
         }},
        {"afterBattle", "afterBattle true [{\"Cid\":1}]",
         [](BattleManager&) {
             // The text is wrapped in std::string, as a bare literal would be stored in the
             // std::any as a const char pointer.
             EventManager::Notify(B_EventType::AFTER_BATTLE,
                                  std::any(std::vector<std::any>{std::any(true), std::any(std::string("[{\"Cid\":1}]"))}));
         }},
        {"newRound", "newRound", [](BattleManager&) { EventManager::Notify(B_EventType::UPDATE_NEWROUND); }},
        {"useBigSkill", "useBigSkill 101",
         [](BattleManager&) { EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(101))); }},
        {"moveDest", "moveDest", [](BattleManager&) { EventManager::Notify(B_EventType::MOVE_DEST); }},
        {"monsterDied", "monsterDied 300", hostileDeath},
        {"attrChanged", "attrChanged 300 12 4500",
         [](BattleManager&) {
             EventManager::Notify(B_EventType::BATTLE_ONATTRCHANGED, std::any(AttrChange{300, 12, 4500}));
         }},
    };
}

// Only the start of the hit record is compared: its JSON is the battle facade's own concern.
bool Matches(const Notes& got, const std::string& expected) {
    // Exactly one note is required, so a holder called twice, or an old function called beside the
    // new one, fails. The rfind from position 0 is a prefix test.
    return got.size() == 1 && got[0].rfind(expected, 0) == 0;
}

TEST_F(FacadeBattle, EachHolderArmedFromLuaIsCalledOnceByItsEventAndReplacedByASecondRegistration) {
    for (const Trigger& t : Triggers()) {
        SCOPED_TRACE(t.holder);
        Do(std::string("ArmAll('First', '") + t.holder + "')");
        t.fire(*manager);
        std::string first = t.note;
        // The tag goes right after the holder's name: "updateHero -1" becomes "updateHeroFirst
        // -1".
        first.insert(std::string(t.holder).size(), "First");
        EXPECT_TRUE(Matches(Got(), first));

        // Registered over the first without unregistering it, so a single note tagged Second shows
        // replacement, not addition.
        Do(std::string("ArmAll('Second', '") + t.holder + "')");
        t.fire(*manager);
        std::string second = t.note;
        second.insert(std::string(t.holder).size(), "Second");
        EXPECT_TRUE(Matches(Got(), second));
    }
}

TEST_F(FacadeBattle, BattleOverReachesLuaATenthOfASecondAfterItsEvent) {
    PassStartSkip();
    Do("ZEL_IOSUtils.ZEL_RegisterBattleOver(Noter('battleOver'))");
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true, false}));
    world.Frames(5);  // 5 / 60 s
    EXPECT_TRUE(Got().empty());
    // Seven frames in all are 7 / 60 s, about 0.117 s, past the tenth that five frames (0.083 s)
    // had not reached.
    world.Frames(2);
    EXPECT_EQ(Got(), Notes{"battleOver [true,false]"});
    Do("ZEL_IOSUtils.ZEL_RegisterBattleOver(Noter('battleOver', 'Second'))");
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true}));
    world.Frames(7);
    EXPECT_EQ(Got(), Notes{"battleOverSecond [true]"});
}

TEST_F(FacadeBattle, AfterAStateRebuildTheOldReferencesAreSkipped) {
    Do("ArmAll()");
    RebuildState();
    for (const Trigger& t : Triggers()) EXPECT_NO_THROW(t.fire(*manager)) << t.holder;
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true}));
    // The battle-over call is delayed, so its stale reference is not tried until these frames have
    // run.
    world.Frames(7);
    // Got reads the new state's table, so this shows that no old function reached the new state.
    EXPECT_TRUE(Got().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));  // armed, and skipped
    // The new state arms its own.
    Do("ArmAll()");
    Triggers()[0].fire(*manager);
    EXPECT_EQ(Got(), Notes{"updateHero -1"});
}

// ---- entering battles ----

class FacadeBattleFixtures : public FacadeBattle, public testing::WithParamInterface<const char*> {};

// A script fills the record of a fixture battle and enters it: its battleOverFunc gets the result
// the same record gives played headless, its hit checks arrive as JSON and every defender's death
// reaches oneMonsterDiedFunc.
TEST_P(FacadeBattleFixtures, ScriptedRecordPlaysToTheHeadlessResult) {
    const std::string record = FixtureBattles::Read(FixtureBattles::kFolder / "records" / (std::string(GetParam()) + ".json"));
    // Played to its end before the scripted battle is set up, so the two runs don't overlap; its
    // result and frame count are the yardstick below.
    const BattleRun::Outcome headless = BattleRun::Play(record);
    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    for (bool won : headless.result) expected.push_back(won);

    // A named local, so it lives until the test ends and covers the entire scripted battle.
    const BattleRun::FixedClocks clocks;
    PassStartSkip();
    RoleManager::Instance()->Init(TeamData{});
    // Passed as a global with an explicit length, so the JSON needs no escaping inside a Lua
    // chunk.
    lua_pushlstring(L(), record.data(), record.size());
    lua_setglobal(L(), "recordText");
    Do("EnterFixture(recordText)");
    ASSERT_NE(manager->ctrl, nullptr);
    EXPECT_TRUE(manager->InDungeon);

    Notes notes;
    // A bound for a battle that never ends: 300 headless frames allow (300 + 10) * 4 = 1240 ticks,
    // after which the assertion below the loop fails.
    const int64_t cap = (headless.frames + 10) * 4;
    // Captures notes by reference, so each call sees those added since.
    auto over = [&] {
        for (const std::string& n : notes)
            if (n.rfind("battleOver ", 0) == 0) return true;
        return false;
    };
    for (int64_t tick = 0; tick < cap && !over(); ++tick) {
        world.Tick();
        for (std::string& n : Got()) notes.push_back(std::move(n));
        if (tick == 30) {  // the battle's clock, as scripts read it
            auto clock = host->State()->DoString("return ZEL_IOSUtils.ZEL_PlayTimeCount");
            ASSERT_TRUE(clock.Ok() && !clock.values.empty()) << clock.error;
            EXPECT_GT(clock.values[0].AsNumber(), 0);
            // Lua hands the number back as a double; it is narrowed to compare with the float
            // clock.
            EXPECT_FLOAT_EQ(float(clock.values[0].AsNumber()), manager->PlayTimeCount());
        }
    }
    ASSERT_TRUE(over());
    // Also checks order: no check or death may be noted after the result. dump() writes compact
    // JSON such as [true,false], the form the script notes.
    EXPECT_EQ(notes.back(), "battleOver " + expected.dump());
    size_t checks = 0, deaths = 0;
    for (const std::string& n : notes) {
        if (n.rfind("checkBattle {\"atkId\":", 0) == 0) ++checks;
        if (n.rfind("monsterDied 3", 0) == 0) ++deaths;  // the fixtures' defenders are 300..
    }
    EXPECT_GT(checks, 0u);
    // Deaths are demanded just when the last result is a win, since a lost battle may leave every
    // defender standing.
    if (headless.result.back()) {
        EXPECT_GT(deaths, 0u);
    }
}

// Each name is also a file name: a battle added here needs a matching .json in the records folder.
INSTANTIATE_TEST_SUITE_P(Fixtures, FacadeBattleFixtures,
                         testing::Values("duel", "bigskill", "skirmish", "casting6v6", "stage6v6"));

TEST_F(FacadeBattle, TrialBattleAndEntryFailuresReachTheScriptNamingTheMember) {
    // The fixture set has no trial rows: the target's failure reaches the script.
    EXPECT_NE(Fails("ZEL_IOSUtils.ZEL_EnterBattle(10003, 4, 30, -1)").find("ZEL_EnterBattle"), std::string::npos);
    // It got quality and level in their places.
    EXPECT_EQ(manager->tryPlayHeroQuality, 4);
    // Both values stay set although the entry failed, which lets the argument order be checked
    // without a trial battle.
    EXPECT_EQ(manager->tryPlayHeroLv, 30);
    // A record the battle refuses (an attribute index outside 0..31).
    const std::string error = Fails("local info = BattleDataInfo(); info:AddAttr(40, 1, 5, 0); ZEL_IOSUtils.ZEL_EnterBattle(info)");
    // The error names the entry call, not AddAttr: the bad index is accepted into the record and
    // refused on entering.
    EXPECT_NE(error.find("ZEL_EnterBattle"), std::string::npos) << error;
    EXPECT_EQ(manager->ctrl, nullptr);
}

// ---- the other battle members ----

TEST_F(FacadeBattle, PropertiesAndForwardersReachTheBattleFacade) {
    Do("ZEL_IOSUtils.ZEL_AutoSkill = true");
    EXPECT_TRUE(manager->AutoSkill());
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_AutoSkill"), "true");
    Do("ZEL_IOSUtils.ZEL_ShowBattleTips = false; ZEL_IOSUtils.ZEL_ShowHp = false; ZEL_IOSUtils.ZEL_ChapterId = 30000009");
    EXPECT_FALSE(manager->showBattleTips);
    EXPECT_FALSE(manager->showHp);
    EXPECT_EQ(manager->chapterId(), 30000009);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_PlayTimeCount"), "0");  // no battle
    Do("ZEL_IOSUtils.ZEL_SetSpeed(2)");
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 2);
    Do("ZEL_IOSUtils.ZEL_OnPause(true)");
    EXPECT_TRUE(manager->BattlePause);
    Do("ZEL_IOSUtils.ZEL_OnPause(false)");
    EXPECT_FALSE(manager->BattlePause);

    // Two teams of six slots for type 3, so slots 0..11 are valid. Slot 7 is team 1, place 1; slot
    // 2 is team 0, place 2.
    ConstDefine::BattleTypeTeamCount[3] = 2;
    // 9007199254740991 is 2^53 - 1, the top of the range in which a double holds every integer
    // exactly, so the id must survive the trip through Lua unrounded.
    Do("ZEL_IOSUtils.ZEL_InitFormation(3, 7, 42); ZEL_IOSUtils.ZEL_InitDefFormation(3, 2, 9007199254740991)");
    ASSERT_NE(manager->GetFormation(3, 1), nullptr);
    EXPECT_EQ((*manager->GetFormation(3, 1))[1], 42);
    ASSERT_NE(manager->GetDefFormation(3, 0), nullptr);
    EXPECT_EQ((*manager->GetDefFormation(3, 0))[2], 9007199254740991);
    // Slot 12 is the first one past two teams of six.
    const std::string outside = Fails("ZEL_IOSUtils.ZEL_InitFormation(3, 12, 42)");
    EXPECT_NE(outside.find("ZEL_InitFormation"), std::string::npos) << outside;
    // The table is static, so the entry is taken out again for the tests that follow.
    ConstDefine::BattleTypeTeamCount.erase(3);
    // Write-only members read as errors.
    EXPECT_NE(Fails("return ZEL_IOSUtils.ZEL_ShowHp").find("ZEL_ShowHp"), std::string::npos);
}

TEST_F(FacadeBattle, BigSkillMembersActOnlyOnARoleTheSlotSearchFinds) {
    std::shared_ptr<HeroPlayer> role = HeroRole::Create(int64_t(7));
    // Placed straight into the team, with no battle entered; the slot search needs nothing more to
    // find id 7.
    RoleManager::Instance()->CurrTeam[3] = role;
    // An id in no team: false, and nothing is cast.
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CheckBigSkill(8)"), "false");
    // The unknown id goes first, while activeBigSkill is still unset; after the cast for role 7
    // the flag could no longer show that nothing happened.
    Do("ZEL_IOSUtils.ZEL_UseBigSkill(8)");
    EXPECT_FALSE(role->Turn().activeBigSkill);
    // The role found has no big skill, so no target; the cast is still asked for.
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CheckBigSkill(7)"), "false");
    Do("ZEL_IOSUtils.ZEL_UseBigSkill(7)");
    EXPECT_TRUE(role->Turn().activeBigSkill);
}

TEST_F(FacadeBattle, BadArgumentsAreLuaErrorsNamingTheMemberAndCallNothing) {
    // Covers missing and nil arguments, wrong types, fractions where integers are due, and
    // overflow: 2^31 is one more than an int32 can hold. Numeric strings such as '7' are refused
    // too, not converted.
    const struct {
        const char* chunk;
        const char* member;
    } cases[] = {
        {"ZEL_IOSUtils.ZEL_EnterBattle()", "ZEL_EnterBattle"},
        {"ZEL_IOSUtils.ZEL_EnterBattle(nil)", "ZEL_EnterBattle"},
        {"ZEL_IOSUtils.ZEL_EnterBattle(TeamData())", "ZEL_EnterBattle"},
        {"ZEL_IOSUtils.ZEL_EnterBattle(1, 2, 3)", "ZEL_EnterBattle"},
        {"ZEL_IOSUtils.ZEL_EnterBattle(1, 2, 3, 2^31)", "ZEL_EnterBattle"},
        {"ZEL_IOSUtils.ZEL_SetSpeed('fast')", "ZEL_SetSpeed"},
        {"ZEL_IOSUtils.ZEL_OnPause(1)", "ZEL_OnPause"},
        {"ZEL_IOSUtils.ZEL_InitFormation(3, 0.5, 42)", "ZEL_InitFormation"},
        {"ZEL_IOSUtils.ZEL_InitDefFormation(3, 0, 'x')", "ZEL_InitDefFormation"},
        {"ZEL_IOSUtils.ZEL_CheckBigSkill('7')", "ZEL_CheckBigSkill"},
        {"ZEL_IOSUtils.ZEL_UseBigSkill(1.5)", "ZEL_UseBigSkill"},
        {"ZEL_IOSUtils.ZEL_ChapterId = 2^40", "ZEL_ChapterId"},
        {"ZEL_IOSUtils.ZEL_AutoSkill = 'yes'", "ZEL_AutoSkill"},
        {"ZEL_IOSUtils.ZEL_RegisterBattleOver(5)", "ZEL_RegisterBattleOver"},
        {"ZEL_IOSUtils.ZEL_RegisterDrop(nil, function() end)", "ZEL_RegisterDrop"},
        {"ZEL_IOSUtils.ZEL_RegisterDrop(BattleDataInfo(), function() end)", "ZEL_RegisterDrop"},
        {"ZEL_IOSUtils.ZEL_PlayTimeCount = 3", "ZEL_PlayTimeCount"},
    };
    // A known speed to compare with afterwards, so a rejected SetSpeed that still changed it would
    // show.
    manager->SetSpeed(1);
    for (const auto& c : cases) {
        const std::string error = Fails(c.chunk);
        EXPECT_NE(error.find(c.member), std::string::npos) << c.chunk << ": " << error;
    }
    // Checked once after all the chunks: a bad argument must be caught before the manager is
    // touched, even when the other arguments are good.
    EXPECT_EQ(manager->ctrl, nullptr);
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 1);
    EXPECT_FALSE(manager->BattlePause);
    EXPECT_FALSE(manager->AutoSkill());
    EXPECT_TRUE(manager->battleOverFunc.Empty());
    // One of the RegisterDrop chunks passes a valid function with a bad target; neither may be
    // stored by halves.
    EXPECT_TRUE(DropManager::Instance()->Target.Get() == nullptr);
}

// ---- drops ----

class FacadeDrops : public FacadeBattle {
protected:
    FacadeDrops() {
        auto* page = Engine::GameObject::CreateWith<Engine::RectTransform>("page");
        target = Engine::GameObject::CreateWith<Engine::RectTransform>("target", page->transform())->transform();
        drops = DropManager::Instance();
        world.Tick();
        // Makes the transform a Lua global, so the chunks can pass it to ZEL_RegisterDrop by name.
        SetGlobal("target", target);
    }
    // Runs one drop through its 1 s flight.
    void FlyOne() {
        drops->Show({3, 4, 5}, {7});
        // Five steps of 0.25 s are 1.25 s, one step beyond the flight, so the landing doesn't hang
        // on an exact 1.0 s.
        world.Frames(5, 0.25f);
    }
    Engine::Transform* target = nullptr;
    DropManager* drops = nullptr;
};

TEST_F(FacadeDrops, AFinishedDropGroupGoesToTheRegisteredFunctionOnce) {
    Do("ZEL_IOSUtils.ZEL_RegisterDrop(target, function(d) got[#got + 1] = 'drop ' .. tostring(d ~= nil) end)");
    EXPECT_EQ(drops->Target.Get(), target);
    FlyOne();
    EXPECT_EQ(Got(), Notes{"drop true"});
    // Two more seconds, longer than a whole flight, in which a repeated completion would show up.
    world.Frames(8, 0.25f);
    EXPECT_TRUE(Got().empty());
    // A second registration replaces the first.
    Do("ZEL_IOSUtils.ZEL_RegisterDrop(target, Noter('second'))");
    FlyOne();
    ASSERT_EQ(Got().size(), 1u);
    // Unregistered: every group given back, target and function forgotten.
    drops->Show({3, 4, 5}, {7});
    Do("ZEL_IOSUtils.ZEL_UnRegisterDrop()");
    EXPECT_TRUE(drops->drops.empty());
    EXPECT_EQ(drops->Target.Get(), nullptr);
    EXPECT_TRUE(drops->DropComplete.Empty());
    // Long enough for the abandoned drop to have landed, had it still been flying.
    world.Frames(8, 0.25f);
    EXPECT_TRUE(Got().empty());
}

TEST_F(FacadeDrops, AfterAStateRebuildTheOldDropFunctionIsSkipped) {
    Do("ZEL_IOSUtils.ZEL_RegisterDrop(target, Noter('drop'))");
    RebuildState();
    // The drop still flies and completes in C++; the call into the closed state is refused and
    // logged, not thrown.
    EXPECT_NO_THROW(FlyOne());
    EXPECT_TRUE(Got().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
}

}  // namespace
}  // namespace Corvane

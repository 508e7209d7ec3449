/*
 * Drives BattleManager through entering, clearing and replacing battles, through its trial mode,
 * and through full battles compared with a headless run. A test hands EnterBattle a recorded
 * battle or a trial hero, steps the world frame by frame, then reads the manager's state, the
 * event bus and the callback lines collected by Got(). The configuration is shared by a whole
 * suite, so it is loaded before the first test and disposed after the last; the patched variants
 * also delete their folder then. Battle-stepping tests call PassStartSkip before checking progress
 * that depends on the start being over.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "BattleFacadeFixture.h"
#include "battle_view/h31mapFixture.h"
#include "battle_view/h32hudFixture.h"
#include "battle_view/ShownBattleFixture.h"
#include "BattleRun.h"
#include "battle/BattleDataInfo.h"
#include "battle/TeamData.h"
#include "battle/FixtureBattles.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleHash.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle_view/PlayerControl.h"
#include "battle_view/RoleControl.h"
#include "battle_view/RoleManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Renderer.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/Util.h"
#include "framework/config/ConfigMap.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventManager.h"
#include "framework/startup/GameSceneManager.h"

namespace Corvane {
namespace {

using Engine::LogLevel;
using FixtureBattles::Read;
using ShownBattle::ConfigFolder;
using ShownBattle::PatchedConfig;
using ShownBattle::ResultListener;
using ShownBattle::Table;
using ShownBattle::Changes;
using ShownBattle::kRoleModel;

std::shared_ptr<BattleDataInfo> Record(const std::string& name) {
    return BattleRun::Record(Read(FixtureBattles::kFolder / "records" / (name + ".json")));
}

// The roles the battle brings in, as the bus announces them.
class NewRoles {
public:
    // The handler is bound to this object's address, so the object must stay in place while
    // registered. Handler() builds the same binding again for the destructor, which is how
    // UnRegist finds the entry to remove.
    NewRoles() { EventManager::Regist(B_EventType::BATTLE_NEW_ROLE, Handler()); }
    ~NewRoles() { EventManager::UnRegist(B_EventType::BATTLE_NEW_ROLE, Handler()); }
    std::vector<std::shared_ptr<HeroPlayer>> roles;
    // The announced roles and their pets: every role that gets a view.
    std::set<int64_t> Viewed() const {
        // A set, so a role announced twice counts once and the result can be compared directly
        // with the ids collected from the views.
        std::set<int64_t> ids;
        for (const auto& role : roles) {
            ids.insert(role->Id);
            for (const auto& pet : role->pets)
                if (pet) ids.insert(pet->Id);
        }
        return ids;
    }

private:
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&NewRoles::OnNewRole>(this); }
    void OnNewRole(const std::any& payload) {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing, so such payloads are skipped, as are null roles.
        const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload);
        if (role && *role) roles.push_back(*role);
    }
};

class BattleManagerBattles : public BattleFacadeTest::Fixture {
protected:
    static void SetUpTestSuite() { FixtureBattles::LoadConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }
};

TEST_F(BattleManagerBattles, EnterBattleShowsTheRecordsBattleAndReplacesThePreviousOne) {
    AppConstLua::RecordBattle = true;
    // Set beforehand so that the check after entry proves that EnterBattle itself lifts the pause.
    manager->BattlePause = true;
    manager->EnterBattle(Record("duel"));
    ASSERT_NE(manager->ctrl, nullptr);
    EXPECT_TRUE(manager->ctrl->IsPlay);
    EXPECT_EQ(GameSceneManager::Instance()->Scene->Name(), "Battle");
    EXPECT_TRUE(manager->InDungeon);
    EXPECT_TRUE(manager->ShowHp());
    EXPECT_EQ(manager->type, BattleType::NormalArena);
    ASSERT_NE(manager->mapModelConfig, nullptr);
    EXPECT_EQ(manager->mapModelConfig->id, 3);
    EXPECT_FALSE(manager->BattlePause);
    // The file is named after the current UTC second, which the test world fixes at kUtcNow, so
    // the exact path can be expected.
    EXPECT_EQ(manager->recordFile,
              Engine::Application::dataPath() + "/2Record/" + std::to_string(Engine::TestWorld::kUtcNow) + ".txt");
    EXPECT_TRUE(std::filesystem::is_directory(Engine::Application::dataPath() + "/2Record"));
    // The battle's clock runs under the driver.
    PassStartSkip();
    world.Frames(600);
    EXPECT_GT(manager->PlayTimeCount(), 0);

    // Holding the first timer keeps its address in use. Were it freed, the second battle's timer
    // could land on the same address, and the check that the old one is unregistered would look up
    // the new one.
    std::shared_ptr<TimerCtrl> first = manager->ctrl->Timer;
    manager->EnterBattle(Record("stage6v6"));
    EXPECT_FALSE(TimerMgr::IsRegistered(first.get()));
    EXPECT_TRUE(TimerMgr::IsRegistered(manager->ctrl->Timer.get()));
    EXPECT_EQ(manager->type, BattleType::TeamArena);
}

TEST_F(BattleManagerBattles, EntryFailuresAreLoggedAndRaisedAgain) {
    std::shared_ptr<BattleDataInfo> bad = Record("duel");
    bad->AddAttr(40, 1, 5, 0);  // an attribute index outside 0..31
    EXPECT_THROW(manager->EnterBattle(bad), std::exception);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "进入战斗异常:"));
    // What was set before the failure stays.
    EXPECT_TRUE(manager->InDungeon);
    // The type is already set when building the battle fails, while ctrl stays null; callers that
    // catch the exception see this half-entered state.
    EXPECT_EQ(manager->type, BattleType::NormalArena);
    EXPECT_EQ(manager->ctrl, nullptr);
    EXPECT_THROW(manager->EnterBattle(std::shared_ptr<BattleDataInfo>()), std::exception);

    // A chapter battle fills the attacker table of type 0 from the record first.
    ConstDefine::BattleTypeTeamCount[0] = 1;
    // The 99 is there to be overwritten. The row expected below holds only 555 at index 1 and 666
    // at index 4, so the record's formation replaces the old row and is not merged into it.
    manager->InitFormation(0, 2, 99);
    std::shared_ptr<BattleDataInfo> chapter = Record("duel");
    chapter->exeClass = 0;
    chapter->chapterFormation.Set(1, 555);
    chapter->chapterFormation.Set(4, 666);
    try {
        manager->EnterBattle(chapter);
    } catch (const std::exception&) {
        // The fixture set has no chapter mode; the formation is stored before the battle is built.
    }
    EXPECT_EQ(*manager->GetFormation(0, 0), (BattleManager::Team{0, 555, 0, 0, 666, 0}));
    // The team count table is global, so the entry added for type 0 is taken out again before
    // other tests run.
    ConstDefine::BattleTypeTeamCount.erase(0);
}

TEST_F(BattleManagerBattles, ClearEndsTheBattleAndResetsItsState) {
    std::vector<float> speeds;
    struct SpeedLog {
        std::vector<float>* out;
        // any_cast by value throws on a payload that is not a float, so a change of the event's
        // payload type shows up here.
        void On(const std::any& p) { out->push_back(std::any_cast<float>(p)); }
    } speedLog{&speeds};
    const auto handler = EventManager::Handler::Bind<&SpeedLog::On>(&speedLog);
    manager->EnterBattle(Record("duel"));
    // Kept alive past Clear so that the registration check below asks about this timer's address
    // and not about a reused one.
    std::shared_ptr<TimerCtrl> timer = manager->ctrl->Timer;
    manager->SetAutoSkill(true);
    EXPECT_TRUE(BattleCtrl::Of(manager->ctrl.get())->autoSkill);
    manager->SetSpeed(4);
    manager->usebigskillCout = 2;
    manager->PlayPause = true;
    manager->BattlePause = true;
    // Each callback gets a non-empty function, so finding it empty later proves that Clear dropped
    // it. Which function is used does not matter, as no frame runs before Clear.
    for (Engine::LuaFunction* f : {&manager->updateHeroFunc, &manager->checkBattleFunc, &manager->afterBattleFunc,
                                   &manager->battleOverFunc, &manager->newRoundFunc, &manager->useBigSkillFunc,
                                   &manager->moveDestFunc, &manager->oneMonsterDiedFunc, &manager->oneRoleAttrChanged})
        *f = Fn("moveDest");
    manager->InitFormation(3, 0, 42);
    // Registered only after SetSpeed(4), so the log holds just what Clear announces: a single
    // change back to speed 1.
    EventManager::Regist(B_EventType::CHANGE_SPEED, handler);
    manager->Clear();
    EventManager::UnRegist(B_EventType::CHANGE_SPEED, handler);
    EXPECT_EQ(speeds, std::vector<float>{1});
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 1);
    EXPECT_FALSE(manager->InDungeon);
    EXPECT_FALSE(manager->AutoSkill());
    EXPECT_EQ(manager->usebigskillCout, 0);
    EXPECT_FALSE(manager->PlayPause);
    EXPECT_FALSE(manager->BattlePause);
    for (Engine::LuaFunction* f : {&manager->updateHeroFunc, &manager->checkBattleFunc, &manager->afterBattleFunc,
                                   &manager->battleOverFunc, &manager->newRoundFunc, &manager->useBigSkillFunc,
                                   &manager->moveDestFunc, &manager->oneMonsterDiedFunc, &manager->oneRoleAttrChanged})
        EXPECT_TRUE(f->Empty());
    EXPECT_EQ(manager->ctrl, nullptr);
    EXPECT_FALSE(TimerMgr::IsRegistered(timer.get()));
    EXPECT_EQ((*manager->GetFormation(3, 0))[0], 42);  // formations survive Clear
    manager->Clear();  // twice: nothing more
    manager->ClearBattle();
}

TEST_F(BattleManagerBattles, DeathsOfDefendersReachLua) {
    manager->EnterBattle(Record("duel"));
    manager->RegistOneMonsterDied(Fn("monsterDied"));
    RoleCtrl* roles = BattleCtrl::Of(manager->ctrl.get())->Roles();
    ASSERT_NE(roles, nullptr);
    PassStartSkip();
    world.Frames(3);
    std::shared_ptr<HeroPlayer> attacker = roles->CurrTeam[0];
    std::shared_ptr<HeroPlayer> defender = roles->CurrHostileTeam[0];
    ASSERT_TRUE(attacker && defender);
    // The attacker, the defender and null go through the same call, and one line comes out, with
    // the defender's id. A null role must be accepted silently.
    manager->CheckComplete(attacker);
    manager->CheckComplete(defender);
    manager->CheckComplete(nullptr);
    EXPECT_EQ(Got(), std::vector<std::string>{"monsterDied " + std::to_string(defender->Id)});
    // Outside the trial mode a defender's death must not start the wait for a respawn.
    EXPECT_FALSE(manager->waitCreate);
}

// ---- the trial battle, on the fixture set with the trial's rows added ----

// The fixture set plus the fixed trial roles' hero row 20099987, hero 10002 melee, the trial
// mode 999 (as mode 3) and, with the trial rows, the early-attack row and the trial monster ids;
// without them, both rows too short.
std::filesystem::path TrialConfig(bool withTrialRows) {
    // Pairs a config file name with an edit of its table; PatchedConfig applies the edits and
    // returns the folder to load.
    Changes changes = {
        {"hero.conf",
         [](Table& t) {
             // The copied row still carries id 10001, so the id is rewritten to agree with its new
             // key.
             t["20099987"] = t["10001"];
             t["20099987"]["id"] = 20099987;
             t["10002"]["is_melee"] = 1;
         }},
        {"mapmodule.conf",
         [](Table& t) {
             t["999"] = t["3"];
             t["999"]["id"] = 999;
             t["999"]["type"] = 999;
         }},
    };
    changes.emplace_back("discretedata.conf", [withTrialRows](Table& t) {
        if (withTrialRows) {
            // 300 is in thousandths: EarlyAttack is expected to answer 0.3 for it.
            t["90000006"] = Table::parse(R"({"id":90000006,"param":[[300]]})");
            // The position in the inner list is the monster's slot: index 2 gives 10003 and index
            // 5 gives 10006. Slots 0 and 1 hold 0 and get no monster.
            t["90000163"] = Table::parse(R"({"id":90000163,"param":[[0,0,10003,10004,10005,10006]]})");
        } else {
            t["90000006"] = Table::parse(R"({"id":90000006,"param":[[]]})");
            t["90000163"] = Table::parse(R"({"id":90000163,"param":[[0,0,10003]]})");
        }
    });
    // The two variants have separate folder names, so one suite's cleanup leaves the other's files
    // alone. The names must match those given to ConfigFolder when the folders are removed.
    return PatchedConfig(withTrialRows ? "trial" : "trial_short", changes);
}

class BattleManagerTrial : public BattleFacadeTest::Fixture {
protected:
    static void SetUpTestSuite() { BattleRun::LoadConfig(TrialConfig(true)); }
    static void TearDownTestSuite() {
        FixtureBattles::DisposeConfig();
        std::filesystem::remove_all(ConfigFolder("trial"));
    }
    // "slot:id/config/quality" of each role of a team, in the order they were added.
    static std::string Describe(const BattleDataInfo::TeamMap& team) {
        std::string text;
        for (const auto& [slot, role] : team)
            text += std::to_string(slot) + ":" + std::to_string(role->Id) + "/" +
                    std::to_string(role->conf ? role->conf->id : 0) + "/" + std::to_string(role->Quality) + " ";
        return text;
    }
    // Points into the running battle's own map and is not a copy, so it is valid only as long as
    // that battle. Null means there is no battle.
    const RoleCtrl::RoleMap* Hostiles() {
        BattleCtrl* battle = BattleCtrl::Of(manager->ctrl.get());
        return battle ? &battle->Roles()->CurrHostileTeamIndex : nullptr;
    }
};

TEST_F(BattleManagerTrial, TrialRecordHoldsTheFixedRolesTheTrialHeroAndThreeMonsters) {
    struct Case {
        int32_t hero;
        std::string attackers;
    };
    // The trial hero has id 100000000 and its place depends on is_melee. Melee 10002 stands in
    // slot 1 beside one fixed role in slot 0; ranged 10003 stands in slot 3 behind two fixed roles
    // in slots 0 and 1.
    const Case cases[] = {
        {10002, "0:100000001/20099987/4 1:100000000/10002/4 "},                            // melee
        {10003, "0:100000001/20099987/4 1:100000002/20099987/4 3:100000000/10003/4 "},  // ranged
    };
    for (const Case& c : cases) {
        std::shared_ptr<BattleDataInfo> info = manager->TrialBattleData(c.hero, 4, 30, 2);
        EXPECT_EQ(manager->tryPlayHeroQuality, 4);
        EXPECT_EQ(manager->tryPlayHeroLv, 30);
        EXPECT_EQ(info->exeClass, 999);
        EXPECT_EQ(info->randIntSeed, 100);
        ASSERT_EQ(info->players.size(), 1u);
        ASSERT_EQ(info->playersDef.size(), 1u);
        EXPECT_EQ(Describe(info->players[0]), c.attackers);
        // A monster's id is the fixed UTC second plus its slot, so slot 2 gives kUtcNow + 2 with
        // hero 10003. Only slots 2 to 4 enter the battle, although data is also prepared for slot
        // 5.
        EXPECT_EQ(Describe(info->playersDef[0]), "2:" + std::to_string(Engine::TestWorld::kUtcNow + 2) + "/10003/4 3:" +
                                                     std::to_string(Engine::TestWorld::kUtcNow + 3) + "/10004/4 4:" +
                                                     std::to_string(Engine::TestWorld::kUtcNow + 4) + "/10005/4 ");
        EXPECT_TRUE(info->isSetFormation);
        EXPECT_TRUE(info->atkSubs.empty());
        EXPECT_TRUE(info->neutrals.empty());
        EXPECT_EQ(info->chapterId, 0);
        // The counts cannot be negative, so a sum of 0 means that each of the four tables is
        // empty.
        EXPECT_EQ(info->addAttr.Count() + info->addDefAttr.Count() + info->addSkill.Count() + info->addDefSkill.Count(), 0u);
        EXPECT_TRUE(info->operationInfos.empty());
        // That is 2 places for the melee case and 3 for the ranged one.
        EXPECT_EQ(info->chapterFormation.Count(), info->players[0].Count());  // the first team's places
    }
    // The monster data of slots 2..5, for this quality and level.
    const RoleBaseData& fifth = manager->GetTempMonsterData(5);
    EXPECT_EQ(fifth.heroId, Engine::TestWorld::kUtcNow + 5);
    EXPECT_EQ(fifth.heroUnid, 10006);
    EXPECT_EQ(fifth.HGradeClass, 4);
    EXPECT_EQ(fifth.RoleAttrType, std::vector<int32_t>{30});
    EXPECT_EQ(manager->GetTempMonsterRole(0), nullptr);
    ASSERT_NE(manager->GetTempMonsterRole(3), nullptr);
    EXPECT_EQ(manager->GetTempMonsterRole(3)->camp, CampType::Def);
    // Slot 5 is the last valid index; the next one throws and does not return an empty entry.
    EXPECT_THROW(manager->GetTempMonsterData(6), std::out_of_range);
    EXPECT_FLOAT_EQ(manager->EarlyAttack(), 0.3f);
}

TEST_F(BattleManagerTrial, AllMonstersDeadRespawnsThemOnceTwoSecondsLater) {
    manager->EnterBattle(10003, 4, 30, -1);
    ASSERT_NE(manager->ctrl, nullptr);
    EXPECT_EQ(manager->type, BattleType::TryPlay);
    PassStartSkip();
    world.Frames(3);
    ASSERT_NE(Hostiles(), nullptr);
    // Taken before the map is cleared, so the shared pointer keeps the role alive for the calls to
    // CheckComplete below.
    std::shared_ptr<HeroPlayer> dead = Hostiles()->begin()->value;
    // As if the last hostile had just died.
    BattleCtrl::Of(manager->ctrl.get())->Roles()->CurrHostileTeamIndex.Clear();
    manager->CheckComplete(dead);
    // Read after the first death has already scheduled its respawn, so an unchanged count after
    // the second call shows that nothing was added.
    const int32_t pending = int32_t(TimerManager::Instance()->timer.HanderCache.size());
    manager->CheckComplete(dead);  // a second death schedules no second respawn
    EXPECT_EQ(int32_t(TimerManager::Instance()->timer.HanderCache.size()), pending);
    EXPECT_TRUE(manager->waitCreate);
    manager->OnPause(true);  // the global timer runs on
    // Two seconds are 120 frames at 60 a second: after 119 the respawn is still waiting, and after
    // 121 it has happened.
    world.Frames(119);
    EXPECT_TRUE(manager->waitCreate);
    world.Frames(2);
    EXPECT_FALSE(manager->waitCreate);
    manager->OnPause(false);
    // Once the pause is lifted, a few frames let the battle take in the new roles before its slots
    // are read.
    world.Frames(3);
    RoleCtrl* roles = BattleCtrl::Of(manager->ctrl.get())->Roles();
    // Compares pointers, not contents: the battle must hold the very role objects that the manager
    // keeps for slots 2 to 4.
    for (int32_t slot : {2, 3, 4}) EXPECT_EQ(roles->CurrHostileTeam[std::size_t(slot)], manager->GetTempMonsterRole(slot));
}

TEST_F(BattleManagerTrial, ClearCancelsAPendingRespawn) {
    manager->EnterBattle(10003, 4, 30, -1);
    PassStartSkip();
    world.Frames(3);
    BattleCtrl::Of(manager->ctrl.get())->Roles()->CurrHostileTeamIndex.Clear();
    manager->CheckComplete(manager->GetTempMonsterRole(2));
    EXPECT_TRUE(manager->waitCreate);
    manager->Clear();
    EXPECT_FALSE(manager->waitCreate);
    manager->EnterBattle(10003, 4, 30, -1);
    // 130 frames outlast the 120 of the respawn delay, so a timer left over from the cleared
    // battle would have fired into this one by now.
    world.Frames(130);
    // The new battle's own monsters only.
    for (int32_t slot : {2, 3, 4})
        EXPECT_NE(BattleCtrl::Of(manager->ctrl.get())->Roles()->CurrHostileTeam[std::size_t(slot)],
                  manager->GetTempMonsterRole(slot));
}

TEST(BattleManagerTrialRows, ShortRowsGiveEarlyAttackZeroAndAClearTrialError) {
    // This test has no fixture, so it drops the state left in the singletons by earlier tests,
    // then sets up its own world, log and config. The config has to be loaded before the manager
    // is asked for values that come from it.
    SingletonState::ResetAll();
    Engine::TestWorld world;
    Engine::LogCapture log;
    BattleRun::LoadConfig(TrialConfig(false));
    BattleManager* manager = BattleManager::Instance();
    EXPECT_EQ(manager->EarlyAttack(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "90000006"));
    // Reading the ids passes the short row on unchanged; its length is only objected to when a
    // trial battle is entered.
    EXPECT_EQ(manager->trialMonsterIds(), (std::vector<int32_t>{0, 0, 10003}));
    try {
        manager->EnterBattle(10003, 4, 30, -1);
        // Reached only if EnterBattle returns, which would mean that a row of 3 values was
        // accepted where 6 are needed.
        ADD_FAILURE() << "entered";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("hold 3 values, 6 needed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(manager->ctrl, nullptr);
    FixtureBattles::DisposeConfig();
    std::filesystem::remove_all(ConfigFolder("trial_short"));
}

// ---- shown equals headless ----

struct Shown {
    const char* fixture;
    float speed;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown.
// Without it a failing case would print the struct's raw bytes.
void PrintTo(const Shown& s, std::ostream* out) { *out << s.fixture << " at " << s.speed; }

std::filesystem::path ShownConfig() { return ShownBattle::ShownConfig("shown"); }

// The packed fixture role model and the packed HUD pages, from bundles the test packs.
class ShownEqualsHeadless : public BattleFacadeTest::Fixture, public testing::WithParamInterface<Shown> {
protected:
    static void SetUpTestSuite() { BattleRun::LoadConfig(ShownConfig()); }
    static void TearDownTestSuite() {
        FixtureBattles::DisposeConfig();
        std::filesystem::remove_all(ConfigFolder("shown"));
    }
    // The base fixture is already built when this runs. The models have to be in the folder before
    // it is packed, and the bundles are written to the streaming assets path before loading is
    // switched to bundle mode.
    ShownEqualsHeadless() {
        MapTest::AddFixtureModels(files);
        files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
    }
    // Pooled objects go first, then the asset manager, and last the loading mode returns to plain
    // resources for the suites that follow. The base fixture and the packed folder are still alive
    // here, as they are destroyed after this body.
    ~ShownEqualsHeadless() override {
        if (GamePoolManager* pools = GamePoolManager::Instance()) pools->Dispose();
        if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
    }
    // Enough models in the pool for every role a fixture brings in, and the HUD pages.
    static void ParkModels() {
        // A failed ASSERT returns only from this helper, so the calling test records the failure
        // but carries on.
        ASSERT_TRUE(MapTest::ParkFixtureModels(40, kRoleModel));
        ASSERT_TRUE(HudTest::ParkHudPages(2));
    }
    TestBundles::Folder files;
};

// Each fixture battle entered through EnterBattle and stepped by the frame driver gives the
// headless battle's digest after every logic frame, and its result, with a view and its event
// handlers for every role and pet (the big skills play out through the views' answer to their cast
// image);
// Lua errors in the callbacks and record lines that cannot be written change nothing.
TEST_P(ShownEqualsHeadless, SameDigestsEveryLogicFrameAndTheSameResult) {
    const std::string record = Read(FixtureBattles::kFolder / "records" / (std::string(GetParam().fixture) + ".json"));
    // The reference run comes first and is asked to keep a hash per logic frame. The check that
    // follows keeps two empty lists from passing as equal.
    const BattleRun::Outcome headless = BattleRun::Play(record, true);
    ASSERT_FALSE(headless.frameHashes.empty());

    const BattleRun::FixedClocks clocks;
    ParkModels();
    const NewRoles announced;
    const ResultListener results;
    PassStartSkip();
    manager->SetSpeed(GetParam().speed);
    // The registry makes a view for every role the battle brings in once it holds the team data.
    RoleManager::Instance()->Init(TeamData{});
    std::vector<uint64_t> digests;
    std::set<int64_t> viewed;  // roles that had a view
    std::set<int64_t> heroes;   // roles that had a hero view
    std::set<int64_t> withHud;  // hero views that took their head bar
    size_t hurtShown = 0;       // hit numbers on the field, summed over the logic frames
    Probe().onFrame = [&] {
        // Sampling stops once a result has arrived, so the list ends where the headless one does;
        // a further digest would make the lengths differ.
        if (manager->ctrl && !results.result) digests.push_back(BattleHash::Of(*manager->ctrl));
        for (const auto& [id, view] : RoleManager::Instance()->entitys) {
            if (view.Get()) viewed.insert(id);
            // The cast picks out the hero views; views of other kinds count as viewed but are not
            // expected to have a head bar.
            if (auto* hero = dynamic_cast<PlayerControl*>(view.Get())) {
                heroes.insert(id);
                if (hero->hud.Get()) withHud.insert(id);
            }
        }
        // A number that stays up for several frames is counted in each of them, so the total only
        // tells whether any were shown.
        hurtShown += Engine::Object::FindObjectsOfType<UIHurt>(false).size();
    };
    manager->EnterBattle(std::shared_ptr<BattleDataInfo>(BattleRun::Record(record)));
    manager->RegistCheckBattle(Fn("fail"));
    // Every hit's record line fails too: a folder stands where the file would be.
    AppConstLua::RecordBattle = true;
    // Set after EnterBattle, which chooses a record file of its own when recording is on. Opening
    // a folder for writing fails, which gives the error looked for below.
    manager->recordFile = world.folder().string();
    manager->RegistAfterBattle(Fn("afterBattle"));
    manager->RegistBattleOver(Fn("battleOver"));
    manager->RegistOneMonsterDied(Fn("monsterDied"));
    // Allows four driver ticks for each logic frame, plus a margin of ten frames: 100 headless
    // frames give 440 ticks. A battle that stalls then fails the check for a result and does not
    // loop forever.
    const int64_t cap = (headless.frames + 10) * 4;
    for (int64_t tick = 0; tick < cap && !results.result; ++tick) world.Tick();
    ASSERT_TRUE(results.result.has_value());
    EXPECT_EQ(*results.result, headless.result);
    EXPECT_EQ(digests.size(), headless.frameHashes.size());
    EXPECT_EQ(digests, headless.frameHashes);
    // Equality works both ways: no announced role or pet lacked a view, and no view belonged to an
    // unannounced role.
    EXPECT_EQ(viewed, announced.Viewed());
    // The HUD pages are live: every hero view shows its head bar, hits show numbers.
    EXPECT_FALSE(heroes.empty());
    // Means something only because heroes was just found not to be empty.
    EXPECT_EQ(withHud, heroes);
    EXPECT_GT(hurtShown, 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open the record file"));
    // The scripts get the result 0.1 s later.
    world.Frames(7);
    // The callback receives the result as a compact JSON array, so a single won round is expected
    // as "battleOver [true]".
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (bool won : headless.result) json.push_back(won);
    const std::vector<std::string> got = Got();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "battleOver " + json.dump());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ShownEqualsHeadless,
                         testing::ValuesIn([] {
                             // Five fixtures at three speeds give 15 cases. The headless run is
                             // not given a speed, so each speed must reproduce the same digests.
                             std::vector<Shown> all;
                             for (const char* f : {"duel", "stage6v6", "bigskill", "skirmish", "casting6v6"})
                                 for (float speed : {1.0f, 2.0f, 4.0f}) all.push_back({f, speed});
                             return all;
                         }()),
                         [](const testing::TestParamInfo<Shown>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the speed is cut to an integer, as in duel_x2. Speeds
                             // that differ only in their fraction would clash.
                             return std::string(info.param.fixture) + "_x" + std::to_string(int(info.param.speed));
                         });

}  // namespace
}  // namespace Corvane

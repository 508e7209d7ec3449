/*
 * Drives one battle manager from outside and checks what it does with speed, pause, formations,
 * battle events and hit records. Input goes in through setters, registered callbacks or events on
 * the bus. world then steps engine frames, and results are read from the manager's fields, the
 * probe's logic frame count, the texts returned by Got() or the captured log. Cases that count
 * logic frames run PassStartSkip first, because the driver steps nothing until its start skip has
 * ended. Several cases write to statics and singletons that outlive a test, so some put the old
 * state back by hand at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "BattleFacadeFixture.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SimulateManager.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "battle/BattleDataInfo.h"
#include "battle/FixtureBattles.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillInfo.h"
#include "engine/core/Application.h"
#include "framework/config/ConfigMap.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventManager.h"
#include "framework/core/LDebug.h"
#include "framework/core/LocalSave.h"
#include "framework/startup/GameSceneManager.h"

namespace Corvane {
namespace {

using BattleFacadeTest::FrameProbe;
using Engine::LogLevel;

// Adds a recorder for speed events to the shared fixture. Listening is opt-in: speeds stays empty
// unless a test calls ListenSpeed, so a test that expects no event has to listen first for its
// check to mean something.
class BattleManagerTest : public BattleFacadeTest::Fixture {
protected:
    // Real seconds of CHANGE_SPEED payloads raised while the test listens.
    std::vector<float> speeds;
    void ListenSpeed() { EventManager::Regist(B_EventType::CHANGE_SPEED, SpeedHandler()); }
    // Runs for every test, including those that never listened, so UnRegist has to accept a
    // handler that was not registered. Without this call the bus would keep a handler bound to a
    // destroyed object.
    ~BattleManagerTest() override { EventManager::UnRegist(B_EventType::CHANGE_SPEED, SpeedHandler()); }

private:
    // Built anew on each call. Regist and UnRegist therefore get two separate values, and removal
    // works only if handlers bound to the same method and object count as the same one.
    EventManager::Handler SpeedHandler() { return EventManager::Handler::Bind<&BattleManagerTest::OnSpeed>(this); }
    // any_cast needs the exact type: a payload raised as int or double would throw
    // std::bad_any_cast here instead of being converted.
    void OnSpeed(const std::any& payload) { speeds.push_back(std::any_cast<float>(payload)); }
};

// The step values belong together: at speed 1 one logic frame of 0.05 s runs per batch. A changed
// default for one of them needs the others to match.
TEST_F(BattleManagerTest, StartsWithItsConstructionValues) {
    EXPECT_FALSE(manager->AutoSkill());
    EXPECT_FALSE(manager->InDungeon);
    EXPECT_FLOAT_EQ(manager->fixedFrame, 0.05f);
    EXPECT_EQ(manager->frameRunCount, 1);
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 1);
    EXPECT_FALSE(manager->PlayPause);
    EXPECT_FALSE(manager->BattlePause);
    EXPECT_EQ(manager->chapterId(), 30000001);
    EXPECT_TRUE(manager->updateHeroFunc.Empty());
    EXPECT_TRUE(manager->oneRoleAttrChanged.Empty());
    EXPECT_EQ(manager->timeCount, 0);
    EXPECT_TRUE(manager->formations.empty());
    EXPECT_TRUE(manager->defFormations.empty());
    EXPECT_EQ(manager->mapModelConfig, nullptr);
    EXPECT_EQ(manager->usebigskillCout, 0);
    EXPECT_EQ(manager->earlyAttack, -1);
    EXPECT_TRUE(manager->showHp);
    EXPECT_TRUE(manager->showBattleTips);
    EXPECT_EQ(manager->type, BattleType::Chapter);
    EXPECT_FALSE(manager->_trialMonsterIds.has_value());
    EXPECT_TRUE(manager->tempMonsterDatas.empty());
    EXPECT_EQ(manager->ctrl, nullptr);
    EXPECT_TRUE(manager->recordFile.empty());
    EXPECT_TRUE(manager->isFirst);
    EXPECT_EQ(manager->tryPlayHeroQuality, 0);
    EXPECT_EQ(manager->tryPlayHeroLv, 0);
    EXPECT_FALSE(manager->waitCreate);
    // HP bars only inside a battle entered through EnterBattle.
    EXPECT_FALSE(manager->ShowHp());
    EXPECT_TRUE(manager->ShowBattleTips());
    EXPECT_EQ(manager->PlayTimeCount(), 0);
}

// The bus cannot tell the order of handlers across events, so the order is read off the table
// the registration walks.
TEST(BattleManagerHandlers, AreRegisteredInTheirFixedOrder) {
    // The numbers are the enum's underlying values, so renumbering B_EventType breaks this test
    // just as reordering the table does.
    std::vector<int> ids;
    for (B_EventType type : BattleManager::HandlerOrder()) ids.push_back(int(type));
    EXPECT_EQ(ids, (std::vector<int>{18, 21, 48, 49, 55, 47, 53, 5, 57}));
}

TEST_F(BattleManagerTest, SavedFlagsAreOnWhenAbsentEmptyOrOne) {
    struct Case {
        const char* stored;  // null: absent
        bool on;
    };
    // Only an absent key, an empty text or exactly "1" switches a flag on. The text is not parsed
    // as a boolean or a number, so "true" and "11" both read as off.
    const Case cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"0", false}, {"true", false}, {"11", false}};
    for (const Case& c : cases) {
        // The key still holds the previous row's text, so it is deleted first; otherwise the
        // absent case would depend on what ran before it.
        LocalSave::DeleteKey("ShowHp");
        if (c.stored) LocalSave::Set("ShowHp", c.stored);
        EXPECT_EQ(BattleManager::GetSavedFlag("ShowHp"), c.on) << (c.stored ? c.stored : "absent");
    }
    // Initialise reads both keys.
    LocalSave::Set("ShowHp", "0");
    LocalSave::Set("ShowBattleTips", "0");
    manager->Dispose();  // the next Instance() adopts the component again and initialises it
    BattleManager* again = BattleManager::Instance();
    ASSERT_EQ(again, manager);
    EXPECT_FALSE(again->showHp);
    EXPECT_FALSE(again->showBattleTips);
    EXPECT_FALSE(again->ShowBattleTips());
}

TEST_F(BattleManagerTest, PlaySpeedDerivesTheLogicStep) {
    struct Case {
        float speed;
        int32_t frameRunCount;
        float fixedFrame;
    };
    // The step is 0.05 / speed * frameRunCount. Speed 2.05 gives 0.05 / 2.05 = 0.0243902 with one
    // logic frame per batch. Speed 4 runs two per batch, so its step is 0.05 / 4 * 2 = 0.025, the
    // same as at speed 2 but with twice the logic.
    const Case cases[] = {{0.5f, 1, 0.1f},   {1, 1, 0.05f},        {2, 1, 0.025f},
                          {2.05f, 1, 0.0243902f}, {3, 1, 0.0166667f}, {4, 2, 0.025f}};
    for (const Case& c : cases) {
        manager->SetPlaySpeed(c.speed);
        EXPECT_EQ(manager->frameRunCount, c.frameRunCount) << c.speed;
        EXPECT_NEAR(manager->fixedFrame, c.fixedFrame, 1e-6) << c.speed;
        EXPECT_FLOAT_EQ(manager->PlaySpeed(), c.speed);
    }
    // Single precision, as the step is computed: (0.05 / 3) * 1.
    manager->SetPlaySpeed(3);
    // Compared for exact equality, unlike the rows above: computing in double or changing the
    // order of the operations could alter the last bit.
    EXPECT_EQ(manager->fixedFrame, (0.05f / 3.0f) * 1.0f);
    // Zero is accepted, unlike a negative speed. 0.05 / 0 is infinity in floating point, a step
    // that no finite timeCount can reach.
    manager->SetPlaySpeed(0);
    EXPECT_TRUE(std::isinf(manager->fixedFrame));
}

TEST_F(BattleManagerTest, SetSpeedAndPauseRaiseTheNewSpeedAndBadSpeedsAreRefused) {
    ListenSpeed();
    manager->SetSpeed(2);
    manager->SetSpeed(2);  // also when unchanged
    manager->OnPause(true);
    EXPECT_TRUE(manager->BattlePause);
    manager->OnPause(false);
    EXPECT_FALSE(manager->BattlePause);
    // Two sets, the pause and the resume. Pausing raises 0 without changing the stored speed,
    // which is how the resume can raise 2 again.
    EXPECT_EQ(speeds, (std::vector<float>{2, 2, 0, 2}));

    speeds.clear();
    // Neither setter may let a refused value touch the state: speed 2 and its step 0.05 / 2 =
    // 0.025 must survive all three. Three bad values through two setters make the six logged
    // errors.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f}) {
        manager->SetSpeed(bad);
        manager->SetPlaySpeed(bad);
    }
    EXPECT_TRUE(speeds.empty());
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 2);
    EXPECT_EQ(manager->frameRunCount, 1);
    EXPECT_FLOAT_EQ(manager->fixedFrame, 0.025f);
    EXPECT_EQ(log.Count(LogLevel::Error), 6u);
}

TEST_F(BattleManagerTest, StartSkipCountsTwoSecondsOnceThenTheDriverStepsAtOnce) {
    FrameProbe& probe = Probe();
    // At 0.5 s frames: four frames skip, the fifth ends the skip without stepping.
    world.Frames(4, 0.5f);
    // Four frames bring timeCount to exactly 2.0, and the skip is still on. The next frame ends it
    // and drops the counted time, so none of the skipped seconds turn into logic frames.
    EXPECT_TRUE(manager->isFirst);
    EXPECT_FLOAT_EQ(manager->timeCount, 2.0f);
    world.Tick(0.5f);
    EXPECT_FALSE(manager->isFirst);
    EXPECT_EQ(manager->timeCount, 0);
    EXPECT_EQ(probe.frames, 0);
    // A single frame as long as one step is enough, which shows that the driver starts from an
    // empty timeCount with no further delay.
    world.Tick(0.05f);
    EXPECT_EQ(probe.frames, 1);
    // The skip is once per run, not per battle: clearing a battle does not bring it back.
    manager->Clear();
    world.Tick(0.05f);
    EXPECT_EQ(probe.frames, 2);
}

TEST_F(BattleManagerTest, OneBatchPerFrameAndTheSurplusIsKept) {
    PassStartSkip();
    FrameProbe& probe = Probe();
    struct Case {
        float speed;
        float dt;
        int frames;
        int logicFrames;  // after that many engine frames
        float timeCount;  // left over
    };
    // Once timeCount reaches fixedFrame, a frame runs one batch of frameRunCount logic frames and
    // takes one fixedFrame off. In the second row three frames add 0.36 s and three batches take
    // 0.15 s, which leaves 0.21 s. In the fourth each 0.025 s frame runs a batch of two, so three
    // frames give six.
    const Case cases[] = {
        {1, 1.0f / 60, 6, 2, 0.0f},       // 0.05 s per logic frame
        {1, 0.12f, 3, 3, 0.21f},          // a long frame runs one batch; the rest stays
        {2, 0.025f, 4, 4, 0.0f},          // 0.025 s per logic frame
        {4, 0.025f, 3, 6, 0.0f},          // two logic frames every 0.025 s
        {0.5f, 0.05f, 4, 2, 0.0f},        // 0.1 s per logic frame
    };
    for (const Case& c : cases) {
        manager->SetPlaySpeed(c.speed);
        // The rows share one manager, so time left over from the row before, such as the 0.21 s,
        // would shift the next count.
        manager->timeCount = 0;
        probe.frames = 0;
        world.Frames(c.frames, c.dt);
        EXPECT_EQ(probe.frames, c.logicFrames) << c.speed << " at " << c.dt;
        EXPECT_NEAR(manager->timeCount, c.timeCount, 1e-5) << c.speed << " at " << c.dt;
    }
    // Paused, nothing steps and no time builds up; the battle log is still drained.
    manager->SetPlaySpeed(1);
    manager->timeCount = 0;
    probe.frames = 0;
    manager->OnPause(true);
    // Debug is a static flag, so it is on just for this one line and does not carry over into the
    // frames below or into later tests.
    AppConstLua::Debug = true;
    LDebug::Log("battle log line");
    AppConstLua::Debug = false;
    world.Frames(30);
    EXPECT_EQ(probe.frames, 0);
    EXPECT_EQ(manager->timeCount, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "battle log line"));
}

TEST_F(BattleManagerTest, SpeedZeroBuildsUpNoDebt) {
    PassStartSkip();
    FrameProbe& probe = Probe();
    manager->SetSpeed(0);
    // Ten seconds at 1/60 s per frame. Had they been saved up, they would be worth 200 steps at
    // speed 1.
    world.Frames(600);
    EXPECT_EQ(probe.frames, 0);
    EXPECT_EQ(manager->timeCount, 0);
    // Back at speed 1 the battle goes on at its pace, without catching up.
    manager->SetSpeed(1);
    // 6 / 60 s is 0.1 s, or two steps of 0.05 s. A debt would show up here as one batch on each
    // frame, six in all, because surplus time is worked off one batch per frame.
    world.Frames(6);
    EXPECT_EQ(probe.frames, 2);
}

TEST_F(BattleManagerTest, ViewTimerRunsAtPlaySpeedAndStopsWhilePaused) {
    PassStartSkip();
    int fired = 0;
    manager->SetSpeed(2);
    // The delay is measured in play time: at speed 2 one second of delay passes in half a real
    // second, about 30 frames.
    manager->DelayCall(1.0f, [&fired] { ++fired; });
    world.Frames(29);  // 29 / 60 s × 2 < 1
    EXPECT_EQ(fired, 0);
    // 31 / 60 s × 2 = 1.03. Frame 30 lands right on the limit, where rounding could go either way,
    // so the checks sit one frame before it and one after.
    world.Frames(2);
    EXPECT_EQ(fired, 1);

    manager->DelayCall(0.5f, [&fired] { ++fired; });
    manager->OnPause(true);
    // Two real seconds, far beyond the 0.5 s delay if the timer were running. The call is held
    // back by the pause, not lost, and fires once play goes on.
    world.Frames(120);
    EXPECT_EQ(fired, 1);
    manager->OnPause(false);
    world.Frames(16);  // 16 / 60 × 2 > 0.5
    EXPECT_EQ(fired, 2);
    // Clear removes what is pending.
    manager->DelayCall(0.1f, [&fired] { ++fired; });
    manager->Clear();
    world.Frames(60);
    EXPECT_EQ(fired, 2);
}

TEST_F(BattleManagerTest, FormationTablesHoldTheTypesTeamsAndRefuseOtherSlots) {
    // Set before the first access, because a type's tables are sized from this count when they are
    // created.
    ConstDefine::BattleTypeTeamCount[4] = 3;
    ConstDefine::BattleTypeTeamCount[3] = 1;
    // A slot index counts through the teams at six places each: 13 / 6 = 2 and 13 % 6 = 1.
    manager->InitFormation(4, 13, 77);  // team 2, place 1
    manager->InitDefFormation(4, 5, 88);
    ASSERT_NE(manager->GetFormation(4, 2), nullptr);
    EXPECT_EQ((*manager->GetFormation(4, 2))[1], 77);
    EXPECT_EQ((*manager->GetDefFormation(4, 0))[5], 88);
    EXPECT_EQ((*manager->GetFormation(4, 0))[5], 0);  // the tables are apart
    EXPECT_EQ(manager->formations[4].size(), 3u);
    EXPECT_EQ(manager->defFormations[4].size(), 3u);
    struct Case {
        int32_t type;
        int32_t index;
        bool found;
    };
    // Type 3 has had no InitFormation call, yet its team 0 is found: reading a type creates its
    // tables. An index outside the teams gives null here instead of throwing.
    const Case reads[] = {{4, 0, true}, {4, 2, true}, {4, 3, false}, {4, -1, false}, {3, 0, true}, {3, 1, false},
                          {77, 0, false}};
    for (const Case& c : reads) {
        EXPECT_EQ(manager->GetFormation(c.type, c.index) != nullptr, c.found) << c.type << "/" << c.index;
        EXPECT_EQ(manager->GetDefFormation(c.type, c.index) != nullptr, c.found) << c.type << "/" << c.index;
    }
    // A type without teams gets empty tables; slots outside the tables are index errors.
    EXPECT_EQ(manager->formations.count(77), 1u);
    EXPECT_THROW(manager->InitFormation(77, 0, 1), std::out_of_range);
    // Three teams of six places make slots 0 to 17, so 18 is the first one outside. The writers
    // throw where the readers return null.
    EXPECT_THROW(manager->InitFormation(4, 18, 1), std::out_of_range);
    EXPECT_THROW(manager->InitDefFormation(4, -1, 1), std::out_of_range);
    // Created once, never resized: the count changing later leaves the tables as they are.
    ConstDefine::BattleTypeTeamCount[4] = 1;
    manager->InitFormation(4);
    EXPECT_EQ(manager->formations[4].size(), 3u);
    // Clear keeps the tables; Dispose empties them.
    manager->Clear();
    // Team 2 is beyond the new count of 1, so finding 77 here also shows that Clear did not
    // rebuild the tables.
    EXPECT_EQ((*manager->GetFormation(4, 2))[1], 77);
    manager->Dispose();
    EXPECT_TRUE(manager->formations.empty());
    EXPECT_TRUE(manager->defFormations.empty());
    // The count map is global, so the entries set above are taken out again before other tests
    // read it.
    ConstDefine::BattleTypeTeamCount.erase(4);
    ConstDefine::BattleTypeTeamCount.erase(3);
}

TEST_F(BattleManagerTest, BigSkillsPausePlayUntilTheLastOneEnds) {
    // Each use raises a count and each end lowers it, and PlayPause holds while the count is above
    // zero. After two uses the first end leaves 1, so play stays paused; the second brings it to
    // 0.
    manager->RegistUseBigSkill(Fn("useBigSkill"));
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(101)));
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(202)));
    EXPECT_EQ(manager->usebigskillCout, 2);
    EventManager::Notify(B_EventType::USED_BIGSKILL, std::any(int64_t(101)));
    EXPECT_TRUE(manager->PlayPause);
    EventManager::Notify(B_EventType::USED_BIGSKILL, std::any(int64_t(202)));
    EXPECT_FALSE(manager->PlayPause);
    // The callback hears of uses but not of ends, hence two entries for four events. Got() also
    // empties its list, so each later check sees just what came after the previous one.
    EXPECT_EQ(Got(), (std::vector<std::string>{"useBigSkill 101", "useBigSkill 202"}));
    // Without a callback the count and flag still follow; a wrong payload is logged.
    manager->useBigSkillFunc = {};
    // This use gets no matching end, so PlayPause is still up when the frames are stepped at the
    // bottom. That is what makes the last check meaningful.
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(3)));
    EXPECT_TRUE(manager->PlayPause);
    manager->RegistUseBigSkill(Fn("useBigSkill"));
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(std::string("x")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UseBigskill: unexpected payload"));
    EXPECT_TRUE(Got().empty());
    // PlayPause does not stop the driver.
    PassStartSkip();
    FrameProbe& probe = Probe();
    world.Frames(6);
    EXPECT_EQ(probe.frames, 2);
}

// Each callback is registered before its event is raised, and the expected texts follow the order
// of the events. Since one list collects them all, it also shows that no event reached a second
// callback.
TEST_F(BattleManagerTest, BattleEventsReachTheirLuaCallbacks) {
    manager->RegistUpdateHero(Fn("updateHero"));
    manager->RegistAfterBattle(Fn("afterBattle"));
    manager->RegistNewRound(Fn("newRound"));
    manager->RegistMoveDest(Fn("moveDest"));
    manager->RegistRoleAttrChanged(Fn("attrChanged"));
    EventManager::Notify(B_EventType::UPDATE_HERO, std::any(int32_t(-1)));
    // No sound manager: its clear is skipped.
    EventManager::Notify(B_EventType::AFTER_BATTLE,
                         std::any(std::vector<std::any>{std::any(true), std::any(std::string("[{\"Cid\":1}]"))}));
    EventManager::Notify(B_EventType::UPDATE_NEWROUND);
    EventManager::Notify(B_EventType::MOVE_DEST);
    EventManager::Notify(B_EventType::BATTLE_ONATTRCHANGED, std::any(AttrChange{300, 12, 4500}));
    EXPECT_EQ(Got(), (std::vector<std::string>{"updateHero -1", "afterBattle true [{\"Cid\":1}]", "newRound",
                                               "moveDest", "attrChanged 300 12 4500"}));
    // Wrong payloads: logged, nothing called.
    EventManager::Notify(B_EventType::AFTER_BATTLE, std::any(std::vector<std::any>{std::any(1), std::any(2)}));
    EventManager::Notify(B_EventType::BATTLE_ONATTRCHANGED, std::any(std::string("x")));
    EventManager::Notify(B_EventType::UPDATE_HERO);
    EXPECT_TRUE(Got().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // A Lua error in a callback is logged and the event completes.
    manager->RegistMoveDest(Fn("fail"));
    EXPECT_NO_THROW(EventManager::Notify(B_EventType::MOVE_DEST));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scripted failure"));
}

TEST_F(BattleManagerTest, NewRoundClearsTheBattleRolesUnlessTheModeRefreshesItsSquad) {
    struct Case {
        int32_t refreshSquad;  // -1: no mode row
        bool cleared;
    };
    // A missing mode row behaves like refresh_squad 0: the roles are cleared. Both non-zero values
    // keep them.
    const Case cases[] = {{-1, true}, {0, true}, {1, false}, {2, false}};
    manager->RegistNewRound(Fn("newRound"));
    for (const Case& c : cases) {
        if (c.refreshSquad < 0) {
            manager->mapModelConfig = nullptr;
        } else {
            auto row = std::make_shared<MapModelConfig>();
            row->refresh_squad = c.refreshSquad;
            manager->mapModelConfig = row;
        }
        // A fresh role is put in for each row, since a clearing row leaves the slot empty and the
        // next one would pass or fail for the wrong reason.
        RoleManager::Instance()->CurrTeam[0] = HeroRole::Create(int64_t(7));
        EventManager::Notify(B_EventType::UPDATE_NEWROUND);
        EXPECT_EQ(RoleManager::Instance()->CurrTeam[0] == nullptr, c.cleared) << c.refreshSquad;
        // The callback runs in either case; the mode decides only about the roles.
        EXPECT_EQ(Got(), std::vector<std::string>{"newRound"});
    }
    // RoleManager is a singleton and the last row keeps its role, so the slot is emptied by hand
    // for the tests that follow.
    RoleManager::Instance()->CurrTeam[0] = nullptr;
}

TEST_F(BattleManagerTest, BattleOverCallsLuaATenthOfASecondLaterOnTheGlobalTimerEvenPaused) {
    PassStartSkip();
    // Taken as a baseline because the global timer may already hold other entries; the check below
    // compares sizes instead of expecting zero.
    const size_t pending = TimerManager::Instance()->timer.HanderCache.size();
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true, false}));
    EXPECT_EQ(TimerManager::Instance()->timer.HanderCache.size(), pending);  // nothing scheduled

    manager->RegistBattleOver(Fn("battleOver"));
    // A pause stops the view timer behind DelayCall. The result still arrives because its delay
    // runs on the global timer.
    manager->OnPause(true);
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true, false}));
    world.Frames(5);  // 5 / 60 s < 0.1
    EXPECT_TRUE(Got().empty());
    // Seven frames are 0.117 s. Frame six would land right on the 0.1 s limit, so the checks stay
    // one frame clear of it on both sides.
    world.Frames(2);
    EXPECT_EQ(Got(), (std::vector<std::string>{"battleOver [true,false]"}));
    // Dropped in between: nothing is called when the delay ends.
    EventManager::Notify(B_EventType::BATTLE_OVER, std::any(BattleResult{true}));
    manager->Clear();
    // Ten frames are 0.167 s, past the end of the delay, so an empty list means the call was
    // dropped and is not merely late.
    world.Frames(10);
    EXPECT_TRUE(Got().empty());
}

// A hit between two id-only roles with one effect each, a skill and a modifier of kind 1.
struct Hit {
    std::shared_ptr<HeroPlayer> attacker = HeroRole::Create(int64_t(101));
    std::shared_ptr<HeroPlayer> target = HeroRole::Create(int64_t(202));
    std::shared_ptr<BattleEffectInfo> data = std::make_shared<BattleEffectInfo>();

    // effType is the knob the tests turn, as the hit check treats effect kinds differently. The
    // remaining values are distinct, so a swapped field shows up in the expected text.
    explicit Hit(int32_t effType) {
        target->camp = CampType::Def;
        auto row = std::make_shared<SkillEffectConfig>();
        row->id = 3001;
        row->eff_type = effType;
        auto skillRow = std::make_shared<SkillConfig>();
        skillRow->id = 5001;
        skillRow->odds = {{10000}};
        skillRow->damage_value = {{10000}};
        data->activeTarget = attacker;
        data->passiveTarget = target;
        data->skillEffect = row;
        data->skill = std::make_shared<SkillInfo>(skillRow, 0);
        data->skillGroupId = 500;
        // The value is 4294968530, too large for 32 bits. The check record carries the narrowed
        // 1234 while the record file writes the full number, and the tests below expect both.
        data->damage = (int64_t(1) << 32) + 1234;  // narrowed to 1234
        data->useShield = 50;
        data->crit = true;
        // Kind 2 goes in before kind 1 on purpose: the record file must keep this insertion order,
        // and the check record must pick kind 1 by its key and not by its position.
        data->modify.Set(2, {9, 9, 9});
        data->modify.Set(1, {0, 30, 10000});
        // Both effects go on the attacker and none on the target, so the attacker's buffs read
        // [[7001,2],[7002,1]] and the target's read [].
        for (auto [role, buff, stack] : {std::tuple{attacker, 7001, 2}, std::tuple{attacker, 7002, 1}}) {
            auto effect = std::make_shared<SkillEffect>(SkillEffect::Token{}, role, buff, data);
            effect->BuffId = buff;
            effect->CurrStack = stack;
            role->effectMap.Set(buff, effect);
        }
        attacker->attributes.fill(0);
        attacker->attributes[0] = 5;
        target->attributes.fill(1);
    }
    // The attacker holds its effects, the effects are built from data, and data points back to the
    // attacker. Cutting the links here keeps shared ownership from holding that ring in memory
    // after the test.
    ~Hit() {
        attacker->effectMap.Clear();
        data->activeTarget = nullptr;
        data->passiveTarget = nullptr;
    }
};

TEST_F(BattleManagerTest, HitCheckSendsItsRecordAsJsonInKeyOrder) {
    Hit hit(1);
    manager->InDungeon = true;
    manager->RegistCheckBattle(Fn("checkBattle"));
    EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data));
    const std::vector<std::string> got = Got();
    ASSERT_EQ(got.size(), 1u);
    // The whole text is compared, so the order of the keys counts as well as the values. subId
    // comes from the skill row and skillId from skillGroupId, two different numbers here.
    EXPECT_EQ(got[0],
              "checkBattle {\"atkId\":101,\"atkBuffs\":[[7001,2],[7002,1]],\"defId\":202,\"defBuffs\":[],\"value\":1234,"
              "\"shieldValue\":50,\"ranIndex\":0,\"effType\":1,\"effId\":3001,\"subId\":5001,\"skillId\":500,"
              "\"miss\":false,\"crit\":true,\"modify\":[0,30,10000],\"isAtk\":true}");

    // Without target, skill or kind-1 modifier.
    hit.data->passiveTarget = nullptr;
    hit.data->skill = nullptr;
    hit.data->modify.Clear();
    hit.attacker->camp = CampType::Def;
    // Built directly, without an event, to read the fallbacks: a missing target gives id 0 and an
    // empty list, but a missing skill gives -1. isAtk follows the attacker's camp, which was just
    // switched to Def.
    const CheckData bare = CheckData::Of(*hit.data);
    EXPECT_EQ(bare.defId, 0);
    EXPECT_TRUE(bare.defBuffs.empty());
    EXPECT_EQ(bare.subId, -1);
    EXPECT_EQ(bare.modify, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_FALSE(bare.isAtk);
    EXPECT_NE(bare.ToJson().find("\"defId\":0,\"defBuffs\":[],"), std::string::npos);
}

TEST_F(BattleManagerTest, HitCheckSkipsOtherEffectKindsAndHitsOutsideBattles) {
    AppConstLua::RecordBattle = true;
    manager->recordFile = (world.folder() / "record.txt").string();
    manager->RegistCheckBattle(Fn("checkBattle"));
    struct Case {
        bool inDungeon;
        int32_t effType;  // -1: no effect row (counts as 0)
        bool called;
    };
    // Kinds 1 and 2 pass, and only inside a battle: the first row has a kind that would pass but
    // is stopped by InDungeon being false.
    const Case cases[] = {{false, 1, false}, {true, 5, false}, {true, -1, false}, {true, 2, true}, {true, 1, true}};
    for (const Case& c : cases) {
        Hit hit(c.effType);
        // The row is built with -1 and then removed, so this case tests the absent row and not a
        // negative kind.
        if (c.effType < 0) hit.data->skillEffect = nullptr;
        manager->InDungeon = c.inDungeon;
        EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data));
        EXPECT_EQ(Got().size(), c.called ? 1u : 0u) << c.effType;
    }
    // With a check callback only damage and heal hits are recorded.
    std::ifstream in(manager->recordFile, std::ios::binary);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    // The two lines come from the last two rows. The hit outside a battle and the two kinds that
    // were filtered out leave no line, even though recording is on.
    EXPECT_EQ(lines, 2);
}

TEST_F(BattleManagerTest, RecordFileGetsOneTabbedLinePerHitAfterOneByteOrderMark) {
    AppConstLua::RecordBattle = true;
    manager->InDungeon = true;
    manager->recordFile = (world.folder() / "record.txt").string();
    {
        Hit hit(5);  // without a check callback every hit is recorded
        EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data));
        // The same hit is sent again with its optional parts taken away, so the second line
        // differs from the first in just the fields that depend on them.
        hit.data->skillEffect = nullptr;  // no effect row: type 0, id 0
        hit.data->passiveTarget = nullptr;
        hit.data->skill = nullptr;
        hit.data->modify.Clear();
        hit.data->miss = true;
        EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data));
    }
    const std::string ones = "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]";
    const std::string attacker = "[5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    // The mark stands once, before the first line, although two events wrote to the file. In the
    // second line a missing skill is written as 0, not as the -1 of the check record, and a
    // missing target leaves its column empty but keeps the tab before it, so the column count
    // stays the same.
    EXPECT_EQ(FixtureBattles::Read(manager->recordFile),
              "\xEF\xBB\xBF"
              "500\t5001\t3001\t5\tFalse\tTrue\t4294968530\t{\"2\":[9,9,9],\"1\":[0,30,10000]}\t" +
                  attacker + "\t" + ones + "\n" + "500\t0\t0\t0\tTrue\tTrue\t4294968530\t{}\t" + attacker + "\t\n");

    // A record file that cannot be written: logged, the event completes.
    manager->recordFile = world.folder().string();  // a folder
    Hit hit(1);
    EXPECT_NO_THROW(EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "record file"));
    // A Lua error in the check callback likewise.
    manager->RegistCheckBattle(Fn("fail"));
    // The record file still points to the folder, so this event meets both failures, and neither
    // may escape from Notify.
    EXPECT_NO_THROW(EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(hit.data)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scripted failure"));
}

TEST_F(BattleManagerTest, ChapterIdTellsTheIdleBattleToResetItsMap) {
    // Not started, the idle battle ignores the change; started, it looks the new chapter up.
    manager->SetChapterId(30000006);
    // The missing error is the proof here: a lookup for this chapter would have logged one, as the
    // started case below does.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "no level row"));
    SimulateCore& idle = *SimulateManager::Instance()->Core;
    idle.isStart = true;
    idle.levelConfig = std::make_shared<GameLevelConfig>();
    manager->SetChapterId(30000007);
    // The chapter is stored even though its level row is not found, so a failed map reset does not
    // undo the change.
    EXPECT_EQ(manager->chapterId(), 30000007);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SimulateCore.ResetMap: no level row 30000007"));
    // SimulateManager is a singleton, so an idle battle left marked as started would carry over
    // into later tests.
    idle.isStart = false;
}

TEST_F(BattleManagerTest, EarlyAttackAndTrialIdsWithoutTheirRows) {
    // Empties the configuration first, so that the lookups below miss their rows.
    ConfigMap::Instance()->Dispose();
    EXPECT_EQ(manager->EarlyAttack(), 0);
    EXPECT_EQ(manager->EarlyAttack(), 0);
    // The fallback 0 is kept after the first miss. The second call returns it without another
    // lookup, hence one error for two calls.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // read once
    EXPECT_TRUE(manager->trialMonsterIds().empty());
    // The trial battle cannot be built: a clear error to the caller.
    try {
        manager->EnterBattle(10001, 3, 20, -1);
        // ADD_FAILURE records the failure and goes on, so the check on ctrl below still runs.
        ADD_FAILURE() << "entered";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("90000163"), std::string::npos) << e.what();
    }
    // A failed entry must leave no half-built battle behind: ctrl is still null, as it was before
    // the call.
    EXPECT_EQ(manager->ctrl, nullptr);
}

}  // namespace
}  // namespace Corvane

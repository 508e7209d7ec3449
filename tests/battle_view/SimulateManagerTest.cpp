#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "battle/roles/HeroPlayer.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SimulateManager.h"
#include "battle_view/h32simFixture.h"
#include "engine/core/Random.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

using namespace SimTest;  // NOLINT: the fixture's builders
using BattleFacadeTest::FrameProbe;
using Engine::LogLevel;
using Engine::Vector3;

class SimulateManagerTest : public IdleFixture {};

int32_t Level(const HeroPlayer& role) { return role.attributes[size_t(RoleAttrType::Lv)]; }

TEST_F(SimulateManagerTest, StartBuildsTheHiddenBattleOnTheIdleMapAndSpawnsSixMonstersAfterTwoSeconds) {
    idle->StartOpen();
    Engine::GameObject* map = core().mapObj.Get();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name(), "idle_a");
    EXPECT_EQ(map->transform()->position(), (Vector3{10000, 10000, 10000}));
    EXPECT_EQ(map->transform()->parent(), nullptr);
    EXPECT_FALSE(map->activeSelf());  // hidden with the battle
    EXPECT_EQ(core().levelConfig->id, kLevelA);
    EXPECT_EQ(core().currChapterId, 1);
    EXPECT_EQ(core().currNodeId, 1);
    // The bounds of the map's configuration, moved with the map.
    BattleMapManager* bounds = BattleMapManager::Instance();
    EXPECT_EQ(bounds->playMapSide, (std::array<float, 4>{9995, 10005, 9990, 10010}));
    EXPECT_FLOAT_EQ(bounds->playMapBaseY, 10000.25f);

    // The first team's known heroes, no defenders, hidden and paused.
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->type, SimulateCore::kBattleType);
    EXPECT_TRUE(core().ctrl->IsPlay);
    EXPECT_EQ(core().heroCount, 4);
    EXPECT_FALSE(Battle()->AutoFight());
    EXPECT_TRUE(manager->BattlePause);
    EXPECT_FALSE(manager->InDungeon);
    EXPECT_FALSE(core().isActive);
    RoleCtrl* roles = Registry();
    for (int32_t slot : {0, 1, 3, 5}) EXPECT_NE(roles->CurrTeam[size_t(slot)], nullptr) << slot;
    for (int32_t slot : {2, 4}) EXPECT_EQ(roles->CurrTeam[size_t(slot)], nullptr) << slot;

    // The manager's timer runs while the battle is hidden: none at 1.9 s, six at 2.0 s.
    world.Frames(19, 0.1f);
    EXPECT_EQ(Monsters(), 0);
    world.Tick(0.1f);
    ASSERT_EQ(Monsters(), 6);
    for (int32_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(Monster(slot)->Id, 100000 + slot);
        EXPECT_EQ(Monster(slot)->camp, CampType::Def);
        EXPECT_EQ(Level(*Monster(slot)), 1);
        EXPECT_EQ(Monster(slot)->GetAttr(RoleAttrType::CurrentHP),
                  Monster(slot)->GetAttr(RoleAttrType::MaxHP));
        EXPECT_GT(Monster(slot)->GetAttr(RoleAttrType::MaxHP), 0);
    }
    EXPECT_EQ(core().startId, 100006);
    // A second start while started builds nothing anew.
    std::shared_ptr<GameCtrl> built = core().ctrl;
    idle->StartOpen();
    EXPECT_EQ(core().ctrl, built);
}

TEST_F(SimulateManagerTest, MonstersArePickedByWeightFromTheEngineRandomSource) {
    idle->StartOpen();
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> weights;
        std::vector<double> draws;
        int32_t monster;  // 0: none created
    };
    const Case cases[] = {
        // 1 x r is at most 99, 100 x r at least 100.
        {"heavier weight", {{101, 1}, {102, 100}}, {99, 1}, 102},
        {"equal scores", {{101, 5}, {102, 5}}, {40, 40}, 101},
        {"higher draw", {{101, 5}, {102, 5}}, {40, 41}, 102},
        // Draws are kept within 1..99: 0 counts as 1 (1 x 100 > 1 x 99), 150 as 99 (99 x 101 > 99 x 100).
        {"lowest draw", {{101, 100}, {102, 99}}, {0, 1}, 101},
        {"highest draw", {{101, 100}, {102, 101}}, {150, 99}, 102},
        {"no weight above 0", {{101, 0}, {102, 0}}, {50, 50}, 0},
        {"no pairs", {}, {}, 0},
        {"a short entry is skipped", {{101}, {102, 3}}, {50}, 102},
    };
    int32_t slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().monsterWeight = std::make_shared<IntArray2>(c.weights);
        const int64_t next = core().startId;
        const std::shared_ptr<HeroPlayer> before = Monster(slot);
        Engine::Random::Script(c.draws);
        core().CreateMonster(slot);
        if (c.monster == 0) {
            EXPECT_EQ(Monster(slot), before);
            EXPECT_EQ(core().startId, next);
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "no weight above 0, no monster for slot " + std::to_string(slot)));
        } else {
            ASSERT_NE(Monster(slot), nullptr);
            EXPECT_EQ(Monster(slot)->Cid(), c.monster);
            EXPECT_EQ(Monster(slot)->Id, next);
            EXPECT_EQ(core().startId, next + 1);
        }
        slot = (slot + 1) % 6;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a weight entry is not [monster, weight]"));

    // Outside the slots: logged, nothing drawn or created.
    for (int32_t index : {-1, 6}) {
        const int64_t next = core().startId;
        core().CreateMonster(index);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "CreateMonster Error Index:" + std::to_string(index)));
        EXPECT_EQ(core().startId, next);
    }
}

// The replacement is placed by the registry's own death step: in the logic frame that handles
// the death it takes the dead monster's slot (and its view is asked for); it joins the id map,
// and is stepped, from the next frame on.
TEST_F(SimulateManagerTest, AKilledMonsterIsReplacedInItsSlotInTheFrameOfItsDeath) {
    FrameProbe& probe = Probe();
    idle->StartOpen();
    idle->Show();
    Seconds(2.1f);
    ASSERT_EQ(Monsters(), 6);
    RoleManager::Instance()->MeanLevels = 2;
    std::shared_ptr<HeroPlayer> victim = Monster(3);
    const int64_t next = core().startId;

    struct Seen {
        int frame = -1;
        std::shared_ptr<HeroPlayer> inSlot, inViews;
    };
    std::optional<Seen> seen;
    std::vector<std::pair<int, bool>> mapped;  // logic frame, the replacement is in the id map
    std::optional<Listen> onDied(std::in_place, B_EventType::BATTLE_ONDIED, [&](const std::any& payload) {
        const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload);
        if (!role || *role != victim) return;
        seen = Seen{probe.frames + 1, Monster(3), RoleManager::Instance()->CurrHostileTeam[3]};
    });
    probe.onFrame = [&] {
        if (seen && mapped.size() < 2)
            mapped.emplace_back(probe.frames, Registry()->CurrHostileTeamIndex.ContainsKey(next));
    };
    const int deathFrame = probe.frames + 1;
    victim->OnDie();
    Seconds(0.2f);
    onDied.reset();

    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->frame, deathFrame);
    ASSERT_NE(seen->inSlot, nullptr);
    EXPECT_EQ(seen->inSlot->Id, next);
    EXPECT_EQ(seen->inViews, seen->inSlot);
    EXPECT_EQ(mapped, (std::vector<std::pair<int, bool>>{{deathFrame, false}, {deathFrame + 1, true}}));
    EXPECT_FALSE(Registry()->CurrHostileTeamIndex.ContainsKey(victim->Id));
    EXPECT_EQ(Monster(3)->Id, next);
    EXPECT_EQ(Level(*Monster(3)), 2);
    EXPECT_EQ(Monster(3)->GetAttr(RoleAttrType::CurrentHP), Monster(3)->GetAttr(RoleAttrType::MaxHP));
    EXPECT_EQ(core().startId, next + 1);
    // The other slots keep their monsters.
    for (int32_t slot : {0, 1, 2, 4, 5}) EXPECT_EQ(Monster(slot)->Id, 100000 + slot);
}

// In a real fight every hostile death is replaced in its slot with the next id.
TEST_F(SimulateManagerTest, EveryMonsterKilledInTheFightIsReplaced) {
    idle->StartOpen();
    idle->Show();
    std::vector<std::pair<int64_t, int32_t>> deaths;
    std::vector<int64_t> replacements;
    {
        Listen onDied(B_EventType::BATTLE_ONDIED, [&](const std::any& payload) {
            const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload);
            if (!role || (*role)->camp != CampType::Def) return;
            deaths.emplace_back((*role)->Id, (*role)->Index);
            replacements.push_back(Monster((*role)->Index) ? Monster((*role)->Index)->Id : 0);
        });
        for (int second = 0; second < 120 && deaths.size() < 2; ++second) Seconds(1);
    }
    ASSERT_FALSE(deaths.empty());
    for (size_t i = 0; i < deaths.size(); ++i) EXPECT_EQ(replacements[i], 100006 + int64_t(i)) << i;
    EXPECT_EQ(Monsters(), 6);
}

TEST_F(SimulateManagerTest, HideThenShowResumesTheSameBattle) {
    FrameProbe& probe = Probe();
    std::vector<float> speeds;
    Listen onSpeed(B_EventType::CHANGE_SPEED, [&](const std::any& payload) {
        if (const float* speed = std::any_cast<float>(&payload)) speeds.push_back(*speed);
    });
    idle->StartOpen();
    speeds.clear();
    idle->Show();
    EXPECT_EQ(speeds, (std::vector<float>{1, 1}));
    EXPECT_TRUE(core().mapObj.Get()->activeSelf());
    EXPECT_TRUE(Battle()->AutoFight());
    EXPECT_FALSE(manager->BattlePause);
    Seconds(1);
    const int frames = probe.frames;
    EXPECT_GT(frames, 0);
    const LVector3 at = Registry()->CurrTeam[0]->Position();

    speeds.clear();
    idle->Hide();
    EXPECT_EQ(speeds, (std::vector<float>{0, 0}));
    EXPECT_FALSE(idle->isPlay);
    EXPECT_FALSE(core().mapObj.Get()->activeSelf());
    EXPECT_FALSE(Battle()->AutoFight());
    EXPECT_TRUE(manager->BattlePause);
    // Hidden, nothing moves: no logic frame, no step of the manager's timer.
    Seconds(3);
    EXPECT_EQ(probe.frames, frames);
    EXPECT_EQ(Monsters(), 0);
    EXPECT_EQ(Registry()->CurrTeam[0]->Position(), at);

    std::shared_ptr<GameCtrl> same = core().ctrl;
    idle->Show();
    EXPECT_EQ(core().ctrl, same);
    Seconds(0.9f);
    EXPECT_EQ(Monsters(), 0);
    Seconds(0.2f);  // past two seconds of shown time in all
    EXPECT_EQ(Monsters(), 6);
    EXPECT_GT(probe.frames, frames);
}

TEST_F(SimulateManagerTest, AChapterChangeSwapsTheMapOnlyForAnotherChapterAndKeepsBattleAndBounds) {
    manager->SetChapterId(kLevelOtherChapter);  // not started: nothing
    EXPECT_EQ(core().mapObj.Get(), nullptr);
    manager->SetChapterId(kLevelA);
    idle->StartOpen();
    idle->Show();
    Engine::GameObject* first = core().mapObj.Get();
    SceneConfig* config = core().sceneConfig.Get();
    std::shared_ptr<GameCtrl> battle = core().ctrl;
    const std::array<float, 4> side = BattleMapManager::Instance()->playMapSide;
    struct Case {
        int32_t level;
        const char* map;
        int32_t levelRow;
    };
    // The same chapter value keeps map and row; another chapter swaps both.
    for (const Case c : {Case{kLevelSameChapter, "idle_a", kLevelA},
                         Case{kLevelOtherChapter, "idle_b", kLevelOtherChapter}}) {
        SCOPED_TRACE(c.level);
        manager->SetChapterId(c.level);
        Engine::GameObject* map = core().mapObj.Get();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->name(), c.map);
        EXPECT_TRUE(map->activeSelf());
        EXPECT_EQ(map->transform()->position(), (Vector3{10000, 10000, 10000}));
        EXPECT_EQ(core().levelConfig->id, c.levelRow);
        EXPECT_EQ(core().ctrl, battle);
        EXPECT_EQ(BattleMapManager::Instance()->playMapSide, side);  // kept as at start
        EXPECT_EQ(core().sceneConfig.Get(), config);
    }
    EXPECT_TRUE(Pool().IsExist("idle_a"));
    EXPECT_NE(core().mapObj.Get(), first);
    // A chapter id without a level row is logged and changes nothing.
    manager->SetChapterId(30009999);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SimulateCore.ResetMap: no level row 30009999"));
    EXPECT_EQ(core().mapObj.Get()->name(), "idle_b");
}

TEST_F(SimulateManagerTest, ClearDisposesTheBattleReturnsTheMapAndDropsThePendingSpawn) {
    idle->StartOpen();
    InstallChapterWindows();
    core().NextChapter();
    ASSERT_EQ(core().chapterLabels.size(), 1u);
    Engine::Handle<Engine::GameObject> label(core().chapterLabels[0].Get()->Go());
    std::shared_ptr<GameCtrl> battle = core().ctrl;
    world.Frames(10, 0.1f);
    idle->Clear();
    EXPECT_EQ(core().ctrl, nullptr);
    EXPECT_EQ(battle->RoleCtrl, nullptr);  // disposed
    EXPECT_FALSE(core().isStart);
    EXPECT_EQ(core().mapObj.Get(), nullptr);
    EXPECT_TRUE(Pool().IsExist("idle_a"));
    EXPECT_TRUE(core().chapterLabels.empty());
    world.Tick();
    EXPECT_EQ(label.Get(), nullptr);
    EXPECT_TRUE(manager->BattlePause);  // left as it is
    world.Frames(30, 0.1f);
    EXPECT_TRUE(idle->timer.HanderCache.empty());

    // Started again: a new battle on the map from the pool.
    idle->StartOpen();
    ASSERT_NE(core().mapObj.Get(), nullptr);
    EXPECT_NE(core().ctrl, nullptr);
    EXPECT_NE(core().ctrl, battle);
    world.Frames(20, 0.1f);
    EXPECT_EQ(Monsters(), 6);
    EXPECT_EQ(Monster(0)->Id, 100000);  // no id was used before
}

TEST_F(SimulateManagerTest, NextChapterLabelsTheCurrentNodeAndRevealsTheLineFromTheLastOne) {
    idle->StartOpen();
    InstallChapterWindows();
    idle->RegistNext(Fn("newRound"));
    // Nothing fills the chapter lists: the path update draws nothing.
    core().UpdateChapter();
    EXPECT_TRUE(core().chapterLines.empty());
    EXPECT_TRUE(core().chapterLabels.empty());

    core().nodeCount[1] = {30000001, 30000004, 30000005};
    core().nodeCount[2] = {30000001, 30000002};
    EXPECT_EQ(core().GetNodeState(1, 30000005), 2);
    EXPECT_EQ(core().GetNodeState(1, 30000001), 0);
    EXPECT_EQ(core().GetNodeState(7, 30000009), 0);

    // Still on the node last shown: the label of node 1 with 0 of 3 markers, and the change at once.
    core().NextChapter();
    ASSERT_EQ(core().chapterLabels.size(), 1u);
    UIChapterFriend* first = core().chapterLabels[0].Get();
    EXPECT_EQ(first->Name(), "ui_chapter_friend");
    auto row = [](Engine::Transform* t, const char* name) {
        int shown = 0;
        Engine::Transform* markers = t->Find("container")->Find(name);
        for (int i = 0; i < markers->childCount(); ++i)
            shown += markers->GetChild(i)->gameObject()->activeSelf();
        return shown;
    };
    EXPECT_EQ(row(first->transform(), "bg"), 3);
    EXPECT_EQ(row(first->transform(), "fg"), 0);
    EXPECT_EQ(Got(), (std::vector<std::string>{"newRound"}));

    // Moved on to node 2: the line from node 1 is revealed first, the label waits for it.
    auto* line = dynamic_cast<UIChapterLine*>(XUIManager::Instance()->GetBattleUI("ui_chapter_line", true));
    ASSERT_NE(line, nullptr);
    SceneConfig* config = core().sceneConfig.Get();
    line->SetData(config->nodePoint.at(1), 3, config->nodePoint.at(2));
    core().chapterLines[1] = line;
    core().levelConfig = ConfigMap::Instance()->levelConfigMap.GetLevelConfig(kLevelSameChapter);
    core().NextChapter();
    ASSERT_EQ(core().chapterLabels.size(), 2u);
    UIChapterFriend* second = core().chapterLabels[1].Get();
    EXPECT_EQ(row(second->transform(), "bg"), 2);
    EXPECT_EQ(row(second->transform(), "fg"), 1);
    EXPECT_FALSE(second->Go()->activeSelf());
    EXPECT_EQ(core().currNodeId, 2);
    EXPECT_TRUE(Got().empty());
    world.Frames(120);
    EXPECT_TRUE(second->Go()->activeSelf());
    EXPECT_EQ(Got(), (std::vector<std::string>{"newRound"}));

    // The clear destroys lines and labels.
    Engine::Handle<Engine::GameObject> lineGo(line->Go());
    idle->Clear();
    EXPECT_TRUE(core().chapterLines.empty());
    EXPECT_TRUE(core().nodeCount.empty());
    world.Tick();
    EXPECT_EQ(lineGo.Get(), nullptr);
}

}  // namespace
}  // namespace Corvane

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BattleRun.h"
#include "battle/FixtureBattles.h"
#include "battle/BattleMgr.h"
#include "battle/rules/BattleHash.h"
#include "battle/rules/BattleRules.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/skills/BattleEffectInfo.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

using FixtureBattles::Read;
const std::filesystem::path& kFixtures = FixtureBattles::kFolder;

// Stands in for the presentation of a shown battle: follows every role the battle brings in and
// answers its events as the view does (an announced skill is played back through the role's
// PlaySkill(data, true)); it counts what it saw.
class TestView {
public:
    TestView() {
        EventManager::Regist(B_EventType::BATTLE_NEW_ROLE, NewRole());
        EventManager::Regist(B_EventType::USE_BIGSKILL, BigSkill());
        EventManager::Regist(B_EventType::USED_BIGSKILL, BigSkillEnd());
        EventManager::Regist(B_EventType::BATTLE_ONATTRCHANGED, AttrChange());
    }
    ~TestView() {
        EventManager::UnRegist(B_EventType::BATTLE_NEW_ROLE, NewRole());
        EventManager::UnRegist(B_EventType::USE_BIGSKILL, BigSkill());
        EventManager::UnRegist(B_EventType::USED_BIGSKILL, BigSkillEnd());
        EventManager::UnRegist(B_EventType::BATTLE_ONATTRCHANGED, AttrChange());
    }
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;

    int roles = 0;
    int attacks = 0;
    int answered = 0;
    int bigSkills = 0;     // big-skill starts relayed by the battle
    int bigSkillEnds = 0;  // and their ends
    int attrChanges = 0;   // attribute changes relayed by the battle

private:
    EventManager::Handler NewRole() { return EventManager::Handler::Bind<&TestView::OnNewRole>(this); }
    EventManager::Handler BigSkill() { return EventManager::Handler::Bind<&TestView::OnBigSkill>(this); }
    EventManager::Handler BigSkillEnd() { return EventManager::Handler::Bind<&TestView::OnBigSkillEnd>(this); }
    void OnBigSkill(const std::any&) { ++bigSkills; }
    void OnBigSkillEnd(const std::any&) { ++bigSkillEnds; }
    EventManager::Handler AttrChange() { return EventManager::Handler::Bind<&TestView::OnAttrChange>(this); }
    void OnAttrChange(const std::any&) { ++attrChanges; }

    void OnNewRole(const std::any& payload) {
        const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload);
        if (!role || !*role) return;
        ++roles;
        (*role)->AddEventListener(B_EventType::BATTLE_ATTACK,
                                  HeroPlayer::CallbackT::Bind<&TestView::OnAttack>(this));
        (*role)->AddEventListener(B_EventType::BATTLE_ATTACK_EFFECT,
                                  HeroPlayer::CallbackT::Bind<&TestView::OnAttackEffect>(this));
    }
    void OnAttack(const std::any&) { ++attacks; }
    void OnAttackEffect(const std::any& payload) {
        const auto* data = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&payload);
        if (!data || !*data) return;
        if (auto* caster = dynamic_cast<HeroPlayer*>((*data)->activeTarget.get())) {
            caster->PlaySkill(*data, true);
            ++answered;
        }
    }
};

struct Fixture {
    const char* name;
    int bigSkills;  // big skills the attackers announce (and the view answers)
};

void PrintTo(const Fixture& f, std::ostream* out) { *out << f.name; }

// The fixture battles on the fixture config set: each runs to its result, and its result list,
// result rows and final digest are pinned (records/<name>.expected, the tool's output).
class FixtureBattleTest : public testing::TestWithParam<Fixture> {
protected:
    static void SetUpTestSuite() { FixtureBattles::LoadConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }
};

TEST_P(FixtureBattleTest, RunsToItsPinnedResultTheSameEveryTime) {
    const std::string record = Read(kFixtures / "records" / (std::string(GetParam().name) + ".json"));
    const std::string expected = Read(kFixtures / "records" / (std::string(GetParam().name) + ".expected"));
    ASSERT_FALSE(record.empty());
    const BattleRun::Outcome first = BattleRun::Play(record, true);
    EXPECT_EQ(BattleRun::Report(first), expected);
    const BattleRun::Outcome again = BattleRun::Play(record, true);
    EXPECT_EQ(again.frameHashes, first.frameHashes);
    EXPECT_EQ(again.draws, first.draws);
    // Every draw names the step of the battle that took it.
    EXPECT_FALSE(first.draws.empty());
    for (const BattleRun::Outcome::Draw& draw : first.draws) {
        EXPECT_TRUE(draw.step == "Effective critical" || draw.step == "Effective miss" ||
                    draw.step == "Effective spread" || draw.step == "BeingSkilled" || draw.step == "FilterTarget" ||
                    draw.step == "Passive" || draw.step == "Move" || draw.step == "RandomSortList")
            << draw.step;
    }
    EXPECT_EQ(again.result, first.result);

    // Shown, with a view answering the battle's events: the same frames and the same result.
    TestView view;
    const BattleRun::Outcome shown = BattleRun::Play(record, true, 100000, true);
    EXPECT_GT(view.roles, 0);
    EXPECT_GT(view.attacks, 0);
    EXPECT_GT(view.attrChanges, 0);
    // Each announced big skill is answered once and ends once (the clock stands still between,
    // in the digests of both runs).
    EXPECT_EQ(view.answered, GetParam().bigSkills);
    EXPECT_EQ(view.bigSkills, GetParam().bigSkills);
    EXPECT_EQ(view.bigSkillEnds, GetParam().bigSkills);
    EXPECT_EQ(shown.frameHashes, first.frameHashes);
    EXPECT_EQ(shown.draws, first.draws);
    EXPECT_EQ(BattleRun::Report(shown), expected);

    // On the headless battle thread (which plays with seed 7845, as the records do): the same
    // digest after every frame and the same result.
    std::vector<uint64_t> headless;
    BattleMgr::Hooks hooks;
    hooks.sleep = [] {};
    hooks.afterFrame = [&headless](const GameCtrl& g, bool complete) {
        if (!complete) headless.push_back(BattleHash::Of(g));
    };
    const BattleRun::FixedClocks clocks;
    BattleMgr mgr(hooks, BattleRules::Make());
    ASSERT_TRUE(mgr.Do(std::shared_ptr<BattleDataInfo>(BattleRun::Record(record))));
    mgr.Wait();
    EXPECT_TRUE(mgr.IsComplete());
    EXPECT_EQ(mgr.LastResult(), first.result);
    EXPECT_EQ(headless, first.frameHashes);
}

// bigskill: the attacker opens with a forced big skill that strikes the defender. skirmish:
// projectiles, a pet, summons, casts and passives. casting6v6: 6v6 to the 90 s time-out with every
// cast kind (big, normal and common skills, projectiles of each flight, a pet's shots, summons,
// passives) and effects of every family (damage over time, heal, shield, buff, dispel, controls,
// knock-up, knock-back, immunity, cast).
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureBattleTest,
                         testing::Values(Fixture{"duel", 0}, Fixture{"stage6v6", 0}, Fixture{"bigskill", 1},
                                         Fixture{"skirmish", 0}, Fixture{"casting6v6", 37}),
                         [](const testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

TEST(FixtureBattleRecord, BadRecordsAreRefused) {
    EXPECT_THROW(BattleRun::Play("{\"players\":[[{\"slot\":6,\"heroId\":1,\"heroUnid\":10001}]]}"),
                 std::runtime_error);
    EXPECT_THROW(BattleRun::Play("{\"addAttr\":[[1,2,3]]}"), std::runtime_error);
    EXPECT_ANY_THROW(BattleRun::Play("not json"));
}

}  // namespace
}  // namespace Corvane

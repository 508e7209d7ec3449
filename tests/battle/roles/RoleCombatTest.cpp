#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/TimerCtrl.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/ICombatRegistry.h"
#include "battle/combat/SkillRows.h"
#include "battle/combat/TurnDoubles.h"
#include "battle/moves/Bullet.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillEffectExtend.h"

namespace Corvane {
namespace {

using namespace RoleTest;  // NOLINT: the test support's rows and stand-ins
using A = RoleAttrType;

// The carrier's side of effects as the effects code will answer it: an added row becomes an
// effect on the role, and an effect that takes effect runs once through hit resolution. Every
// report is noted as "<state> <row> on <role id>". The combat turn keeps its real steps.
class CarrierRules : public IRoleRules {
public:
    mutable std::vector<std::string> reports;
    mutable int32_t nextId = 0;

    std::shared_ptr<SkillEffect> AddSkillEffect(
        HeroPlayer& role, const std::shared_ptr<BattleEffectInfo>& data) const override {
        return SkillEffectExtend::NewSkillEffect(role.shared_from_this(), ++nextId, data);
    }
    void BuffState(HeroPlayer& role, SkillEffectState state,
                   const std::shared_ptr<SkillEffect>& effect) const override {
        reports.push_back(std::to_string(int32_t(state)) + " " + std::to_string(effect->BuffId) + " on " +
                          std::to_string(role.Id));
        if (state == SkillEffectState::SKILL_EVENT_EFFECT_EFFECTIVE) role.Effective(effect);
    }
};

// Rules that answer the combat code too: a scripted draw source over the role-facing settings.
class CombatBattleCtrl : public FakeBattleCtrl, public Doubles::ScriptedBattle {};

// The registry of the test battle: the three id maps.
class TestRegistry : public IRoleCtrl, public ICombatRegistry {
public:
    CombatRoleMap atk, def, neutral;
    CombatRoleMaps maps{&atk, &def, &neutral};
    const CombatRoleMaps* CombatMaps() const override { return &maps; }
    void Update(LFloat) override {}
    void LateUpdate() override {}
    void Dispose() override {}
};

// Two heroes built from config rows in one battle: the attacker at the origin, the defender 0.5
// in front of it. Every attribute is 0 but 100000 hit points, so a flat hit of 1000 draws once
// for the critical strike and once for the spread. Effect row 900 is that hit on the struck role.
class RoleCombat : public RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        carrier = std::make_shared<CarrierRules>();
        IRoleRules::Bind(carrier);
        levels = BattleMgr::EffectLevel;
        BattleMgr::EffectLevel.assign(30, {});
        Load(Tables().heroConfigMap, {Row(kHero, "\"attrs\":" + Ints(Values(10000)))});
        LoadLevelRows();
        Load(Tables().heroQualityUpMap, {Row(21700000, "\"Growth\":[],\"addGrowth\":[]")});
        Load(Tables().skillEffectConfigMap,
             {Row(900, "\"eff_type\":1,\"eff_target\":1,\"eff_param\":[[0,1,1000,1,0]]")});
        game = Battle();
        battle = std::make_shared<CombatBattleCtrl>();
        registry = std::make_shared<TestRegistry>();
        game->BattleCtrl = battle;
        game->RoleCtrl = registry;
        game->Timer = std::make_shared<TimerCtrl>(TimerCtrl::Token{});
        hero = Place(CampType::Atk, 1, 0, registry->atk);
        enemy = Place(CampType::Def, 2, 500, registry->def);
    }
    void TearDown() override {
        for (const auto& role : {hero, enemy}) role->Dispose();
        game->Timer->timer.RemoveAll();
        BattleMgr::EffectLevel = levels;
        (void)Tables().skillEffectConfigMap.Initialize("{\n}\n");
        RoleFixture::TearDown();
    }
    std::shared_ptr<HeroPlayer> Place(CampType side, int64_t id, int32_t x, CombatRoleMap& map) {
        RoleBaseData data;
        data.heroId = id;
        data.heroUnid = kHero;
        data.RoleAttrType = {1};
        std::shared_ptr<HeroPlayer> role = HeroRole::Create(side, data);
        role->Ctrl = game.get();
        role->attributes = AttrRow{};
        role->attributes[std::size_t(A::MaxHP)] = 100000;
        role->attributes[std::size_t(A::CurrentHP)] = 100000;
        role->set_position(LVector3(true, x, 0, 0));
        role->SetDest(role->get_position());  // already in place: ready and idle
        map.Set(id, role);
        return role;
    }
    // The hero's normal attack: reach 1.0, one sub-skill striking its target 120 ms after it
    // starts, with row 900 always landing.
    void GiveNormalAttack() {
        normal = Doubles::MakeSkill(600);
        normal.row->tar_type = 4;
        normal.row->tar_subtype = 1;
        normal.row->range_type = 1;
        normal.row->end_efforact = 1;
        normal.row->delay = {100, 50};
        normal.row->eff_group = {900};
        normal.skill->odds = {10000};
        normal.skill->cast_leadtime = LFloat(true, 120);
        auto group = Doubles::MakeGroup(60, 0, {normal.skill}, 10000, 500, 1000);
        hero->skills = {group};
        hero->_normalSkill[0] = group;
    }
    void Frame() {
        for (const auto& role : {hero, enemy}) role->Update(LFloat(true, 50));
        for (const auto& role : {hero, enemy}) role->LateUpdate();
        game->Timer->timer.Update(LFloat(true, 50));
        game->Timer->timer.LateUpdate();
    }
    int32_t Hp(const HeroPlayer& role) const { return role.GetAttr(A::CurrentHP); }
    // Effect row 902, a one-second buff of 250 physical attack, from the hero on the enemy.
    std::shared_ptr<BattleEffectInfo> BuffRecord() {
        Load(Tables().skillEffectConfigMap,
             {Row(902, "\"eff_type\":5,\"duration\":1000,\"buff_type\":3,\"eff_param\":[[3,1,250]]")});
        auto record = std::make_shared<BattleEffectInfo>();
        record->activeTarget = hero;
        record->passiveTarget = enemy;
        record->skillFactor = 10000;
        record->skillEffect = Tables().skillEffectConfigMap.GetConfig(902);
        return record;
    }

    std::vector<std::vector<int32_t>> levels;
    std::shared_ptr<CarrierRules> carrier;
    std::shared_ptr<GameCtrl> game;
    std::shared_ptr<CombatBattleCtrl> battle;
    std::shared_ptr<TestRegistry> registry;
    std::shared_ptr<HeroPlayer> hero, enemy;
    Doubles::TestSkill normal;
};

TEST_F(RoleCombat, AHeroAttacksAnotherThroughItsOwnTurn) {
    GiveNormalAttack();
    battle->draws = {9999, 5000};  // no critical strike; the spread's middle
    for (int i = 0; i < 10 && Hp(*enemy) == 100000; ++i) Frame();

    EXPECT_EQ(hero->LockTarget(), enemy);
    EXPECT_EQ(hero->StateType(), ActionType::Atk);
    EXPECT_EQ(Hp(*enemy), 100000 - 1000);
    ASSERT_EQ(battle->tally.size(), 1u);
    EXPECT_EQ(battle->tally[0]->damage, 1000);
    EXPECT_EQ(battle->tally[0]->activeTarget, hero);
    EXPECT_EQ(battle->drawn, 2);
    EXPECT_EQ(carrier->reports, (std::vector<std::string>{"1 900 on 2"}));
    EXPECT_EQ(Hp(*hero), 100000);
}

// With the battle's real generator every point of hit points the defender loses is in the
// tally, and each strike took its two draws.
TEST_F(RoleCombat, WithTheRealGeneratorTheLostHitPointsAreTheTalliedDamage) {
    GiveNormalAttack();
    battle->Seed(7845);
    for (int i = 0; i < 60; ++i) Frame();

    ASSERT_GE(battle->tally.size(), 2u);
    int64_t total = 0;
    for (const auto& record : battle->tally) total += record->damage;
    EXPECT_EQ(100000 - Hp(*enemy), total);
    EXPECT_EQ(battle->drawn, int32_t(2 * battle->tally.size()));
}

TEST_F(RoleCombat, ALethalHitKillsTheRealRoleAndCountsForItsKiller) {
    EventTrace events;
    events.Listen(*enemy, {B_EventType::BATTLE_ONDIED});
    enemy->attributes[std::size_t(A::CurrentHP)] = 600;
    battle->draws = {9999, 5000};
    auto record = std::make_shared<BattleEffectInfo>();
    record->activeTarget = hero;
    record->passiveTarget = enemy;
    record->skillEffect = Tables().skillEffectConfigMap.GetConfig(900);
    ASSERT_NE(record->skillEffect, nullptr);
    enemy->Effective(std::make_shared<SkillEffect>(SkillEffect::Token{}, enemy, 1, record));

    EXPECT_EQ(Hp(*enemy), 0);
    EXPECT_TRUE(enemy->IsDie());
    EXPECT_EQ(enemy->StateType(), ActionType::Fail);
    EXPECT_FALSE(enemy->CanSelect());
    EXPECT_EQ(hero->KillCount, 1);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"2:role 2"}));
}

TEST_F(RoleCombat, EffectsReportToTheRealRoleAndSeeItsImmunities) {
    Load(Tables().skillEffectConfigMap, {Row(901, "\"eff_type\":5,\"duration\":1000,\"buff_type\":3")});
    auto record = std::make_shared<BattleEffectInfo>();
    record->activeTarget = hero;
    record->passiveTarget = enemy;
    record->skillEffect = Tables().skillEffectConfigMap.GetConfig(901);
    ASSERT_NE(record->skillEffect, nullptr);

    enemy->AddImmune(5);
    auto ignored = enemy->AddSkillEffect(record);
    ASSERT_NE(ignored, nullptr);
    EXPECT_FALSE(ignored->IsActive);
    EXPECT_TRUE(carrier->reports.empty());

    enemy->RemoveImmune(5);
    auto held = enemy->AddSkillEffect(record);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsActive);
    EXPECT_EQ(carrier->reports, (std::vector<std::string>{"0 901 on 2", "1 901 on 2"}));

    // An ending effect is destroyed in the battle timer's firing pass, not before.
    carrier->reports.clear();
    held->DelayDestroy(true);
    EXPECT_TRUE(carrier->reports.empty());
    game->Timer->timer.Update(LFloat(true, 50));
    game->Timer->timer.LateUpdate();
    EXPECT_EQ(carrier->reports, (std::vector<std::string>{"3 901 on 2"}));
}

// The gear of a real role reads the role's own base attributes and faction: a share row of half
// the base physical attack, and 20 % more of it for a piece of the role's faction.
TEST_F(RoleCombat, GearReadsTheRealRolesBaseAttributesAndFaction) {
    Load(Tables().heroConfigMap, {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"camp\":2"),
                                  Row(10002, "\"attrs\":" + Ints(Values(10000)) + ",\"camp\":1")});
    Load(Tables().itemConfigMap, {Row(201, "\"type\":2")});
    Load(Tables().equipConfigMap, {Row(201, "\"attribute\":[[3,2,5000]],\"camp_other_value\":2000")});
    auto item = std::make_shared<ItemData>();
    item->goodsUnid = 201;
    item->goodsId = 1;
    item->otherUnionId = 2;
    for (const auto& [unid, share] : {std::pair{kHero, 6000}, std::pair{10002, 5000}}) {
        RoleBaseData data;
        data.heroId = 9;
        data.heroUnid = unid;
        data.RoleAttrType = {1};
        data.equips = {WearInfo{0, false, item}};
        auto role = HeroRole::Create(CampType::Atk, data);
        role->InitAttr();
        const int32_t base = role->GetBaseAttr(A::PAtk);
        EXPECT_EQ(role->Camp(), unid == kHero ? 2 : 1);
        EXPECT_GT(base, 0);
        EXPECT_EQ(role->GetFixedAttr(A::PAtk), base + base * share / 10000) << unid;
    }
}

// Another role's big skill slows the real role through the combat turn, and each change of its
// speed is announced; its own big skill does not.
TEST_F(RoleCombat, ABigSkillElsewhereSlowsTheRealRoleAndTellsItsViews) {
    EventTrace events;
    events.Listen(*hero, {B_EventType::BATTLE_ONQUICKNESSCHANGED});
    const std::string changed = std::to_string(int32_t(B_EventType::BATTLE_ONQUICKNESSCHANGED));
    hero->OneUseBigskill(hero->Id);
    EXPECT_EQ(hero->PlayBigSkillCount(), 0);
    hero->OneUseBigskill(enemy->Id);
    hero->OneUseBigskill(enemy->Id);
    EXPECT_EQ(hero->PlayBigSkillCount(), 2);
    EXPECT_EQ(hero->SpeedScale(), BattleMgr::SlowRatio);
    hero->OneUsedBigskill(enemy->Id);
    hero->OneUsedBigskill(enemy->Id);
    EXPECT_EQ(hero->SpeedScale(), LFloat(true, 1000));
    EXPECT_EQ(events.lines, (std::vector<std::string>{changed, changed}));
}

// With the default rules the effects code files an attribute buff on the real role, changes its
// real attribute row, and undoes both when the effect ends.
TEST_F(RoleCombat, TheEffectsCodeFilesABuffOnTheRealRoleAndUndoesItAtItsEnd) {
    IRoleRules::Bind(nullptr);
    auto record = BuffRecord();
    ASSERT_NE(record->skillEffect, nullptr);
    enemy->RefreshAttr();
    const int32_t before = enemy->GetAttr(A::PAtk);

    auto effect = enemy->AddSkillEffect(record);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(enemy->HasBuffId(902));
    EXPECT_TRUE(enemy->HasBuffType(3));
    EXPECT_EQ(enemy->GetAttr(A::PAtk), before + 250);

    effect->Destroy();
    EXPECT_FALSE(enemy->HasBuffId(902));
    EXPECT_FALSE(enemy->HasBuffType(3));
    EXPECT_EQ(enemy->GetAttr(A::PAtk), before);
}

// With the default rules the role's own frame steps its carried effects: a one-second buff holds
// for 19 frames of 50 ms, ends at the 20th and is undone in that frame's timer pass.
TEST_F(RoleCombat, TheRolesFrameStepsItsEffectsToTheirEnd) {
    IRoleRules::Bind(nullptr);
    auto record = BuffRecord();
    ASSERT_NE(record->skillEffect, nullptr);
    enemy->RefreshAttr();
    const int32_t before = enemy->GetAttr(A::PAtk);
    auto effect = enemy->AddSkillEffect(record);
    ASSERT_NE(effect, nullptr);

    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_TRUE(enemy->HasBuffId(902));
    EXPECT_EQ(enemy->GetAttr(A::PAtk), before + 250);
    Frame();
    EXPECT_FALSE(effect->IsActive);
    EXPECT_FALSE(enemy->HasBuffId(902));
    EXPECT_EQ(enemy->GetAttr(A::PAtk), before);
    EXPECT_EQ(enemy->Files().skillEffects.size(), 1u);  // ended effects stay listed
}

// With the default rules a real role's passives run through the passives code: a group on the
// once-a-second trigger that needs 1.5 s on the field puts buff 902 on its own role. The trigger
// at 1 s of role time finds 0.9 s on the field (the field time advances after it), the one at
// 2 s fires.
TEST_F(RoleCombat, ThePassivesCodeRunsOnTheRealRoleAndReadsItsFieldTime) {
    IRoleRules::Bind(nullptr);
    Load(Tables().skillEffectConfigMap,
         {Row(902, "\"eff_type\":5,\"duration\":5000,\"buff_type\":3,\"eff_param\":[[3,1,250]]")});
    Load(Tables().passiveActionConfigMap,
         {Row(800, "\"type\":2,\"tar_type\":1,\"value\":[902],\"damage_value\":[10000,10000]")});
    Load(Tables().skillGroupConfigMap,
         {SkillRow(70, 2, 2, "\"type_con\":[3],\"value\":[[1500]],\"passive_action\":[[800]]")});
    Load(Tables().heroConfigMap, {Row(kHero, "\"attrs\":" + Ints(Values(10000)) + ",\"skillArray\":[70]")});
    CombatRoleMap others;
    auto role = Place(CampType::Atk, 3, -500, others);
    role->InitPassive();
    ASSERT_EQ(role->passiveMap.Find(2) ? role->passiveMap.Find(2)->size() : 0u, 1u);
    role->RefreshAttr();
    const int32_t before = role->GetAttr(A::PAtk);

    const auto step = [&] {
        role->Update(LFloat(true, 50));
        role->LateUpdate();
        game->Timer->timer.Update(LFloat(true, 50));
        game->Timer->timer.LateUpdate();
    };
    ASSERT_EQ(role->Speed(), LFloat(2));  // the row's quickness: 0.1 s of role time a frame
    for (int i = 0; i < 19; ++i) step();
    EXPECT_FALSE(role->HasBuffId(902));
    EXPECT_EQ(role->GetAttr(A::PAtk), before);
    step();
    EXPECT_TRUE(role->HasBuffId(902));
    EXPECT_EQ(role->GetAttr(A::PAtk), before + 250);
    const IPassiveRole& passive = *role;
    EXPECT_EQ(passive.TimeCount(), role->TimeCount);
    role->Dispose();
}

// With the default rules a knock-back is the moves code's on the real role: it is pushed 1.0 back
// along its facing over 0.2 s by its own driver, stepped in its frame, shifted (a second move is
// ignored) until the move completes exactly on the end point.
TEST_F(RoleCombat, AKnockBackMovesTheRealRoleThroughItsOwnDriver) {
    IRoleRules::Bind(nullptr);
    EventTrace events;
    events.Listen(*hero, {B_EventType::TWEEN_COMPLETE});
    hero->set_forward(LVector3::right);
    hero->BackOff(LFloat(1), LFloat(true, 200));
    EXPECT_TRUE(hero->isShift);
    EXPECT_TRUE(hero->tween.IsMoving());
    hero->DOMove(TweenType::Straight, LVector3(5, 0, 0), LFloat(true, 100), LFloat());  // ignored

    Frame();
    Frame();
    EXPECT_EQ(hero->get_position(), LVector3(true, -500, 0, 0));
    EXPECT_TRUE(events.lines.empty());
    Frame();
    Frame();
    EXPECT_EQ(hero->get_position(), LVector3(-1, 0, 0));
    EXPECT_FALSE(hero->isShift);
    EXPECT_FALSE(hero->tween.IsMoving());
    EXPECT_EQ(events.lines.size(), 1u);
}

// A placement (a new round's reposition) while a knock-back runs is ignored: the role ends the
// knock-back on its own end point, unshifted. On an idle role it places it and completes at once,
// with one TWEEN_COMPLETE, and later moves run again.
TEST_F(RoleCombat, APlacementDuringAMoveIsIgnoredAndLeavesNoRoleShifted) {
    IRoleRules::Bind(nullptr);
    EventTrace events;
    events.Listen(*hero, {B_EventType::TWEEN_COMPLETE});
    hero->set_forward(LVector3::right);
    hero->BackOff(LFloat(1), LFloat(true, 200));
    Frame();
    hero->Transform(LVector3(7, 0, 0), LVector3::back);
    EXPECT_EQ(hero->get_forward(), LVector3::back);
    EXPECT_TRUE(hero->isShift);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(hero->get_position(), LVector3(-1, 0, 0));
    EXPECT_FALSE(hero->isShift);
    EXPECT_EQ(events.lines.size(), 1u);

    hero->Transform(LVector3(7, 0, 0), LVector3::right);
    EXPECT_EQ(hero->get_position(), LVector3(7, 0, 0));
    EXPECT_FALSE(hero->isShift);
    EXPECT_FALSE(hero->tween.IsMoving());
    EXPECT_EQ(events.lines.size(), 2u);
    hero->DOMove(TweenType::Straight, LVector3(8, 0, 0), LFloat(true, 100), LFloat());
    EXPECT_TRUE(hero->isShift);
    Frame();
    Frame();
    EXPECT_EQ(hero->get_position(), LVector3(8, 0, 0));
    EXPECT_FALSE(hero->isShift);
}

// With the default rules the role's frame steps its projectiles from the last to the first: an
// ended one leaves the list, and one never armed ends at its first step and leaves at the next.
TEST_F(RoleCombat, TheRolesFrameStepsItsProjectilesAndDropsEndedOnes) {
    IRoleRules::Bind(nullptr);
    auto ended = std::make_shared<Bullet>(nullptr);
    ended->IsDestroy = true;
    auto unarmed = std::make_shared<Bullet>(nullptr);
    hero->bullets = {unarmed, ended};

    Frame();
    EXPECT_EQ(hero->bullets, (std::vector<std::shared_ptr<Bullet>>{unarmed}));
    EXPECT_TRUE(unarmed->IsDestroy);
    Frame();
    EXPECT_TRUE(hero->bullets.empty());
}

// With the default rules the march in is the moves code's on the real role: 0.5 a frame toward
// its place, ending at the step that passes it (where that step put it), idle and at its place.
TEST_F(RoleCombat, TheRealRoleMarchesToItsPlaceThroughTheMovesCode) {
    IRoleRules::Bind(nullptr);
    EventTrace events;
    events.Listen(*hero, {B_EventType::MOVE_DEST});
    hero->set_position(LVector3(-1, 0, 0));
    hero->SetIsToDest(false);
    hero->SetDest(LVector3(0, 0, 0));
    hero->moveSpeed = LFloat(10);
    ASSERT_TRUE(hero->MoveToBattle);

    Frame();
    Frame();
    EXPECT_EQ(hero->get_position(), LVector3(0, 0, 0));
    EXPECT_TRUE(hero->MoveToBattle);
    Frame();
    EXPECT_EQ(hero->get_position(), LVector3(true, 500, 0, 0));
    EXPECT_FALSE(hero->MoveToBattle);
    EXPECT_TRUE(hero->isToDest());
    EXPECT_EQ(hero->StateType(), ActionType::Idle);
    EXPECT_EQ(events.lines.size(), 1u);
}

TEST_F(RoleCombat, OutsideABattleTheRoleHasNoBattleRegistryOrTimer) {
    enemy->Ctrl = nullptr;
    EXPECT_EQ(enemy->Battle(), nullptr);
    EXPECT_EQ(enemy->Maps(), nullptr);
    EXPECT_THROW(enemy->DelayCall(LFloat(), [] {}), BattleError);
    EXPECT_EQ(hero->Battle(), battle.get());
    EXPECT_EQ(hero->Maps(), &registry->maps);
}

}  // namespace
}  // namespace Corvane

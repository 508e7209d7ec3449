/*
 * Runs role actions inside a real battle: firing projectiles, firing through a pet, summoning,
 * copying, casting and keeping to the field. SetUp adds the sub-skill rows, Fight builds and
 * starts the battle, Record prepares what a shot carries, and FlyAll moves projectiles until they
 * are gone. ShotLog listens to a role's events and keeps what was announced. Extra hero rows must
 * be loaded before Fight, and Record needs Fight because it reads hero and foe.
 */
#include <gtest/gtest.h>

#include <any>

#include "battle/BattleDoubles.h"
#include "battle/moves/Bullet.h"
#include "battle/roles/PetRole.h"
#include "battle/roles/SummonRole.h"
#include "battle/rules/RulesFixture.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"

namespace Corvane {
namespace {

using RulesTest::Row;
using RulesTest::Ints;
// 50 thousandths, so 0.05 s.
constexpr LFloat kFrame{true, 50};

// What a role announced about its projectiles: "shoot" / "over" with the payload's kind.
struct ShotLog {
    // lines takes the shoot and over events alone; a strike is kept in lastStrike without a line,
    // so it does not disturb the expected lists.
    std::vector<std::string> lines;
    std::shared_ptr<Bullet> lastShot;
    std::shared_ptr<BattleEffectInfo> lastStrike;
    // The callbacks carry this as a plain pointer, so the log must stay in place for as long as
    // the role may raise events.
    void Listen(HeroPlayer& role) {
        role.AddEventListener(B_EventType::BATTLE_SKILL_EFFECT, HeroPlayer::CallbackT(this, &Strike));
        role.AddEventListener(B_EventType::BATTLE_SHOOT, HeroPlayer::CallbackT(this, &Shoot));
        role.AddEventListener(B_EventType::BATTLE_SHOOT_OVER, HeroPlayer::CallbackT(this, &Over));
    }
    // The pointer form of any_cast gives null when the type does not match exactly, so probing a
    // payload does not throw.
    static std::string Kind(const std::any& payload) {
        if (std::any_cast<std::shared_ptr<Bullet>>(&payload)) return "bullet";
        if (std::any_cast<std::shared_ptr<BattleEffectInfo>>(&payload)) return "record";
        return "?";
    }
    static void Shoot(void* self, const std::any& payload) {
        auto* log = static_cast<ShotLog*>(self);
        log->lines.push_back("shoot " + Kind(payload));
        if (const auto* b = std::any_cast<std::shared_ptr<Bullet>>(&payload)) log->lastShot = *b;
    }
    static void Strike(void* self, const std::any& payload) {
        if (const auto* r = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&payload))
            static_cast<ShotLog*>(self)->lastStrike = *r;
    }
    static void Over(void* self, const std::any& payload) {
        static_cast<ShotLog*>(self)->lines.push_back("over " + Kind(payload));
    }
};

// A 1v1 battle of the rules fixture after the march: attacker 100 at (-5, 0, 0), defender 300
// at (5, 0, 0). Sub-skill rows: 2201 a projectile at 10 units a second that ends the skill
// 0.3 s after it lands, 2202 the same with a single delay entry, 2203 fired through the pet,
// 2204 a plain strike on the nearest enemy that brings 100 rage.
class RoleStepsTest : public RulesTest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // Holds the columns the four rows share, so they differ just in how the shot is fired, how
        // it ends the skill, its delays and the rage it brings.
        const std::string common = "\"tar_type\":4,\"tar_subtype\":1,\"tar_num\":1,\"range_type\":1,"
                                   "\"odds\":[[10000],[10000]],\"damage_value\":[10000,10000],\"bullet_type\":1,"
                                   "\"bullet_speed\":100000,";
        Load(Tables().skillConfigMap,
             {Row(2201, common + "\"bullet\":1,\"end_efforact\":2,\"delay\":[200,300]"),
              Row(2202, common + "\"bullet\":1,\"end_efforact\":2,\"delay\":[200]"),
              Row(2203, common + "\"bullet\":3,\"end_efforact\":1,\"delay\":[200]"),
              Row(2204, common + "\"bullet\":0,\"add_power\":100")});
    }
    // The hero table with extra rows beside the fixture's fighters 10001 and 10002.
    static void Heroes(std::vector<std::string> rows) {
        // 10001 and 10002 are listed again because Fight builds its two teams from them.
        for (int32_t cid : {10001, 10002}) rows.push_back(Row(cid, "\"attrs\":" + Ints(RoleTest::Values(10000))));
        Load(Tables().heroConfigMap, rows);
    }
    void Fight() {
        info.players.push_back(Team(CampType::Atk, {10001}, 100));
        info.playersDef.push_back(Team(CampType::Def, {10002}, 300));
        Start();
        // Roles join the registry's maps at a step, so one frame has to pass before the lookups
        // below can find 100 and 300.
        Frames(1);
        hero = *roles->CurrTeamIndex.Find(100);
        foe = *roles->CurrHostileTeamIndex.Find(300);
        hero->set_position(LVector3(-5, 0, 0));
        foe->set_position(LVector3(5, 0, 0));
        // Comes after the roles are placed, since the reported arrivals are what starts the fight.
        Arrive();
    }
    std::shared_ptr<BattleEffectInfo> Record(int32_t skillId) { return Record(skillId, hero); }
    std::shared_ptr<BattleEffectInfo> Record(int32_t skillId, const std::shared_ptr<HeroPlayer>& caster) {
        auto data = std::make_shared<BattleEffectInfo>();
        data->activeTarget = caster;
        data->passiveTarget = foe;
        data->skill = std::make_shared<SkillInfo>(Tables().skillConfigMap.GetConfig(skillId), 1);
        // Aims at where the foe stands now; call Record again if the foe is moved.
        data->hitPos = foe->get_position();
        return data;
    }
    // Steps the shooter's projectiles until none is left; the frames taken.
    int FlyAll() { return FlyAll(*hero); }
    // Updates the projectiles alone, not the role's timers, so a delay that starts on landing is
    // still pending on return. An empty slot or a destroyed projectile counts as gone, and with
    // nothing in flight the answer is 1. It gives -1 if something still flies after limit frames;
    // the default 200 frames cover 10 s.
    static int FlyAll(HeroPlayer& shooter, int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame) {
            shooter.UpdateBullets(kFrame);
            bool flying = false;
            for (const auto& b : shooter.bullets) flying = flying || (b && !b->IsDestroy);
            if (!flying) return frame;
        }
        return -1;
    }

    std::shared_ptr<HeroPlayer> hero, foe;
    ShotLog shots;
};

TEST_F(RoleStepsTest, AProjectileThatEndsItsSkillDoesSoAfterItsSecondDelay) {
    Fight();
    shots.Listen(*hero);
    // Set by hand as a marker: the end of the skill clears it, so it shows when that happens.
    hero->isShift = true;
    hero->Shoot(Record(2201));
    ASSERT_EQ(hero->bullets.size(), 1u);
    EXPECT_EQ(shots.lines, (std::vector<std::string>{"shoot bullet"}));
    EXPECT_EQ(shots.lastShot, hero->bullets[0]);
    EXPECT_EQ(hero->bullets[0]->Ctrl, game.get());
    EXPECT_EQ(hero->bullets[0]->get_position(), LVector3(-5, 0, 0));

    // 10 units at 10 a second: it reaches the point in the twentieth frame of 0.05 s and lands
    // in the next, once past it.
    EXPECT_EQ(FlyAll(), 21);
    EXPECT_EQ(shots.lines, (std::vector<std::string>{"shoot bullet", "over bullet"}));
    // Non-zero means the end of the skill is still waiting on the timer.
    ASSERT_NE(hero->skillTimer2, 0);
    // Row 2201 has delays 200 and 300. After 0.25 s the end is still pending, and the next 0.05 s
    // frame makes up the full 0.3 s.
    hero->timer.Update(LFloat(true, 250));
    hero->timer.LateUpdate();
    EXPECT_NE(hero->skillTimer2, 0);
    EXPECT_TRUE(hero->isShift);
    hero->timer.Update(kFrame);
    hero->timer.LateUpdate();
    EXPECT_EQ(hero->skillTimer2, 0);
    EXPECT_FALSE(hero->isShift);
}

TEST_F(RoleStepsTest, AnEndDelayWithoutTwoEntriesIsLoggedAndEndsAtOnce) {
    Fight();
    Doubles::LogCapture log;
    hero->Shoot(Record(2202));
    EXPECT_EQ(FlyAll(), 21);
    EXPECT_TRUE(log.Has("E 子弹的结束延迟时间呢？？"));
    // A tick of zero length is enough: with no second delay entry, no time has to pass before the
    // timer reads 0.
    hero->timer.Update(LFloat::zero);
    hero->timer.LateUpdate();
    EXPECT_EQ(hero->skillTimer2, 0);
}

TEST_F(RoleStepsTest, APetFiresForItsOwnerWithoutEndingTheSkill) {
    // The pet_follow column is what gives the owner its pet when the role is created, so both rows
    // must be in the table first.
    Heroes({Row(10010, "\"pet_follow\":[10011],\"attrs\":" + Ints(RoleTest::Values(10000))),
            Row(10011, "\"attrs\":" + Ints(RoleTest::Values(10000)))});
    Fight();
    // Without pets nothing is fired.
    hero->Shoot(Record(2203));
    EXPECT_TRUE(hero->bullets.empty());

    auto owner = Hero(CampType::Atk, 10010, 150);
    // This owner does not go through the registry, so the test hands the battle to both the owner
    // and its pet.
    owner->Ctrl = game.get();
    owner->set_position(LVector3(-5, 0, 0));
    ASSERT_EQ(owner->pets.size(), 1u);
    const auto pet = owner->pets[0];
    pet->Ctrl = game.get();
    pet->set_position(LVector3(-6, 0, 2));
    shots.Listen(*owner);
    owner->Shoot(Record(2203, owner));
    ASSERT_EQ(owner->bullets.size(), 1u);
    // The shot leaves from the pet's position, not from the owner's at (-5, 0, 0).
    EXPECT_EQ(owner->bullets[0]->get_position(), LVector3(-6, 0, 2));
    EXPECT_EQ(pet->StateType(), ActionType::Atk);
    EXPECT_TRUE(shots.lines.empty());
    EXPECT_GT(FlyAll(*owner), 0);
    // The owner announces no shot, and the end carries the record instead of the projectile,
    // unlike the direct shot of 2201.
    EXPECT_EQ(shots.lines, (std::vector<std::string>{"over record"}));
    // No end timer was started on the owner.
    EXPECT_EQ(owner->skillTimer2, 0);
    owner->Dispose();  // not in the registry, which disposes the others
}

TEST_F(RoleStepsTest, ARoleInNoBattleFiresNothing) {
    auto loose = Hero(CampType::Atk, 10001, 7);
    Doubles::LogCapture log;
    // Carries a skill but no targets; the shot is given up because the role has no battle.
    auto data = std::make_shared<BattleEffectInfo>();
    data->skill = std::make_shared<SkillInfo>(Tables().skillConfigMap.GetConfig(2201), 1);
    loose->Shoot(data);
    EXPECT_TRUE(loose->bullets.empty());
    EXPECT_TRUE(log.Has("E GetBullet: role 7 is in no battle"));
    // Outside a battle the field clamp keeps the point.
    EXPECT_EQ(loose->CheckRolePoint(LVector3(99, 3, -99)), LVector3(99, 3, -99));
}

TEST_F(RoleStepsTest, TheFieldClampAndThePassiveReadingsComeFromTheBattle) {
    Fight();
    // The field is x -20..20, z -8..8 at ground height 0.5.
    EXPECT_EQ(hero->CheckRolePoint(LVector3(25, 3, -9)), LVector3(LFloat(20), LFloat(true, 500), LFloat(-8)));
    // A point inside the field keeps x and z, but its height is still set to the ground's: y goes
    // from 0 to 0.5.
    EXPECT_EQ(hero->CheckRolePoint(LVector3(1, 0, 2)), LVector3(LFloat(1), LFloat(true, 500), LFloat(2)));
    // Matches the id of the fixture's one mode row.
    EXPECT_EQ(hero->DungeonId(), 3);
    EXPECT_EQ(hero->SceneCenterX(), LFloat::zero);
}

TEST_F(RoleStepsTest, SummonsAndCopiesJoinTheRegistry) {
    Heroes({Row(10012, "\"time_dur\":5000,\"attrs\":" + Ints(RoleTest::Values(10000)))});
    Fight();
    // Turned before summoning, so that the summon's facing can be checked against it below.
    hero->set_forward(LVector3::right);
    const std::vector<int32_t> attrs(kRoleAttrTypeCount, 7);
    // A summon stands where the effect placed it, under a temporary id, queued for the next step.
    hero->Summon(nullptr, {1, 10012, 1, 20000}, attrs, LVector3(-3, 0, 0));
    EXPECT_EQ(roles->QueuedAdditions(), 1u);
    Frames(1);
    ASSERT_EQ(roles->CurrTeamIndex.Count(), 2u);
    std::shared_ptr<HeroPlayer> summoned;
    for (const auto& e : roles->CurrTeamIndex)
        if (e.key != 100) summoned = e.value;
    ASSERT_TRUE(summoned);
    // One above the constant clock reading of 1700000000000 that the fixture sets.
    EXPECT_EQ(summoned->Id, 1700000000001);
    EXPECT_EQ(summoned->Type, RoleType::SUMMON);
    // Index 6 lies past the slots 0 to 5 that the scene has places for.
    EXPECT_EQ(summoned->Index, 6);
    EXPECT_EQ(summoned->get_position(), LVector3(-3, 0, 0));
    EXPECT_EQ(summoned->get_forward(), LVector3::right);
    EXPECT_EQ(summoned->Ctrl, game.get());

    // A copy takes the role's id and slot and becomes the record's target.
    auto data = std::make_shared<BattleEffectInfo>();
    // Reusing id 100 replaces the role at once, so the copy is found below without another frame.
    // hero still points at the role that was replaced.
    hero->Summon(data, {2, 10002}, attrs, std::nullopt);
    const auto copy = *roles->CurrTeamIndex.Find(100);
    EXPECT_NE(copy, hero);
    EXPECT_EQ(roles->CurrTeam[0], copy);
    EXPECT_EQ(data->passiveTarget, copy);
    // No position was given, so the copy stands where the role stood.
    EXPECT_EQ(copy->get_position(), hero->get_position());
    EXPECT_EQ(copy->conf->id, 10002);
}

TEST_F(RoleStepsTest, CastsStrikeAndBringRage) {
    Fight();
    // The expected rage counts up from 0: 110 after the first cast and 220 after the second.
    hero->UpdateAttr(RoleAttrType::CurrentRage, 0);
    const int32_t rage = 0;
    // The cast effect kind picks its own target: the nearest enemy.
    auto effectRecord = std::make_shared<BattleEffectInfo>();
    effectRecord->skillFactor = 5000;
    shots.Listen(*hero);
    // The record holds a factor but no targets. The strike is read from the announced record,
    // which carries the factor 5000 on.
    hero->Cast(effectRecord, 2204);
    ASSERT_TRUE(shots.lastStrike);
    EXPECT_EQ(shots.lastStrike->passiveTarget, foe);
    EXPECT_EQ(shots.lastStrike->activeTarget, hero);
    EXPECT_EQ(shots.lastStrike->skillFactor, 5000);
    EXPECT_EQ(shots.lastStrike->hitPos, foe->get_position());
    EXPECT_EQ(shots.lastStrike->hurtTargetIds, (std::vector<int64_t>{300}));
    // add_power 100 x (AtkRetRage 1000 + 10000) / 10000.
    EXPECT_EQ(hero->GetAttr(RoleAttrType::CurrentRage), rage + 110);
    // A passive's cast strikes with the record it prepared.
    auto prepared = std::make_shared<BattleEffectInfo>();
    prepared->activeTarget = hero;
    prepared->passiveTarget = foe;
    prepared->hitPos = foe->get_position();
    // Here the passed record itself is filled in: it gains the skill and the ids that were hit.
    hero->CastSkill(prepared, 2204);
    ASSERT_TRUE(prepared->skill);
    EXPECT_EQ(prepared->skill->SkillConfig->id, 2204);
    EXPECT_EQ(prepared->hurtTargetIds, (std::vector<int64_t>{300}));
    EXPECT_EQ(hero->GetAttr(RoleAttrType::CurrentRage), rage + 220);
    // The skill table has no row 9999, and an unknown id is an error rather than a cast without
    // effect.
    EXPECT_THROW(hero->CastSkill(prepared, 9999), BattleError);
}

}  // namespace
}  // namespace Corvane

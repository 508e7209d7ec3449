#include <gtest/gtest.h>

#include "../combat/CombatDoubles.h"
#include "../combat/SkillRows.h"
#include "battle/moves/Bullet.h"
#include "battle/skills/SkillInfo.h"

namespace Corvane {
namespace {

using Doubles::MakeRole;
using Doubles::TestRolePtr;

LVector3 Raw(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }
constexpr LFloat kFrame{true, 100};

// The battle around a projectile: a 20-unit square field, the registry maps, and a log of hits
// and touches.
class TestWorld : public IBulletWorld {
public:
    Doubles::TestMaps maps;
    bool attacking = true;
    std::vector<int64_t> hits;     // target ids of HitTargets, in order
    std::vector<int64_t> touches;  // ids of BeingSkilled
    bool OnBattlefield(const LVector3& p, LFloat margin) const override {
        const int32_t edge = 20000 + margin._val;
        return std::abs(p.x()._val) <= edge && std::abs(p.z()._val) <= edge;
    }
    const CombatRoleMaps* Maps() const override { return &maps.maps; }
    bool IsAttacking(const ICombatRole&) const override { return attacking; }
    void SetPosition(ICombatRole& role, const LVector3& p) override {
        static_cast<Doubles::TestRole&>(role).position = p;
    }
    void HitTargets(const CombatRolePtr&, const std::shared_ptr<BattleEffectInfo>& data) override {
        auto* target = dynamic_cast<ICombatRole*>(data->passiveTarget.get());
        hits.push_back(target ? target->Id() : 0);
        if (target) data->hurtTargetIds.push_back(target->Id());
    }
    void BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>&) override {
        touches.push_back(role->Id());
    }
};

struct BulletFixture : testing::Test {
    TestWorld world;
    Doubles::TestSkill skill = Doubles::MakeSkill();
    TestRolePtr caster = MakeRole("caster", 1, CampType::Atk);
    TestRolePtr foe = MakeRole("foe", 2, CampType::Def, 6000, 0);
    Bullet bullet{&world};
    int completions = 0;

    void SetUp() override {
        world.maps.Place(caster);
        world.maps.Place(foe);
        skill.row->bullet = 1;
        skill.row->bullet_type = Bullet::HitAndEnd;
        skill.row->delay = {500};
        skill.skill->skillType = 1;
    }
    std::shared_ptr<BattleEffectInfo> Record(const TestRolePtr& target) {
        auto data = std::make_shared<BattleEffectInfo>();
        data->activeTarget = caster;
        data->passiveTarget = target;
        data->skill = skill.skill;
        data->hitPos = target->position;
        return data;
    }
    void Fire(const TestRolePtr& target, LVector3 from = LVector3::zero) {
        bullet.set_position(from);
        bullet.SetCtrl(Record(target), [this](const std::shared_ptr<BattleEffectInfo>&) { ++completions; });
    }
    // Steps until the projectile ends; the number of frames taken.
    int Run(int limit = 100) {
        for (int frame = 1; frame <= limit; ++frame) {
            bullet.Update(kFrame);
            if (bullet.IsDestroy) return frame;
        }
        return -1;
    }
};

TEST_F(BulletFixture, SpeedFromTheFirstDelayOrTheSkill) {
    struct Case {
        int32_t bulletSpeed, delay, destX, want;
    };
    const Case cases[] = {
        {0, 500, 6000, 12000},  // 6 units in 500 ms
        {3000, 500, 6000, 3000},
        {0, 500, 400, 0},  // 0.4 / 500 truncates to 0
        {0, 0, 6000, 0},   // a zero delay divides to 0
    };
    for (const Case& c : cases) {
        skill.skill->bulletSpeed = LFloat(true, c.bulletSpeed);
        skill.row->delay = {c.delay};
        foe->position = Raw(c.destX, 0, 0);
        Fire(foe);
        SCOPED_TRACE(c.destX);
        EXPECT_EQ(bullet.Speed._val, c.want);
    }
    skill.row->delay = {};
    EXPECT_THROW(Fire(foe), BattleError);
}

TEST_F(BulletFixture, HitAndEndArrivesPastItsDestinationAndHitsOnce) {
    Fire(foe);
    std::vector<int32_t> xs;
    while (!bullet.IsDestroy && xs.size() < 20) {
        bullet.Update(kFrame);
        xs.push_back(bullet.get_position().x()._val);
    }
    // 6.0 itself is not past the destination: the arrival comes a frame later, at 7.2.
    EXPECT_EQ(xs, (std::vector<int32_t>{1200, 2400, 3600, 4800, 6000, 7200}));
    EXPECT_EQ(world.hits, (std::vector<int64_t>{2}));
    EXPECT_EQ(completions, 1);
}

TEST_F(BulletFixture, ASpeedOfZeroEndsByTheTimeLimitWithItsHitLost) {
    foe->position = Raw(400, 0, 0);
    Fire(foe);
    EXPECT_EQ(Run(), 50);  // 5 s of 100 ms frames
    EXPECT_TRUE(world.hits.empty());
    EXPECT_EQ(completions, 1);
}

TEST_F(BulletFixture, HitAndReturnEndsBackPastItsLaunchPoint) {
    skill.row->bullet_type = Bullet::HitAndReturn;
    Fire(foe, Raw(1200, 0, 0));  // 4.8 units in 500 ms: 9.6 per second
    EXPECT_EQ(Run(), 13);        // out to 6.96 in 6 frames, back past 1.2 in 7 more
    EXPECT_EQ(world.hits, (std::vector<int64_t>{2}));
    EXPECT_EQ(completions, 1);
    EXPECT_LT(bullet.get_position().x()._val, 1200);
}

TEST_F(BulletFixture, ReturnAndArcBackTraces) {
    struct Case {
        int32_t type;
        std::vector<LVector3> want;  // positions after each frame
    };
    const Case cases[] = {
        // Out at 12 per second, past 6.0 to 7.2, then straight back past the launch point.
        {Bullet::HitAndReturn,
         {Raw(1200, 0, 0), Raw(2400, 0, 0), Raw(3600, 0, 0), Raw(4800, 0, 0), Raw(6000, 0, 0),
          Raw(7200, 0, 0), Raw(6000, 0, 0), Raw(4800, 0, 0), Raw(3600, 0, 0), Raw(2400, 0, 0),
          Raw(1200, 0, 0), Raw(0, 0, 0), Raw(-1200, 0, 0)}},
        // Out to 7.2, then 1 s back on the left parabola: height 3.6 at the middle, toward -z
        // (the cross product of the way back with up).
        {Bullet::HitAndArcBack,
         {Raw(1200, 0, 0), Raw(2400, 0, 0), Raw(3600, 0, 0), Raw(4800, 0, 0), Raw(6000, 0, 0),
          Raw(7200, 0, 0), Raw(6480, 0, -1305), Raw(5760, 0, -2309), Raw(5040, 0, -3027), Raw(4320, 0, -3457),
          Raw(3600, 0, -3600)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        skill.row->bullet_type = c.type;
        Bullet b(&world);
        b.SetCtrl(Record(foe), nullptr);
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            b.Update(kFrame);
            SCOPED_TRACE(i);
            EXPECT_EQ(b.get_position(), c.want[i]);
        }
    }
}

TEST_F(BulletFixture, ArcBackEndsWhenTheArcCompletesOrAtTheTimeLimit) {
    skill.row->bullet_type = Bullet::HitAndArcBack;
    Fire(foe);
    // Arrival in frame 6, then a 1 s arc back on the left parabola.
    EXPECT_EQ(Run(), 16);
    EXPECT_EQ(bullet.get_position(), LVector3::zero);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.hits.size(), 1u);

    // A slow flight still arcing back at 5 s ends there, once.
    Bullet slow(&world);
    int slowEnds = 0;
    skill.skill->bulletSpeed = LFloat(true, 1500);
    slow.SetCtrl(Record(foe), [&](const std::shared_ptr<BattleEffectInfo>&) { ++slowEnds; });
    int frames = 0;
    while (!slow.IsDestroy && frames < 100) {
        slow.Update(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(slowEnds, 1);
    EXPECT_NE(slow.get_position(), LVector3::zero);
}

// A bounce takes the sub-skill's area around the last hit point: the last target first (already
// hit), then the roles inside in pool order, skipping the hit and the unselectable.
TEST_F(BulletFixture, BouncesWithinTheAreaAroundTheLastHitAndDropsTheFirstFlightsCompletion) {
    skill.row->bullet_mode = 1;
    skill.row->tar_num = 3;
    skill.row->tar_type = 4;  // the enemy side
    skill.row->range_type = 2;
    skill.skill->aoeRange = LFloat(4);                               // a full circle of 4 units
    auto second = MakeRole("second", 3, CampType::Def, 6000, 3000);  // 3 from foe
    auto third = MakeRole("third", 4, CampType::Def, 3000, 3000);    // 3 from second, 4.24 from foe
    auto dead = MakeRole("dead", 5, CampType::Def, 6000, 1000);
    auto far = MakeRole("far", 6, CampType::Def, 6000, -5000);  // outside every circle
    dead->die = true;
    for (const auto& r : {dead, far, third, second}) world.maps.Place(r);
    Fire(foe);
    Run(200);
    EXPECT_TRUE(bullet.IsDestroy);
    EXPECT_EQ(world.hits, (std::vector<int64_t>{2, 3, 4}));
    EXPECT_EQ(completions, 0);  // the completion belongs to the first flight only

    // No unhit selectable role inside the area: it ends at the first arrival, though "far" is
    // still selectable elsewhere.
    world.hits.clear();
    second->die = true;
    Bullet lone(&world);
    int loneEnds = 0;
    lone.SetCtrl(Record(foe), [&](const std::shared_ptr<BattleEffectInfo>&) { ++loneEnds; });
    for (int i = 0; i < 10 && !lone.IsDestroy; ++i) lone.Update(kFrame);
    EXPECT_TRUE(lone.IsDestroy);
    EXPECT_EQ(world.hits, (std::vector<int64_t>{2}));
    EXPECT_EQ(loneEnds, 1);
}

// A bounce row without an area (range kind 1) keeps only its last target, already hit: it ends
// at its first arrival, however near the other enemies stand.
TEST_F(BulletFixture, ABounceRowWithoutAnAreaEndsAtItsFirstHit) {
    skill.row->bullet_mode = 1;
    skill.row->tar_num = 3;
    skill.row->tar_type = 4;
    skill.row->range_type = 1;
    auto next = MakeRole("next", 3, CampType::Def, 6000, 500);
    world.maps.Place(next);
    Fire(foe);
    Run(200);
    EXPECT_TRUE(bullet.IsDestroy);
    EXPECT_EQ(world.hits, (std::vector<int64_t>{2}));
    EXPECT_EQ(completions, 1);
}

TEST_F(BulletFixture, ABouncingProjectilePastTheTimeLimitEndsInsteadOfReArming) {
    skill.row->bullet_mode = 1;
    skill.row->tar_num = 3;
    skill.row->tar_type = 4;
    skill.row->range_type = 2;
    skill.skill->aoeRange = LFloat(20);
    foe->position = Raw(400, 0, 0);  // its speed truncates to 0: it never arrives
    auto other = MakeRole("other", 3, CampType::Def, 6000, 3000);  // inside the area, never hit
    world.maps.Place(other);
    Fire(foe);
    EXPECT_EQ(Run(), 50);
    EXPECT_TRUE(world.hits.empty());
    EXPECT_EQ(completions, 1);

    // Never armed: it ends at its first step.
    Bullet unarmed(&world);
    unarmed.Update(kFrame);
    EXPECT_TRUE(unarmed.IsDestroy);

    // Off the field likewise.
    Bullet stray(&world);
    stray.set_position(Raw(26000, 0, 0));
    stray.SetCtrl(Record(other), nullptr);
    stray.Update(kFrame);
    EXPECT_TRUE(stray.IsDestroy);
}

TEST_F(BulletFixture, AFlyingCasterMovesWithItAndEndsItByLeavingTheAttack) {
    skill.skill->skillType = 2;
    skill.row->bullet = 2;
    Fire(foe);
    bullet.Update(kFrame);
    bullet.Update(kFrame);
    EXPECT_EQ(caster->position, Raw(2400, 0, 0));
    world.attacking = false;
    bullet.Update(kFrame);
    EXPECT_TRUE(bullet.IsDestroy);
    EXPECT_EQ(caster->position, Raw(2400, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(world.hits.empty());
}

TEST_F(BulletFixture, ALineProjectileTouchesEnemiesAtEveryMoveAndSparesAlliesAndNeutrals) {
    skill.row->range_type = 7;
    skill.skill->aoeRange = LFloat(true, 10000);
    skill.skill->bulletSpeed = LFloat(true, 2000);
    auto ally = MakeRole("ally", 3, CampType::Atk, 1000, 0);
    auto neutral = MakeRole("neutral", 4, CampType::Neutral, 1000, 0);
    auto near = MakeRole("near", 5, CampType::Def, 1000, 300);
    world.maps.Place(ally);
    world.maps.Place(neutral);
    world.maps.Place(near);
    Fire(foe);
    EXPECT_TRUE(bullet.HasCollision());
    EXPECT_EQ(bullet.Dest, Raw(10000, 0, 0));
    for (int i = 0; i < 7; ++i) bullet.Update(kFrame);
    // Positions 0.2 .. 1.4: "near" is inside the radius 1 (squared distance < 1) at 0.2 .. 1.8,
    // here the first seven moves; "foe" at 6 is not reached yet.
    EXPECT_EQ(world.touches, (std::vector<int64_t>(7, 5)));
}

// The touch test is strictly inside the radius: a role passed at exactly 1.0 (squared 1.0) is
// never touched, one a raw unit nearer is touched at the one move that comes that close.
TEST_F(BulletFixture, ALineProjectileTouchesOnlyStrictlyInsideItsRadius) {
    skill.row->range_type = 7;
    skill.skill->aoeRange = LFloat(true, 10000);
    skill.skill->bulletSpeed = LFloat(true, 2000);  // moves of 0.2 along x
    auto edge = MakeRole("edge", 3, CampType::Def, 1000, 1000);
    auto inside = MakeRole("inside", 4, CampType::Def, 1000, -999);
    world.maps.Place(edge);
    world.maps.Place(inside);
    Fire(foe);
    for (int i = 0; i < 10; ++i) bullet.Update(kFrame);
    EXPECT_EQ(world.touches, (std::vector<int64_t>{4}));  // at x = 1.0 only
}

TEST_F(BulletFixture, FixedPointAndFacingAim) {
    skill.row->range_type = 3;
    skill.skill->position = {LFloat(true, 2000), LFloat(true, 5000)};
    caster->position = Raw(0, 700, 0);
    Fire(foe, Raw(0, 300, 0));
    auto data = bullet.Data();
    EXPECT_EQ(data->hitPos, Raw(2000, 700, 5000));
    EXPECT_EQ(bullet.Dest, Raw(2000, 300, 5000));  // level flight

    // Directivity: the caster's facing; the destination keeps its previous value.
    skill.row->range_type = 1;
    skill.row->directivity = 1;
    caster->forward = Raw(0, 0, -1000);
    Fire(foe);
    EXPECT_EQ(bullet.Dir, Raw(0, 0, -1000));
    EXPECT_EQ(bullet.Dest, Raw(2000, 300, 5000));
}

}  // namespace
}  // namespace Corvane

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/combat/AreaShapes.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/SkillRows.h"

namespace Corvane {
namespace {

using namespace Doubles;

// A caster at the origin facing +x and enemies placed by each test; the sub-skill aims at the
// enemy side (target type 4) and strikes at the origin unless a test moves it.
class AreaFixture : public testing::Test {
protected:
    void SetUp() override {
        caster = MakeRole("C", 1, CampType::Atk);
        maps.Place(caster);
        s = MakeSkill();
        s.row->tar_type = 4;
        s.row->tar_num = 10;
        record.skill = s.skill;
        record.activeTarget = caster;
    }
    TestRolePtr Enemy(const std::string& name, int32_t x, int32_t z) {
        auto r = MakeRole(name, 10 + int64_t(enemies.size()), CampType::Def, x, z);
        enemies.push_back(r);
        maps.Place(r);
        return r;
    }
    std::vector<std::string> Hit() { return Names(AreaShapes::GetSkillTargets(caster, record)); }
    void Circle(int32_t rangeRaw, int32_t angle, int32_t kind = 2) {
        s.row->range_type = kind;
        s.skill->aoeRange = LFloat(true, rangeRaw);
        s.skill->aoeAngle = LFloat(angle);
    }
    void Rectangle(int32_t widthRaw, int32_t lengthRaw, int32_t angle, int32_t kind = 4) {
        s.row->range_type = kind;
        s.skill->horizontal = LFloat(true, widthRaw);
        s.skill->vertical = LFloat(true, lengthRaw);
        s.skill->aoeAngle = LFloat(angle);
    }

    TestMaps maps;
    TestRolePtr caster;
    std::vector<TestRolePtr> enemies;
    TestSkill s;
    BattleEffectInfo record;
};

TEST_F(AreaFixture, AimedRoleAndTheKindsWithoutArea) {
    auto a = Enemy("E0", 1000, 0);
    Enemy("E1", 500, 0);
    record.passiveTarget = a;
    EXPECT_EQ(Hit(), std::vector<std::string>{"E0"});  // kind 1: the aimed role alone
    a->die = true;
    EXPECT_TRUE(Hit().empty());
    a->die = false;
    for (int32_t kind : {7, 0, 10, -1}) {
        SCOPED_TRACE(kind);
        s.row->range_type = kind;
        EXPECT_TRUE(Hit().empty());
    }
    // The aimed role is not of the pool: it is not put first.
    auto friendly = MakeRole("F", 2, CampType::Atk);
    maps.Place(friendly);
    record.passiveTarget = friendly;
    s.row->range_type = 1;
    EXPECT_TRUE(Hit().empty());
    s.row->range_type = 6;
    EXPECT_EQ(Hit(), (std::vector<std::string>{"E0", "E1"}));
}

TEST_F(AreaFixture, CountStopCountsTheAimedRole) {
    for (int i = 0; i < 6; ++i) Enemy("E" + std::to_string(i), 100 * i, 0);
    Circle(5000, 0);
    record.passiveTarget = enemies[4];
    s.row->tar_num = 3;
    EXPECT_EQ(Hit(), (std::vector<std::string>{"E4", "E0", "E1"}));
    s.row->tar_num = 1;  // the test follows the append: one more role still comes in
    EXPECT_EQ(Hit(), (std::vector<std::string>{"E4", "E0"}));
    s.row->range_type = 6;
    s.row->tar_num = 2;
    EXPECT_EQ(Hit(), (std::vector<std::string>{"E4", "E0"}));
    // Around the caster the aimed role is neither put first nor skipped.
    Circle(5000, 0, 8);
    s.row->tar_num = 10;
    EXPECT_EQ(Hit(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4", "E5"}));
}

TEST_F(AreaFixture, CircleEdgeBelongsToTheArea) {
    Enemy("in", 2000, 0);
    Enemy("out", 2001, 0);
    Enemy("onCentre", 0, 0);
    Enemy("behind", -1999, 0);
    Circle(2000, 0);  // rr = raw 4000
    EXPECT_EQ(Hit(), (std::vector<std::string>{"in", "onCentre", "behind"}));
    Circle(2000, 360);  // 360 and above: a whole circle as well
    EXPECT_EQ(Hit(), (std::vector<std::string>{"in", "onCentre", "behind"}));
    // Around the caster, whatever the hit point.
    record.hitPos = LVector3(true, 100000, 0, 0);
    EXPECT_TRUE(Hit().empty());
    Circle(2000, 0, 8);
    EXPECT_EQ(Hit(), (std::vector<std::string>{"in", "onCentre", "behind"}));
}

TEST_F(AreaFixture, SectorIsStrictlyBelowHalfTheAngle) {
    // Angles from +x as the table computes them: 44.971 and 45.142 degrees; 73.385, 73.500
    // and 73.615 degrees.
    Enemy("a44971", 563, 560);
    Enemy("a45142", 1193, 1190);
    Enemy("a73385", 101, 336);
    Enemy("a73500", 52, 175);
    Enemy("a73615", 31, 105);
    Enemy("centre", 0, 0);
    Circle(5000, 90);
    EXPECT_EQ(Hit(), (std::vector<std::string>{"a44971", "centre"}));
    Circle(5000, 147);  // half = 73.500 exactly
    EXPECT_EQ(Hit(), (std::vector<std::string>{"a44971", "a45142", "a73385", "centre"}));
    // The facing decides the sector: turned to -x only the centre stays.
    caster->forward = LVector3(true, -1000, 0, 0);
    EXPECT_EQ(Hit(), std::vector<std::string>{"centre"});
}

TEST_F(AreaFixture, RectangleAlongTheCastDirection) {
    caster->position = LVector3(true, -5000, 0, 0);  // the strike direction is +x
    Enemy("along", 900, 400);
    Enemy("wide", 900, 600);
    Enemy("behind", -900, 400);
    Enemy("beyond", 1100, 0);
    Enemy("nearCaster", -4100, 400);
    Rectangle(2000, 1000, 0);  // hw raw 1000, hl raw 500
    EXPECT_EQ(Hit(), (std::vector<std::string>{"along", "behind"}));
    // Around the caster: the direction is still towards the hit point, the origin the caster.
    Rectangle(2000, 1000, 0, 9);
    EXPECT_EQ(Hit(), std::vector<std::string>{"nearCaster"});
}

TEST_F(AreaFixture, RectangleWithDirectivityKeepsWorldAxes) {
    caster->forward = LVector3(true, 0, 0, 1000);
    s.row->directivity = 1;
    Enemy("xz", 900, 400);
    Enemy("zx", 400, 900);
    Enemy("corner", 1000, -500);
    Enemy("edgeOut", 1001, 0);
    Rectangle(2000, 1000, 0);
    EXPECT_EQ(Hit(), (std::vector<std::string>{"xz", "corner"}));
    // A sector on top: only roles within 45 degrees of the facing (+z).
    Rectangle(2000, 1000, 90);
    EXPECT_TRUE(Hit().empty());
    Enemy("ahead", 100, 400);
    EXPECT_EQ(Hit(), std::vector<std::string>{"ahead"});
}

TEST(AreaShapesPlain, RelativePointIsAlwaysZero) {
    EXPECT_EQ(AreaShapes::ChangeAbsolute2Relative(LVector3(1, 2, 3), LVector3(4, 5, 6), LVector3(7, 8, 9)),
              LVector3::zero);
}

}  // namespace
}  // namespace Corvane

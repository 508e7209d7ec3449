/*
 * Builds SkillInfo objects from hand-made SkillConfig rows and checks the raw numbers they end up
 * with. Row supplies the common part of a row, and the tests vary the range kind, its parameters,
 * the level or a few extra fields. The constructor does the whole conversion, so the fields are
 * read straight after it, and a row that lacks an entry it needs makes it raise BattleError.
 */
#include <gtest/gtest.h>

#include "battle/BattleError.h"
#include "battle/skills/ConfigRows.h"
#include "battle/skills/SkillInfo.h"

namespace Corvane {
namespace {

// odds and damage_value hold two entries, so levels 0 and 1 can be built from this row and level 2
// cannot.
std::shared_ptr<const SkillConfig> Row(int32_t rangeType, IntArray params) {
    auto row = std::make_shared<SkillConfig>();
    row->id = 7;
    row->range_type = rangeType;
    row->range_param = std::move(params);
    row->odds = {{1}, {2, 3}};
    row->damage_value = {100, 20000};
    return row;
}

TEST(SkillInfo, RangeShapesByKind) {
    struct Case {
        int32_t type;
        IntArray params;
        int32_t x, z, range, angle, horizontal, vertical;  // raws
    };
    // Lengths come out as a tenth of the parameter and angles as a thousand times it: {3009, 45}
    // gives 300 and 45000. Kind 1 leaves the shape at zero even with parameters in its list.
    const Case cases[] = {
        {2, {-15, 90}, 0, 0, -1, 90000, 0, 0},  // truncation toward zero, not floor
        {8, {3009, 45}, 0, 0, 300, 45000, 0, 0},
        {3, {100, -200, 5000, 30}, 10, -20, 500, 30000, 0, 0},
        {4, {2000, 4000, 15}, 0, 0, 0, 15000, 200, 400},
        {9, {10, 20, 1}, 0, 0, 0, 1000, 1, 2},
        {5, {11, 22, 330, 440, 60}, 1, 2, 0, 60000, 33, 44},
        {7, {12345}, 0, 0, 1234, 0, 0, 0},
        {1, {999, 999}, 0, 0, 0, 0, 0, 0},
        {6, {}, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "range_type " << c.type);
        SkillInfo s(Row(c.type, c.params), 1);
        EXPECT_EQ(s.position[0]._val, c.x);
        EXPECT_EQ(s.position[1]._val, c.z);
        EXPECT_EQ(s.aoeRange._val, c.range);
        EXPECT_EQ(s.aoeAngle._val, c.angle);
        EXPECT_EQ(s.horizontal._val, c.horizontal);
        EXPECT_EQ(s.vertical._val, c.vertical);
    }
}

TEST(SkillInfo, TimesSpeedAndPerLevelValues) {
    auto row = std::make_shared<SkillConfig>(*Row(1, {}));
    row->bullet = 2;
    row->cast_animation = 1200;
    row->cast_leadtime = 350;
    row->bullet_speed = -25;
    SkillInfo s(row, 1);
    EXPECT_EQ(s.Id(), 7);
    EXPECT_EQ(s.skillType, 2);
    EXPECT_EQ(s.cast_animation._val, 1200);
    EXPECT_EQ(s.cast_leadtime._val, 350);
    // -25 / 10 cut toward zero is -2; rounding down would give -3.
    EXPECT_EQ(s.bulletSpeed._val, -2);
    EXPECT_EQ(s.odds, (IntArray{2, 3}));
    EXPECT_EQ(s.skillFactor, 20000);
    EXPECT_EQ(SkillInfo(row, 0).skillFactor, 100);  // entry 0 belongs to level 0
}

TEST(SkillInfo, ConfigFaultsRaiseInsteadOfReadingPastAnArray) {
    EXPECT_THROW(SkillInfo(Row(3, {1, 2, 3}), 1), BattleError);  // kind 3 reads four parameters
    EXPECT_THROW(SkillInfo(Row(5, {1, 2, 3, 4}), 1), BattleError);
    EXPECT_THROW(SkillInfo(Row(2, {}), 1), BattleError);
    EXPECT_THROW(SkillInfo(Row(1, {}), 2), BattleError);  // no odds or damage_value entry 2
    EXPECT_THROW(SkillInfo(Row(1, {}), -1), BattleError);
    EXPECT_THROW(SkillInfo(nullptr, 1), BattleError);
    try {
        SkillInfo(Row(3, {1}), 1);
    } catch (const BattleError& e) {
        // The list {1} covers index 0, so index 1 is the first missing one and the one the message
        // names.
        EXPECT_STREQ(e.what(), "sub-skill 7: range_type 3 needs range_param[1], the list has 1 entries");
    }
}

}  // namespace
}  // namespace Corvane

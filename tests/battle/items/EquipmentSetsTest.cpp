/*
 * Dresses a test wearer in runes, equipment pieces and exclusive gear and checks the attributes
 * and skills that result. Config rows are loaded first, then a set is built from slot records and
 * a pointer to the wearer, whose base attributes turn share rows into flat amounts. The expected
 * numbers fix the integer widths, the truncation and the single-precision rounding as part of the
 * result. The last tests cover AttrUtil, whose combat weights and load hook are static, so they
 * reset both around themselves.
 */
#include <gtest/gtest.h>

#include "battle/BattleBinding.h"
#include "battle/BattleError.h"
#include "battle/GameCtrl.h"
#include "battle/items/AttrUtil.h"
#include "battle/items/EquipRunes.h"
#include "battle/items/Equipments.h"
#include "battle/items/ExclusiveEquip.h"
#include "battle/items/ItemFixture.h"

namespace Corvane {
namespace {

using Doubles::ItemTest;
using Doubles::TestWearer;

class EquipmentSetsTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& t = TestRows::Tables();
        // Each param row ends with a lowest level and a bonus in ten-thousandths: from level 5 on
        // 500 adds 5 percent, from level 8 on 1000 adds 10.
        TestRows::Load(
            t.discreteDataConfigMap,
            {{EquipRunes::RatioDataId, R"({"id":90000150,"param":[[1,0,0],[2,5,500],[3,8,1000]]})"}});
        // need_num, addInfo and add_skill run in parallel, one entry per tier. A skill id of 0
        // means that the tier grants none.
        TestRows::Load(
            t.warAddConfigMap,
            {{24300007,
              R"({"id":24300007,"need_num":[2,4,6],"addInfo":[[[3,1,10]],[[3,1,20],[2,2,1000]],[[3,1,40]]],"add_skill":[[301,0],[0],[303]]})"},
             {24300008, R"({"id":24300008,"need_num":[2],"addInfo":[[[3,1,1]]],"add_skill":[[0]]})"}});
        TestRows::Load(
            t.exclusiveConfigMap,
            {{9,
              R"({"id":9,"attrss":[[3,1,1000],[2,2,2000],[4,5,77]],"attrss_plus":[500,100,1],"skill_one":[1,5,10],"skill_start":[[11],[12],[13]],"skill_change":[[21],[22],[23]]})"},
             {10, R"({"id":10,"attrss":[[3,1,1000]],"attrss_plus":[]})"}});
        // Share rows on attribute 2 are taken from this base: a share of 1000 ten-thousandths
        // gives 500.
        wearer.base[2] = 5000;
    }

    static WearInfo Slot(int32_t pos, std::shared_ptr<ItemData> item, bool open = true) {
        return WearInfo{pos, open, std::move(item)};
    }

    TestWearer wearer;
};

TEST_F(EquipmentSetsTest, RuneRatioFollowsTheLowestLevel) {
    // The lowest level is 5, which reaches the 500 row: 1000 + 50 = 1050 raw, or 1.05. The average
    // of these levels is 8 and would give 1100, so the case tells the two rules apart.
    const int32_t levels[] = {5, 6, 9, 9, 9, 9, 9};
    std::vector<WearInfo> slots;
    for (int32_t i = 0; i < 7; ++i) slots.push_back(Slot(i, Rune(i + 1, 502, levels[i], {})));
    slots[0].item->AddAttr(3, 1, 200);
    EquipRunes full(slots, &wearer);
    EXPECT_EQ(full.GetWarEnhancedRatio()._val, 1050);
    EXPECT_EQ((*full.Attrs())[3], 210 + 1);  // the rune scaled by 1.05, then set 8's tier (not scaled)
    EXPECT_TRUE(full.ScaleAttrs().empty());

    slots.pop_back();  // one slot empty: the lowest level counts as 0
    EquipRunes partial(slots, &wearer);
    EXPECT_EQ(partial.GetWarEnhancedRatio()._val, 1000);
    EXPECT_EQ((*partial.Attrs())[3], 200 + 1);
}

// The rune ratio's product wraps in 32 bits; a share row's product is taken in 64.
TEST_F(EquipmentSetsTest, RuneRatioProductWrapsIn32BitsShareRowProductIsTakenIn64) {
    std::vector<WearInfo> slots;
    for (int32_t i = 0; i < 7; ++i) slots.push_back(Slot(i, Rune(i + 1, 502, 9, {})));
    // The wrapped product is then divided by 1000, giving -994967, and the tier's 1 is added.
    slots[0].item->AddAttr(3, 1, 3000000);  // x 1100 = 3.3e9, wraps to -994967296
    EquipRunes runes(slots, &wearer);
    ASSERT_EQ(runes.GetWarEnhancedRatio()._val, 1100);
    EXPECT_EQ((*runes.Attrs())[3], -994967296 / 1000 + 1);  // and set 8's tier

    // In 32 bits 100000 x 50000 would wrap to 705032704 and give 70503 in place of 500000.
    wearer.base[2] = 100000;
    EXPECT_EQ(AttrUtil::FormatScaleAttr(&wearer, {{2, 2, 50000}})[2], 500000);  // 5e9 / 10000
    EXPECT_EQ(AttrUtil::FormatScaleAttr(&wearer, {{2, 2, -50000}})[2], -500000);
}

TEST_F(EquipmentSetsTest, RuneSetsUnlockEveryTierUpToTheirCount) {
    std::vector<WearInfo> slots;
    for (int32_t i = 0; i < 4; ++i) slots.push_back(Slot(i, Rune(i + 1, 501, 1, {})));
    slots[0].item->AddAttr(3, 1, 100);
    slots[1].item->AddAttr(3, 1, 300);
    // A slot past the last is ignored without an error; had it counted, attribute 3 would be 5000
    // higher.
    slots.push_back(Slot(9, Rune(9, 501, 1, {{3, 1, 5000}})));  // past slot 6: not worn
    EquipRunes runes(slots, &wearer);
    const AttrRow& attrs = *runes.Attrs();
    EXPECT_EQ(attrs[3], 400 + 10 + 20);          // two runes at ratio 1.0, tiers 0 and 1
    EXPECT_EQ(attrs[2], 1000 * 5000 / 10000);    // tier 1's share row on the base attribute
    EXPECT_EQ(runes.Skills(), (IntArray{301}));  // zeros are no skill; tier 2 needs six runes

    // A negative position raises even when the slot is empty, unlike a position that is too high.
    EXPECT_THROW(EquipRunes({Slot(-1, nullptr)}, &wearer), BattleError);
    EXPECT_THROW(EquipRunes({Slot(0, Record(201))}, &wearer), BattleError);  // not a rune
    EquipRunes unknown({Slot(0, Record(999))}, &wearer);                     // no goods row: empty
    EXPECT_EQ(unknown.Items[0], nullptr);
}

TEST_F(EquipmentSetsTest, EquipmentSlotsAddTheirPiecesAndFollowThem) {
    wearer.camp = 2;
    EXPECT_EQ(wearer.base[2], 5000);
    auto record = Record(201, 7, 3, 2);
    // The piece in slot 8 is not worn. Slot 1 gives 1000 flat, 300 for three stars and 200 for the
    // matching faction, so 1500; its share row grows from 500 to 750 in the same way.
    Equipments set({Slot(1, record), Slot(3, nullptr, false), Slot(8, Record(201, 8))}, &wearer);
    EXPECT_TRUE(set.Sorts[1]);
    EXPECT_FALSE(set.Sorts[3]);
    ASSERT_NE(set.Equips[1], nullptr);
    EXPECT_TRUE(set.Equips[1]->ActiveCamp);  // faction matched at wearing
    EXPECT_EQ((*set.Attrs())[3], 1500);
    EXPECT_EQ((*set.Attrs())[2], 750 * 5000 / 10000);
    EXPECT_EQ(set.Skills(), (IntArray{104, 105}));
    // The set has already turned share rows into flat amounts, so none are left to be applied a
    // second time.
    EXPECT_TRUE(set.ScaleAttrs().empty());

    // Without stars the flat row is 1000 plus the faction's 200. The faction bonus survives the
    // update, and the skill list goes back to its first entry.
    set.Equips[1]->UpdateData(Record(201, 7, 0, 2));  // the piece's change reaches the set
    EXPECT_EQ((*set.Attrs())[3], 1200);
    EXPECT_EQ(set.Skills(), (IntArray{101}));

    auto other = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(202, 9)));
    auto old = set.Equips[1];
    // Replacing a piece must also drop the set's handler on the old one, or the update of old
    // below would recompute a set it has left.
    set.Replace(1, other);
    EXPECT_EQ((*set.Attrs())[3], 250);      // no stars, no faction bonus
    old->UpdateData(Record(201, 7, 5, 2));  // no longer followed
    EXPECT_EQ((*set.Attrs())[3], 250);
    set.Replace(1, nullptr);
    EXPECT_EQ((*set.Attrs())[3], 0);
    set.OpenSort(3);
    EXPECT_TRUE(set.Sorts[3]);

    // Replace and OpenSort reject a bad position in both directions, while the constructor passes
    // over one that is too high.
    EXPECT_THROW(set.Replace(7, nullptr), BattleError);
    EXPECT_THROW(set.OpenSort(-1), BattleError);
    EXPECT_THROW(Equipments({Slot(-1, nullptr)}, &wearer), BattleError);
    EXPECT_THROW(Equipments({Slot(0, Record(1))}, &wearer), BattleError);  // a plain item

    // A piece that outlives its set no longer calls into it.
    {
        // The piece is kept alive by other while its set is destroyed at the end of the block. The
        // update after it raises a change event, which must not reach the dead set; there is no
        // value to compare, the call only has to return.
        Equipments shortLived({Slot(0, Record(202, 10))}, &wearer);
        other = shortLived.Equips[0];
    }
    other->UpdateData(Record(202, 10, 1));
}

TEST_F(EquipmentSetsTest, ExclusiveGearGrowsInSinglePrecision) {
    wearer.config->role_type = 3;
    wearer.config->equip_one = 9;
    ExclusiveEquip gear(&wearer);
    EXPECT_EQ(gear.Lv, -1);
    gear.UpdateLv(3);
    // The two results are equal by chance of the numbers: the flat row grows by a factor, 3 levels
    // x 500 giving 15 percent, while the share row grows by addition, 2000 + 3 x 100.
    EXPECT_EQ((*gear.Attrs())[3], 1150);  // (1 + 1500 * 0.0001) * 1000
    EXPECT_EQ((*gear.Attrs())[2], 1150);  // (2000 + 300) * 5000 / 10000
    EXPECT_EQ((*gear.Attrs())[4], 0);     // another kind counts 0
    EXPECT_EQ(gear.Skills(), (IntArray{11}));
    EXPECT_EQ(gear.RemoveSkills(), (IntArray{21}));
    EXPECT_THROW(gear.ScaleAttrs(), BattleError);

    // Flat rows lose a unit where single precision rounds below the exact product.
    struct Case {
        int32_t level, growth, value, want;
    };
    // The exact products are 105, 5300 and 1575, and each comes out one lower after truncation.
    // Level 0 multiplies by exactly 1 and loses nothing.
    const Case cases[] = {
        {1, 500, 100, 104}, {2, 300, 5000, 5299}, {1, 500, 1500, 1574}, {0, 500, 1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << ", " << c.growth << ", " << c.value);
        const std::string row = R"({"id":11,"attrss":[[3,1,)" + std::to_string(c.value) +
                                "]],\"attrss_plus\":[" + std::to_string(c.growth) +
                                "],\"skill_one\":[0],\"skill_start\":[[]],\"skill_change\":[[]]}";
        // Row 11 is loaded anew for each case and new gear is built on it, so nothing carries over
        // from the case before.
        TestRows::Load(TestRows::Tables().exclusiveConfigMap, {{11, row}});
        wearer.config->equip_one = 11;
        ExclusiveEquip single(&wearer);
        single.UpdateLv(c.level);
        EXPECT_EQ((*single.Attrs())[3], c.want);
    }
}

TEST_F(EquipmentSetsTest, ExclusiveSkillTiersAndLevelsBelowZero) {
    wearer.config->role_type = 3;
    wearer.config->equip_one = 9;
    ExclusiveEquip gear(&wearer);
    struct Case {
        int32_t level;
        IntArray skills, removed;
    };
    // The thresholds are 1, 5 and 10. Level 7 has passed the second, level 10 just meets the
    // third, and level 0 still gets the first tier although it is below 1. The table ends on the
    // third tier, whose skills the next step expects to find kept.
    const Case cases[] = {{0, {11}, {21}}, {7, {12}, {22}}, {10, {13}, {23}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        gear.UpdateLv(c.level);
        EXPECT_EQ(gear.Skills(), c.skills);
        EXPECT_EQ(gear.RemoveSkills(), c.removed);
    }
    gear.UpdateLv(-1);  // attributes zeroed, skill lists kept
    EXPECT_EQ((*gear.Attrs())[3], 0);
    EXPECT_EQ(gear.Skills(), (IntArray{13}));
    EXPECT_EQ(gear.Lv, -1);

    // This role type has no exclusive config, so updating the level is harmless and leaves
    // everything empty. For type 3 a missing row raises instead, as the last line shows.
    wearer.config->role_type = 1;  // not a hero with exclusive gear
    ExclusiveEquip none(&wearer);
    none.UpdateLv(5);
    EXPECT_EQ(none.Config(), nullptr);
    EXPECT_EQ((*none.Attrs())[3], 0);
    EXPECT_TRUE(none.Skills().empty());

    wearer.config->role_type = 3;
    wearer.config->equip_one = 10;  // attrss_plus shorter than attrss
    EXPECT_THROW(ExclusiveEquip(&wearer).UpdateLv(1), BattleError);
    wearer.config->equip_one = 404;
    EXPECT_THROW(ExclusiveEquip(&wearer).UpdateLv(1), BattleError);
}

TEST_F(EquipmentSetsTest, AttributeArithmetic) {
    // The hook has to be set before the load, since the load is what passes the fight weights on
    // to AttrUtil.
    AttrUtil::BindConfig();
    TestRows::Load(TestRows::Tables().attributeConfigMap,
                   {{2, R"({"id":2,"fight":15000})"}, {3, R"({"id":3,"fight":20000})"}});
    AttrRow attrs{};
    attrs[2] = 1001;
    attrs[3] = -7;
    // The sum is 14875000, and 1487.5 is cut to 1487.
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), (1001 * 15000 - 7 * 20000) / 10000);
    // An explicit table replaces the loaded weights, and Init without arguments reads them back.
    AttrUtil::Init(std::vector<int32_t>(32, 0));
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), 0);
    AttrUtil::Init();  // from the loaded table again
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), 1487);
    EXPECT_EQ(AttrUtil::FormatSkillCombat(&wearer, {1, 2}), 0);

    wearer.base[4] = -3333;
    // The row with id 40 is of kind 3, which is skipped before its id matters; id 32 with kind 1
    // raises below. For attribute 2, 3 x 5000 / 10000 gives 1 and the flat 7 makes it 8.
    const AttrRow scaled = AttrUtil::FormatScaleAttr(
        &wearer, {{2, 2, 3}, {2, 1, 7}, {4, 2, 5000}, {3, 1}, {3, 1, 1, 1}, {40, 3, 1}});
    EXPECT_EQ(scaled[2], 3 * 5000 / 10000 + 7);
    EXPECT_EQ(scaled[4], -1666);  // truncation toward zero
    EXPECT_EQ(scaled[3], 0);      // rows of other lengths are skipped
    EXPECT_THROW(AttrUtil::FormatScaleAttr(&wearer, {{32, 1, 1}}), BattleError);

    EXPECT_EQ(AttrUtil::ToIntArray("1*-2*30"), (IntArray{1, -2, 30}));
    EXPECT_EQ(AttrUtil::ToIntArray("2147483647"), (IntArray{2147483647}));
    // An empty part, a value one past the 32-bit maximum and a letter each raise; no partial list
    // is returned.
    for (const char* bad : {"1**2", "", "2147483648", "1*x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AttrUtil::ToIntArray(bad), BattleError);
    }
    // The hook is static and would otherwise stay active for table loads in later tests.
    AttributeConfigMap::AttrUtilInit = nullptr;
}

// Combat power counts only once the battle is bound: the binding copies tables loaded before it
// and follows every later load of the attribute table.
TEST_F(EquipmentSetsTest, TheBattleBindingFeedsCombatPowerFromTheAttributeTable) {
    // Hook and weights may be left from an earlier test, so both are cleared to start unbound.
    AttributeConfigMap::AttrUtilInit = nullptr;
    AttrUtil::attrCombat = {};
    // Bind replaces the global controllers, so the current ones are kept to be put back at the
    // end.
    const std::shared_ptr<const IControllerFactory> bound = GameCtrl::BoundControllers();
    AttrRow attrs{};
    attrs[2] = 1000;
    TestRows::Load(TestRows::Tables().attributeConfigMap, {{2, R"({"id":2,"fight":15000})"}});
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), 0);  // not bound: the load reaches nothing
    BattleBinding::Bind();
    // Binding picks up the row loaded before it: 1000 x 15000 / 10000 = 1500.
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), 1500);
    EXPECT_NE(GameCtrl::BoundControllers(), nullptr);
    // This load runs through the hook that Bind installed, so the doubled weight counts without a
    // second Bind.
    TestRows::Load(TestRows::Tables().attributeConfigMap, {{2, R"({"id":2,"fight":30000})"}});
    EXPECT_EQ(AttrUtil::FormatAttrCombat(attrs), 3000);
    AttributeConfigMap::AttrUtilInit = nullptr;
    AttrUtil::attrCombat = {};
    GameCtrl::BindControllers(bound);
}

}  // namespace
}  // namespace Corvane

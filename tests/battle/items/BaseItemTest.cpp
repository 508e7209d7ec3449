#include <gtest/gtest.h>

#include "battle/BattleError.h"
#include "battle/RoleBaseData.h"
#include "battle/items/BagManager.h"
#include "battle/items/EquipItem.h"
#include "battle/items/EquipRuneItem.h"
#include "battle/items/ItemFixture.h"

namespace Corvane {
namespace {

using Doubles::ItemEvents;
using Doubles::ItemTest;
using Lines = std::vector<std::string>;

TEST_F(ItemTest, TheGoodsTypePicksTheKind) {
    auto plain = BaseItem::CreateItemByData(Record(1, 11));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Sid, 11);
    EXPECT_EQ(plain->Cid(), 1);
    EXPECT_EQ(plain->Quality(), 4);
    EXPECT_EQ(plain->Name(), "potion");
    EXPECT_EQ(plain->Attrs(), nullptr);  // a plain item has no attribute array
    EXPECT_NE(std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(201))), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EquipRuneItem>(BaseItem::CreateItemByData(Record(501))), nullptr);
    EXPECT_EQ(BaseItem::CreateItemByData(Record(999)), nullptr);  // no goods row
}

TEST_F(ItemTest, PieceAttributesGrowWithStarsAndFaction) {
    auto piece = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(201, 5, 3, 2)));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Quality(), 1);  // the record's grade, not the goods row's
    EXPECT_EQ((*piece->Attrs())[3], 1000 + 300);
    EXPECT_EQ(piece->ScaleAttrs(), (IntArray2{{2, 2, 500 + 150}}));
    EXPECT_EQ(piece->Skills(), (IntArray{104, 105}));
    for (int pass = 0; pass < 2; ++pass) {  // repeated refreshes give the same numbers
        piece->ActiveCampAttr(2);
        EXPECT_TRUE(piece->ActiveCamp);
        EXPECT_EQ((*piece->Attrs())[3], 1500);
        EXPECT_EQ(piece->ScaleAttrs(), (IntArray2{{2, 2, 750}}));
    }
    piece->ActiveCampAttr(4);
    EXPECT_EQ((*piece->Attrs())[3], 1300);
    EXPECT_EQ(piece->ScaleAttrs(), (IntArray2{{2, 2, 650}}));
    EXPECT_EQ((*piece->Attrs())[4], 0);  // kind 3 is skipped

    auto bright = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(201, 6, 5)));
    EXPECT_TRUE(bright->Skills().empty());         // past the skill list
    EXPECT_EQ((*bright->Attrs())[3], 1000 + 500);  // still a tenth per star

    auto twice = BaseItem::CreateItemByData(Record(202));
    EXPECT_EQ((*twice->Attrs())[3], 250);  // a later flat row for the same id replaces the earlier
}

// The widths of the growth products are part of the result: the star product wraps in 32 bits,
// the faction product is taken in 64.
TEST_F(ItemTest, StarProductWrapsIn32BitsFactionProductIsTakenIn64) {
    TestRows::Load(TestRows::Tables().equipConfigMap,
                   {{204, R"({"id":204,"attribute":[[3,1,100000]],"camp_other_value":50000})"}});
    struct Case {
        int32_t stars;
        int32_t camp;  // the piece's faction; the wearer's is 2
        int32_t want;
    };
    const Case cases[] = {
        {30000, 0, 100000 + (-1294967296) / 10},  // 100000 x 30000 wraps to -1294967296
        {0, 2, 100000 + 500000},                  // 100000 x 50000 = 5e9, kept whole
        {3, 2, 100000 + 30000 + 500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, faction " << c.camp);
        auto piece = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(204, 1, c.stars, c.camp)));
        ASSERT_NE(piece, nullptr);
        piece->ActiveCampAttr(2);
        EXPECT_EQ((*piece->Attrs())[3], c.want);
    }
}

TEST_F(ItemTest, UpdateDataRecomputesAndTellsItsListeners) {
    auto piece = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(Record(201, 5, 0)));
    ItemEvents events;
    events.Listen(*piece);
    piece->UpdateData(Record(201, 5, 1));
    EXPECT_EQ((*piece->Attrs())[3], 1100);
    EXPECT_EQ(events.seen, (Lines{"CHANGE 5"}));
    piece->ActiveCampAttr(0);  // raises nothing
    EXPECT_EQ(events.seen.size(), 1u);
    piece->Remove();
    piece->UpdateData(Record(201, 5, 2));
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(ItemTest, RuneRowsAddUpPerAttribute) {
    auto rune = std::dynamic_pointer_cast<EquipRuneItem>(
        BaseItem::CreateItemByData(Rune(9, 501, 4, {{3, 1, 100}, {3, 1, 50}, {2, 2, 300}, {5, 7, 1}})));
    ASSERT_NE(rune, nullptr);
    EXPECT_EQ(rune->lv, 4);
    EXPECT_EQ((*rune->Attrs())[3], 150);
    EXPECT_EQ(rune->ScaleAttrs(), (IntArray2{{2, 2, 300}}));
    EXPECT_TRUE(rune->Skills().empty());
    EXPECT_EQ(rune->Param1(), 7);
}

TEST_F(ItemTest, ConfigFaultsRaise) {
    EXPECT_THROW(BaseItem::CreateItemByData(Record(203)), BattleError);  // attribute id 40
    EXPECT_THROW(BaseItem::CreateItemByData(Record(204)), BattleError);  // no equipment row
    EXPECT_THROW(BaseItem::CreateItemByData(Rune(1, 501, 1, {{32, 1, 1}})), BattleError);
    EXPECT_THROW(BaseItem::CreateItemByData(Record(201, 1, -1)), BattleError);  // stars below 0
    try {
        BaseItem::CreateItemByData(Record(203));
    } catch (const BattleError& e) {
        EXPECT_STREQ(e.what(), "equipment 203: attribute id 40 outside 0..31");
    }
}

TEST_F(ItemTest, CountChangesRaiseTheirEvents) {
    auto item = BaseItem::CreateItemByData(Record(1));
    ItemEvents events;
    events.Listen(*item);
    item->Count(5);
    EXPECT_FALSE(item->IsFull());
    item->Count(10);
    EXPECT_TRUE(item->IsFull());
    item->Count(0);
    EXPECT_EQ(events.seen, (Lines{"UPDATE 5", "UPDATE 10", "REMOVE 0"}));
}

class RecordingRoster : public IHeroRoster {
public:
    std::vector<std::shared_ptr<RoleBaseData>> heroes;
    void AddHero(const std::shared_ptr<RoleBaseData>& role) override { heroes.push_back(role); }
};

TEST_F(ItemTest, BagKeepsItemsBySerialId) {
    RecordingRoster roster;
    BagManager bag(&roster);
    auto stack = Record(1, 100);
    stack->addSum = 2;
    auto ignored = Record(1, 101);
    ignored->getType = -1;
    auto hero = Record(0, 102);
    hero->getType = 3;
    hero->role = std::make_shared<RoleBaseData>();
    bag.Init({stack, ignored, hero, Record(201, 200), Record(999, 300)});
    EXPECT_EQ(roster.heroes, (std::vector<std::shared_ptr<RoleBaseData>>{hero->role}));
    ASSERT_EQ(bag.ItemList().size(), 3u);
    EXPECT_EQ(bag.ItemList()[2], nullptr);  // a record without goods row stores an empty entry
    EXPECT_EQ(bag.GetItem(101), nullptr);

    auto potion = bag.GetItem(100);
    ItemEvents events;
    events.Listen(*potion);
    auto more = Record(1, 100);
    more->addSum = 3;
    bag.AddItem(more);
    EXPECT_EQ(potion->Count(), 5);
    // Adding keeps the entry even when the count falls to 0 or below; removing drops it.
    auto less = Record(1, 100);
    less->addSum = -5;
    bag.AddItem(less);
    EXPECT_EQ(bag.GetItem(100), potion);
    bag.AddItem(less);
    EXPECT_EQ(potion->Count(), -5);
    EXPECT_EQ(bag.GetItem(100), potion);
    auto back = Record(1, 100);
    back->addSum = 10;
    bag.AddItem(back);
    EXPECT_EQ(potion->Count(), 5);
    bag.RemoveItem(100, 4);
    EXPECT_EQ(bag.GetItem(100), potion);
    bag.RemoveItem(100, 3);  // 1 - 3: removed and dropped
    EXPECT_EQ(events.seen, (Lines{"UPDATE 5", "REMOVE 0", "REMOVE -5", "UPDATE 5", "UPDATE 1", "REMOVE -2"}));
    EXPECT_EQ(bag.GetItem(100), nullptr);
    bag.RemoveItem(100, 1);  // absent: nothing

    auto piece = bag.GetItem(200);
    ItemEvents pieceEvents;
    pieceEvents.Listen(*piece);
    bag.RemoveItem(200, 1);  // a piece loses its handlers and its entry, whatever the count
    EXPECT_EQ(bag.GetItem(200), nullptr);
    piece->Count(3);
    EXPECT_TRUE(pieceEvents.seen.empty());

    bag.AddEquip(piece);
    EXPECT_THROW(bag.AddEquip(piece), BattleError);  // the sid is stored already
    EXPECT_EQ(bag.Equiped(200), piece);
    EXPECT_EQ(bag.Equiped(200), nullptr);
    bag.AddEquip(piece);
    bag.RemoveEquip(200);
    EXPECT_EQ(bag.GetItem(200), nullptr);
    EXPECT_THROW(bag.AddItem(Record(999, 300)), BattleError);  // the empty entry cannot count
}

}  // namespace
}  // namespace Corvane

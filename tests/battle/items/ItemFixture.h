/*
 * Lets item tests run against known data: a wearer that answers from plain fields, a log of the
 * events an item raises, and a fixture that loads the shared config tables before each test and
 * disposes them afterwards. The fixture's helpers build records that point at those rows by config
 * id. The event log sees nothing until it has been attached to an item.
 */
#pragma once
// Config rows and a wearer for the item and equipment tests.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/items/BaseItem.h"
#include "battle/items/IEquipWearer.h"
#include "battle/skills/ConfigRows.h"

namespace Corvane::Doubles {

// A role as the equipment sets see it.
class TestWearer : public IEquipWearer {
public:
    // Indexed by the numeric attribute id with no bounds check, so only ids 0 to 31 may be asked
    // for.
    std::array<int32_t, 32> base{};
    int32_t camp = 1;
    std::shared_ptr<HeroConfig> config = std::make_shared<HeroConfig>();

    int32_t GetBaseAttr(RoleAttrType id) const override { return base[std::size_t(id)]; }
    int32_t Camp() const override { return camp; }
    std::shared_ptr<const HeroConfig> Config() const override { return config; }
};

// Records the count and change events an item raises.
struct ItemEvents {
    std::vector<std::string> seen;
    void Update(const BaseItem& item) { seen.push_back("UPDATE " + std::to_string(item.Count())); }
    void Remove(const BaseItem& item) { seen.push_back("REMOVE " + std::to_string(item.Count())); }
    void Change(const BaseItem& item) { seen.push_back("CHANGE " + std::to_string(item.Sid)); }
    // The delegates are bound to this object's address, so it must stay in place for as long as
    // the item can raise events.
    void Listen(BaseItem& item) {
        using D = Delegate<const BaseItem&>;
        item.AddEventListener(B_EventType::ITEM_UPDATE, D::Bind<&ItemEvents::Update>(this));
        item.AddEventListener(B_EventType::ITEM_REMOVE, D::Bind<&ItemEvents::Remove>(this));
        item.AddEventListener(B_EventType::ATTR_ONCHANGE, D::Bind<&ItemEvents::Change>(this));
    }
};

// Goods: 1 a plain item (pile 10), 2xx equipment pieces, 5xx runes (data_one = rune set).
class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& t = TestRows::Tables();
        TestRows::Load(t.itemConfigMap, {{1, R"({"id":1,"type":1,"pile":10,"quality":4,"name":"potion"})"},
                                         {201, R"({"id":201,"type":2,"quality":2})"},
                                         {202, R"({"id":202,"type":2})"},
                                         {203, R"({"id":203,"type":2})"},
                                         {204, R"({"id":204,"type":2})"},
                                         {501, R"({"id":501,"type":5,"data_one":7})"},
                                         {502, R"({"id":502,"type":5,"data_one":8})"}});
        // The rows differ in shape on purpose: 201 has several attributes, a camp value and
        // skills, 202 lists attribute 3 twice, 203 has a single entry, and 204 has an item row but
        // no equipment row.
        TestRows::Load(
            t.equipConfigMap,
            {{201,
              R"({"id":201,"attribute":[[3,1,1000],[2,2,500],[4,3,9]],"camp_other_value":2000,"skill_list":[[101],[102],[103],[104,105]]})"},
             {202, R"({"id":202,"attribute":[[3,1,100],[3,1,250]]})"},
             {203, R"({"id":203,"attribute":[[40,1,5]]})"}});
    }
    // The tables are shared between tests, so a table loaded in SetUp must be listed here too, or
    // its rows carry over.
    void TearDown() override {
        for (auto& table :
             std::vector<BaseConfig*>{&TestRows::Tables().itemConfigMap, &TestRows::Tables().equipConfigMap})
            table->Dispose();
    }

    // The config id goes into goodsUnid and the record's own id into goodsId.
    static std::shared_ptr<ItemData> Record(int32_t goods, int64_t sid = 1, int32_t stars = 0,
                                            int32_t camp = 0) {
        auto record = std::make_shared<ItemData>();
        record->goodsUnid = goods;
        record->goodsId = sid;
        record->starClassInt = stars;
        record->otherUnionId = camp;
        return record;
    }
    // Takes sid before goods, the reverse of Record, and reads three numbers from each attrs
    // entry.
    static std::shared_ptr<ItemData> Rune(int64_t sid, int32_t goods, int32_t lv, IntArray2 attrs) {
        auto record = Record(goods, sid);
        record->lv = lv;
        for (const auto& a : attrs) record->AddAttr(a[0], a[1], a[2]);
        return record;
    }
};

}  // namespace Corvane::Doubles

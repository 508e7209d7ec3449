/*
 * Turns a script record into the item object its goods row calls for. The constructor fills only
 * the common fields; Create then runs the kind's UpdateData, which is virtual and so needs the
 * finished object.
 */
#include "battle/items/BaseItem.h"

#include "battle/BattleError.h"
#include "battle/items/EquipItem.h"
#include "battle/items/EquipRuneItem.h"
#include "battle/skills/ConfigTables.h"

namespace Corvane {

// The range is tested while the id is still signed; cast first, -1 would turn into a huge index.
std::size_t AttrIndex(int32_t id, const std::string& where) {
    if (id < 0 || id >= ConstDefine::AttrCount) {
        throw BattleError(where + ": attribute id " + std::to_string(id) + " outside 0.." +
                          std::to_string(ConstDefine::AttrCount - 1));
    }
    return std::size_t(id);
}

std::shared_ptr<BaseItem> BaseItem::CreateItemByData(const std::shared_ptr<ItemData>& record) {
    if (!record) return nullptr;
    auto row = ConfigTables().itemConfigMap.GetConfig(record->goodsUnid);
    if (!row) return nullptr;
    switch (row->type) {
        case 5:
            return Create<EquipRuneItem>(std::move(row), record);
        case 2:
            return Create<EquipItem>(std::move(row), record);
        default:
            return Create<BaseItem>(std::move(row), record);
    }
}

BaseItem::BaseItem(Token, std::shared_ptr<const ItemConfig> row, const std::shared_ptr<ItemData>& record)
    : config(std::move(row)) {
    // Tests config and not row, since row is empty once moved into the member.
    if (!config || !record) throw BattleError("item built without its goods row or record");
    Sid = record->goodsId;
    count = record->addSum;
}

void BaseItem::Count(int64_t value) {
    count = value;
    RaiseCountEvent();
}

void BaseItem::RaiseCountEvent() {
    // The new count is already in place when handlers run: 0 goes out as ITEM_REMOVE, 1 as
    // ITEM_UPDATE.
    DispatchEvent(count <= 0 ? B_EventType::ITEM_REMOVE : B_EventType::ITEM_UPDATE, *this);
}

}  // namespace Corvane

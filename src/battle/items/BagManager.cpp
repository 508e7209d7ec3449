/*
 * Keeps item objects under their serial ids. Records enter through AddItem, which routes a hero to
 * the roster, changes the count of a known id or builds a new item, and RemoveItem takes counts
 * back out. The items raise their own count events while a store operation is still running, so
 * both methods hold the item by a pointer of their own across the event.
 */
#include "battle/items/BagManager.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

// A stored entry that is empty (its record had no goods row) cannot change its count.
BaseItem& Stored(std::shared_ptr<BaseItem>* entry, int64_t sid) {
    if (!*entry) throw BattleError("bag: item " + std::to_string(sid) + " has no goods row");
    return **entry;
}

}  // namespace

void BagManager::Init(const std::vector<std::shared_ptr<ItemData>>& records) {
    for (const auto& record : records) AddItem(record);
}

void BagManager::AddItem(const std::shared_ptr<ItemData>& record) {
    if (!record || record->getType == -1) return;
    // A hero record ends here and never becomes a stored item.
    if (record->getType == 3) {
        if (!record->role) throw BattleError("bag: a hero record without its role data");
        if (roster_) {
            roster_->AddHero(record->role);
        } else {
            BattleLog::Error("bag: no roster for the hero record " + std::to_string(record->goodsId));
        }
        return;
    }
    if (auto* entry = itemMap.Find(record->goodsId)) {
        auto keep = *entry;  // a handler of the count event may change the store
        BaseItem& item = Stored(&keep, record->goodsId);
        item.count = Wrap::Add64(item.count, record->addSum);
        item.RaiseCountEvent();
        return;
    }
    // A null result is stored as well, so the id counts as known from then on and a later record
    // for it raises through Stored.
    itemMap.Add(record->goodsId, BaseItem::CreateItemByData(record));
}

void BagManager::AddEquip(const std::shared_ptr<BaseItem>& piece) {
    if (!piece) throw BattleError("bag: AddEquip without a piece");
    itemMap.Add(piece->Sid, piece);
}

std::shared_ptr<BaseItem> BagManager::Equiped(int64_t sid) {
    auto* entry = itemMap.Find(sid);
    if (!entry) return nullptr;
    // Copied before the removal, because entry points into the store.
    auto item = *entry;
    itemMap.Remove(sid);
    return item;
}

std::shared_ptr<BaseItem> BagManager::GetItem(int64_t sid) const {
    const auto* entry = itemMap.Find(sid);
    return entry ? *entry : nullptr;
}

void BagManager::RemoveItem(int64_t sid, int64_t n) {
    auto* entry = itemMap.Find(sid);
    if (!entry) return;
    auto keep = *entry;  // a handler of the count event may change the store
    BaseItem& item = Stored(&keep, sid);
    // A piece leaves whole, whatever n is, and raises no count event.
    if (item.Type() == 2) {
        item.Remove();
        itemMap.Remove(sid);
        return;
    }
    item.count = Wrap::Sub64(item.count, n);
    // Raised before the entry goes. With a count of 3 and n of 5 the count becomes -2, ITEM_REMOVE
    // goes out, and then the entry is dropped.
    item.RaiseCountEvent();
    if (item.count <= 0) itemMap.Remove(sid);
}

std::vector<std::shared_ptr<BaseItem>> BagManager::ItemList() const {
    std::vector<std::shared_ptr<BaseItem>> list;
    for (const auto& entry : itemMap) list.push_back(entry.value);
    return list;
}

}  // namespace Corvane

#pragma once
// The item store by serial id, with the same item objects the roles wear. A plain object the
// start-up wiring creates (the battle links no engine code); nothing calls it yet.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle/items/BaseItem.h"

namespace Corvane {

class RoleBaseData;

// Where a record that brings a hero goes: the roster builds the attacking hero from the data,
// adds it and sorts its lists.
class IHeroRoster {
public:
    virtual ~IHeroRoster() = default;
    virtual void AddHero(const std::shared_ptr<RoleBaseData>& role) = 0;
};

class BagManager {
public:
    explicit BagManager(IHeroRoster* roster = nullptr) : roster_(roster) {}

    void Initialise() {}
    void Init(const std::vector<std::shared_ptr<ItemData>>& records);
    // getType -1 is ignored, 3 hands its hero to the roster; otherwise a known sid changes its
    // count (raising ITEM_REMOVE or ITEM_UPDATE) and a new one stores its item (null without a
    // goods row).
    void AddItem(const std::shared_ptr<ItemData>& record);
    // Stores a piece under its sid; a sid already stored raises a BattleError.
    void AddEquip(const std::shared_ptr<BaseItem>& piece);
    void RemoveEquip(int64_t sid) { itemMap.Remove(sid); }
    // The stored item, dropped from the store; null when absent.
    std::shared_ptr<BaseItem> Equiped(int64_t sid);
    std::shared_ptr<BaseItem> GetItem(int64_t sid) const;
    // A piece loses its handlers and its entry; another item loses n, dropped at 0 or less.
    void RemoveItem(int64_t sid, int64_t n);
    // The stored items in store order.
    std::vector<std::shared_ptr<BaseItem>> ItemList() const;

private:
    OrderedMap<int64_t, std::shared_ptr<BaseItem>> itemMap;
    IHeroRoster* roster_;  // not owned
};

}  // namespace Corvane

#pragma once
// An item object built from a script record and its goods row: a plain item, an equipment piece
// (EquipItem) or a rune (EquipRuneItem). Items raise their own events: ITEM_NEW when built,
// ITEM_UPDATE / ITEM_REMOVE when their count changes, ATTR_ONCHANGE when a piece recomputes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/items/IAttribute.h"
#include "battle/items/ItemData.h"
#include "framework/config/ItemConfigMap.h"
#include "framework/core/EventBehaviour.h"

namespace Corvane {

class BaseItem : public EventBehaviour<BaseItem>, public IAttribute {
public:
    // The item object for a record: goods type 5 a rune, type 2 an equipment piece, any other a
    // plain item; null when the goods table has no row for the record's goodsUnid.
    static std::shared_ptr<BaseItem> CreateItemByData(const std::shared_ptr<ItemData>& record);
    // Builds an item of kind T from its row and record: the fields, the kind's UpdateData, then
    // ITEM_NEW.
    template <class T>
    static std::shared_ptr<T> Create(std::shared_ptr<const ItemConfig> row,
                                     std::shared_ptr<ItemData> record) {
        auto item = std::make_shared<T>(Token{}, std::move(row), record);
        item->UpdateData(record);
        item->DispatchEvent(B_EventType::ITEM_NEW, *item);
        return item;
    }

    struct Token {};
    BaseItem(Token, std::shared_ptr<const ItemConfig> row, const std::shared_ptr<ItemData>& record);

    int64_t Sid = 0;
    int32_t Cid() const { return config->id; }
    int64_t Count() const { return count; }
    // Sets the count and raises ITEM_REMOVE (0 or less) or ITEM_UPDATE.
    void Count(int64_t value);
    const std::string& Icon() const { return config->icon; }
    int32_t MaxCount() const { return config->pile; }
    int32_t Price() const { return config->price; }
    const std::string& Name() const { return config->name; }
    int32_t Type() const { return config->type; }
    int32_t Level() const { return config->level; }
    const std::string& Desc() const { return config->des; }
    int32_t DemandLevel() const { return config->demandLevel; }
    int32_t Param1() const { return config->data_one; }
    int32_t Param2() const { return config->data_two; }
    bool IsFull() const { return count >= config->pile; }
    virtual int32_t Quality() const { return config->quality; }
    virtual void UpdateData(const std::shared_ptr<ItemData>& record) { data = record; }
    // Drops every handler registered on the item.
    void Remove() { OnDestroy(); }

    const IntArray2& ScaleAttrs() const override { return scaleAttrs; }
    const AttrRow* Attrs() const override { return attrs ? &*attrs : nullptr; }
    const IntArray& Skills() const override { return skills; }

protected:
    // Raises ITEM_REMOVE when the count is 0 or less, ITEM_UPDATE otherwise.
    void RaiseCountEvent();
    friend class BagManager;

    int64_t count = 0;
    std::shared_ptr<const ItemConfig> config;
    std::shared_ptr<ItemData> data;
    IntArray2 scaleAttrs;
    std::optional<AttrRow> attrs;  // none for a plain item
    IntArray skills;
};

// The attribute index of a row, checked: an id outside 0..31 raises a BattleError naming where.
std::size_t AttrIndex(int32_t id, const std::string& where);

}  // namespace Corvane

/*
 * Wears equipment pieces in slots and keeps their summed attributes and skills current. A piece is
 * first matched to the role's faction, then listened to, then stored, and the totals are rebuilt
 * afterwards. Later ATTR_ONCHANGE events from a worn piece lead back to RefreshAttr through
 * OnAttrChange. A piece that leaves its slot, or outlives the set, must lose the handler, which
 * points at this object.
 */
#include "battle/items/Equipments.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/items/AttrUtil.h"
#include "battle/items/IEquipWearer.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

// Asked only when a piece is put on, so a set with no pieces can be built without a role.
int32_t Faction(const IEquipWearer* role) {
    if (!role) throw BattleError("equipment without its role");
    return role->Camp();
}

}  // namespace

Equipments::Equipments(const std::vector<WearInfo>& slots, const IEquipWearer* role) : role(role) {
    for (const WearInfo& slot : slots) {
        if (slot.posInt > 6) continue;
        if (slot.posInt < 0) throw BattleError("equipment slot " + std::to_string(slot.posInt) + " below 0");
        const std::size_t pos = std::size_t(slot.posInt);
        // Recorded before the item is looked at: a slot may be open and empty.
        Sorts[pos] = slot.isOpen;
        // A slot listed twice lets go of its first piece (the set follows only what it wears).
        if (Equips[pos]) Equips[pos]->RemoveEventListener(B_EventType::ATTR_ONCHANGE, Handler());
        if (!slot.item) {
            Equips[pos] = nullptr;
            continue;
        }
        auto piece = std::dynamic_pointer_cast<EquipItem>(BaseItem::CreateItemByData(slot.item));
        // Covers a missing goods row too, since the cast of a null item is null.
        if (!piece) {
            throw BattleError("equipment slot " + std::to_string(slot.posInt) + ": item " +
                              std::to_string(slot.item->goodsUnid) + " is not an equipment piece");
        }
        piece->ActiveCampAttr(Faction(role));
        piece->AddEventListener(B_EventType::ATTR_ONCHANGE, Handler());
        Equips[pos] = std::move(piece);
    }
    // ActiveCampAttr raises no event, so the totals are computed here, once for all slots.
    RefreshAttr();
}

Equipments::~Equipments() {
    // The pieces may outlive the set: they must not call back into it.
    for (auto& piece : Equips)
        if (piece) piece->RemoveEventListener(B_EventType::ATTR_ONCHANGE, Handler());
}

void Equipments::RefreshAttr() {
    // Totals are rebuilt from zero, not adjusted by a difference, so the old values of a changed
    // or removed piece need not be known.
    attrs.fill(0);
    skills.clear();
    for (const auto& piece : Equips) {
        if (!piece) continue;
        const AttrRow scaled = AttrUtil::FormatScaleAttr(role, piece->ScaleAttrs());
        const AttrRow& own = *piece->Attrs();
        for (std::size_t id = 0; id < attrs.size(); ++id)
            attrs[id] = Wrap::Add(attrs[id], Wrap::Add(own[id], scaled[id]));
        skills.insert(skills.end(), piece->Skills().begin(), piece->Skills().end());
    }
}

void Equipments::OnAttrChange(const BaseItem&) { RefreshAttr(); }

std::size_t Equipments::Slot(int32_t slot) const {
    if (slot < 0 || slot >= SlotCount)
        throw BattleError("equipment slot " + std::to_string(slot) + " outside 0..6");
    return std::size_t(slot);
}

void Equipments::OpenSort(int32_t slot) { Sorts[Slot(slot)] = true; }

void Equipments::Replace(int32_t slot, std::shared_ptr<EquipItem> piece) {
    const std::size_t pos = Slot(slot);
    // Also covers emptying a slot that is already empty.
    if (Equips[pos] == piece) return;
    if (Equips[pos]) Equips[pos]->RemoveEventListener(B_EventType::ATTR_ONCHANGE, Handler());
    if (piece) {
        piece->ActiveCampAttr(Faction(role));
        piece->AddEventListener(B_EventType::ATTR_ONCHANGE, Handler());
    }
    Equips[pos] = std::move(piece);
    RefreshAttr();
}

}  // namespace Corvane

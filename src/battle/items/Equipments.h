#pragma once
// A role's seven equipment slots: each piece adds its attributes (its share rows evaluated
// against the role's base attributes) and its skills. The set follows each piece's ATTR_ONCHANGE.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/WearInfo.h"
#include "battle/items/EquipItem.h"
#include "battle/items/IAttribute.h"

namespace Corvane {

class IEquipWearer;

class Equipments : public DataBase, public IAttribute {
public:
    static constexpr int32_t SlotCount = 7;

    // Fills the slots of the records whose posInt is at most 6 and computes. A posInt below 0,
    // or a slot item that is not an equipment piece, raises a BattleError. role is not owned and
    // must outlive the set.
    Equipments(const std::vector<WearInfo>& slots, const IEquipWearer* role);
    ~Equipments() override;
    Equipments(const Equipments&) = delete;
    Equipments& operator=(const Equipments&) = delete;

    std::array<bool, SlotCount> Sorts{};  // slot open
    std::array<std::shared_ptr<EquipItem>, SlotCount> Equips{};

    void RefreshAttr();
    void OnAttrChange(const BaseItem& piece);
    void OpenSort(int32_t slot);
    // Swaps a slot's piece (null empties it); the same piece again changes nothing.
    void Replace(int32_t slot, std::shared_ptr<EquipItem> piece);

    const IntArray2& ScaleAttrs() const override { return scaleAttrs; }
    const AttrRow* Attrs() const override { return &attrs; }
    const IntArray& Skills() const override { return skills; }

private:
    Delegate<const BaseItem&> Handler() {
        return Delegate<const BaseItem&>::Bind<&Equipments::OnAttrChange>(this);
    }
    std::size_t Slot(int32_t slot) const;

    IntArray2 scaleAttrs;  // stays empty
    AttrRow attrs{};
    IntArray skills;
    const IEquipWearer* role;
};

}  // namespace Corvane

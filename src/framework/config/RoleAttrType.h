#pragma once
// The attribute types of a battle role. Every attribute row is one signed 32-bit integer per
// member, indexed by its value; ratios are per 10000 unless noted.
#include <cstdint>

namespace Corvane {

enum class RoleAttrType : int32_t {
    Lv = 0,         // level
    CurrentHP = 1,  // kept within 0..MaxHP; survives refreshes
    MaxHP = 2,
    PAtk = 3,          // physical attack
    MAtk = 4,          // magic attack
    PDef = 5,          // physical defence
    MDef = 6,          // magic defence
    Hti = 7,           // hit, set against the target's Miss
    Miss = 8,          // dodge
    Quickness = 9,     // action speed in thousandths: speed factor 1 + value / 1000
    Cri = 10,          // critical chance
    CriDam = 11,       // critical damage bonus
    DamReduce = 12,    // damage reduction
    CurrentRage = 13,  // kept within 0..MaxRage; survives refreshes
    AtkRetRage = 14,   // bonus on rage gained by the role's own casts
    HtiRetRage = 15,   // bonus on rage gained when hit
    RegenHP = 16,      // hit points regained per whole second of the role's time
    MaxRage = 17,
    BeHealEnh = 18,      // bonus on healing received
    BeAtkEnh = 19,       // bonus on damage received
    CurrentShield = 20,  // never below 0; survives refreshes
    MaxShield = 21,      // survives refreshes
    MoveSpeed = 22,      // ten-thousandths of a world unit per second
    BloodSucking = 23,   // life steal
    SkillBuff = 24,      // bonus on skill damage
    Thorns = 25,         // damage returned to attackers
    ShieldEnh = 26,      // bonus on shields
    CtrlTimeEnh = 27,    // bonus on the duration of control effects
    HealEnh = 28,        // bonus on healing done
    AtkEnh = 29,         // bonus on damage done
    DefReduce = 30,      // defence reduction
    Palsy = 31,          // read by passive conditions
};

// Number of members of RoleAttrType; the last member closes the list.
inline constexpr int32_t kRoleAttrTypeCount = int32_t(RoleAttrType::Palsy) + 1;

}  // namespace Corvane

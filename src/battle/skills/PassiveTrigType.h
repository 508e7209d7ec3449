#pragma once
// The trigger points of passive skills; a passive group's SubType is its trigger.
#include <cstdint>

namespace Corvane {

enum class PassiveTrigType : int32_t {
    BeginBattle = 1,         // every role, once both sides reached their places
    PeriodTime = 2,          // once per second of the role's own time
    OnAttack = 3,            // the attacker, at the start of a damage effect
    BeenAttack = 4,          // its target, right after
    OnHeal = 5,              // the healer
    DoHeal = 6,              // the healed role
    BuffChanged = 7,         // the carrier, when an effect starts
    KillTarget = 8,          // the killer
    OnDeath = 9,             // the victim
    OneDeath = 10,           // every role, when any role dies
    OnKill = 11,             // the attacker, when its hit takes the target to 0 HP
    DoKill = 12,             // that target
    OneKill = 13,            // every role, on that moment
    DirectlyEffective = 14,  // the role, when its passives are (re)built
    BuffRemove = 15,         // the carrier, when an effect ends
    DoDamage = 16,           // the attacker, after the critical decision
    TakeDamage = 17,         // its target
    DoHurt = 18,             // the active side of a record that deals damage
    OnHurt = 19,             // the passive side
    OneHurt = 20,            // every role, on that moment
    DoMiss = 21,             // the attacker of a missed record
    OnMiss = 22,             // its target
    OnUseSkill = 23,         // the role, when it starts a skill group
    ReadyBattle = 24,        // the role, when it reaches its battle place
};

}  // namespace Corvane

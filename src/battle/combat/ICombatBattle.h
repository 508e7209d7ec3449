#pragma once
// What the combat code needs from the rules of its battle: the seeded generator, the damage
// tally, the scene shake and the values the damage formula reads.
#include <cstdint>
#include <memory>

#include "battle/BattleType.h"

namespace Corvane {

class HitRecord;

class ICombatBattle {
public:
    virtual ~ICombatBattle() = default;
    // One draw of the battle's generator, 0..9999. Every draw of a battle goes through here, in
    // call order.
    virtual int32_t Random() = 0;
    // The battle's damage tally of one applied effect.
    virtual void OnBattle(const std::shared_ptr<HitRecord>& data) = 0;
    virtual void ShakeScene() = 0;
    virtual BattleType Type() const = 0;
    virtual int32_t ChapterStay() const = 0;
};

}  // namespace Corvane

#pragma once
// What the combat code needs from the rules of its battle: the seeded generator, the damage
// tally, the scene shake and the values the damage formula reads.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/BattleError.h"
#include "battle/BattleType.h"

namespace Corvane {

class BattleEffectInfo;

class ICombatBattle {
public:
    virtual ~ICombatBattle() = default;
    // One draw of the battle's generator, 0..9999. Every draw of a battle goes through here, in
    // call order.
    virtual int32_t Random() = 0;
    // The same draw, naming the step that takes it (for the battle's draw trace).
    virtual int32_t Draw(const char* step) {
        (void)step;
        return Random();
    }
    // The battle's damage tally of one applied effect.
    virtual void OnBattle(const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void ShakeScene() = 0;
    virtual BattleType Type() const = 0;
    virtual int32_t ChapterStay() const = 0;
    // The battle is shown (views follow its events).
    virtual bool IsPlay() const = 0;
    // Big-skill requests from outside are refused (a replay plays its recorded casts).
    virtual bool PlayOnly() const = 0;
    // Defenders' big skills are announced and shown too.
    virtual bool DefSkillCast() const = 0;
};

// One draw for a step of role's battle. A role that draws outside a battle is a broken
// invariant: raised, never made up with a number of its own.
inline int32_t BattleRandom(ICombatBattle* battle, const char* where) {
    if (!battle) throw BattleError(std::string(where) + ": random draw outside a battle");
    return battle->Draw(where);
}

}  // namespace Corvane

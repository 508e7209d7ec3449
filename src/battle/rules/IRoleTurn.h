#pragma once
// The steps of a role's combat turn that the registry and the battle rules call: big-skill
// notices, the automatic big-skill check and cast, passive triggers carrying a hit record. The
// defaults run the combat turn and the passives for roles that take part in them; for other roles
// they do nothing (a passive trigger runs through the role's own trigger, without the record).
// Bound once at start-up (or by a test), read by every battle.
#include <any>
#include <cstdint>
#include <memory>

namespace Corvane {

class HeroPlayer;

class IRoleTurn {
public:
    virtual ~IRoleTurn() = default;

    // Another role's big skill starts or ends (id: the caster's id).
    virtual void OneUseBigskill(HeroPlayer& role, int64_t id) const;
    virtual void OneUsedBigskill(HeroPlayer& role, int64_t id) const;
    // Whether the role may cast its big skill now (it may attack, rage full, has a big skill).
    virtual bool CheckBigSkill(HeroPlayer& role) const;
    // Asks the role to cast its big skill; manual: a player's (or a recorded) request.
    virtual void UseBigSkill(HeroPlayer& role, bool manual) const;
    // Runs the role's passives of trigger kind trig with the hit record (may be empty).
    virtual void ExcutePassiveTrig(HeroPlayer& role, int32_t trig, const std::any& hit) const;
    // Whether a broadcast of trig has anything to run for the role (the defaults: a passive of
    // that kind); the registry passes over the others without holding them or calling them.
    virtual bool Hears(const HeroPlayer& role, int32_t trig) const;

    static const IRoleTurn& Get();
    // Whether the defaults are in force (none bound).
    static bool Defaulted();
    // Null restores the defaults.
    static void Bind(std::shared_ptr<const IRoleTurn> turn);
};

}  // namespace Corvane

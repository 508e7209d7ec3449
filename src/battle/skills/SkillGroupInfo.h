#pragma once
// A role's live state of one skill group: whether its level has unlocked it, the sub-skills (or
// passive actions) of the unlocked tier, the cursor in the sub-skill sequence, the cooldown and the
// use counters. Owned by the role; rebuilt tier by tier as the role's level grows.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/PassiveSkillInfo.h"
#include "battle/skills/SkillInfo.h"
#include "framework/config/SkillGroupConfigMap.h"
#include "math/LFloat.h"

namespace Corvane {

class SkillGroupInfo {
public:
    // Copies the row; the group starts locked and without sub-skills. A missing row raises a
    // BattleError.
    SkillGroupInfo(std::shared_ptr<const SkillGroupConfig> row, int32_t level);

    int32_t Id = 0;
    int32_t SkillLv = 1;    // index into the per-level arrays of the sub-skill rows
    int32_t SkillType = 1;  // 1 active (sub-skills); otherwise passive (passive actions)
    int32_t SubType = 0;    // big-skill mark, or the trigger kind of a passive group
    bool IsActive = false;  // unlocked at the role's current level
    int32_t UnlockLv = 0;   // unlock level of the tier built; 0 until the first unlock
    bool IsFree = true;     // false while the role is inside one of the sub-skills
    bool IsComplete = false;
    const IntArray* TypeCon = nullptr;     // the row's condition kinds (read-only)
    const IntArray2* TypeValue = nullptr;  // the row's condition arguments (read-only)
    LFloat Distance;                       // squared reach
    LFloat MinDuration;                    // ms as raw
    bool Force = false;
    int32_t CombatScale = 0;
    int32_t TotalUseCount = 0;  // never changed
    int32_t UseCount = 0;
    const IntArray* Runes = nullptr;  // the row's trigger_skill (read-only)
    std::vector<std::shared_ptr<PassiveSkillInfo>> PassiveActions;

    std::shared_ptr<const SkillGroupConfig> config;
    LFloat attackTime;  // remaining cooldown; 0 when ready
    int32_t skillCount = 0;
    std::vector<std::shared_ptr<SkillInfo>> skills;
    int32_t skillIndex = -1;
    LFloat cd;

    // Unlocks and builds the tier of the last unlock entry not above level.
    void ResetByRoleLv(int32_t level);
    // Counts the cooldown down by dt, to 0 at the least (every group of every role, every frame).
    void ReduceTime(LFloat dt) {
        if (!IsActive) return;
        if (attackTime > LFloat::zero) {
            attackTime -= dt;
            if (attackTime >= LFloat::zero) return;
        }
        attackTime = LFloat::zero;
    }
    void ResetCD() { attackTime = cd; }
    bool CanExe() const { return IsActive && attackTime <= LFloat::zero; }
    // The next sub-skill of the sequence, or null once it ran out (IsComplete).
    std::shared_ptr<SkillInfo> Next();
    void Complete() { IsComplete = true; }
    void SubOver() { IsFree = true; }
    void ResetState();
    void InitState();

    std::shared_ptr<SkillInfo> Fist() const;
    std::shared_ptr<SkillInfo> Current() const;
    bool HaveSubSkill() const { return skillIndex + 1 < skillCount; }
    bool IsFist() const { return skillIndex < 0; }

private:
    // skills[index]; an index the built array does not hold raises a BattleError.
    std::shared_ptr<SkillInfo> SkillAt(int32_t index) const;
};

}  // namespace Corvane

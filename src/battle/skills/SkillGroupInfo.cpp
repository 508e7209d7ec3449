/*
 * Turns a skill group's config row into live state and walks its sub-skills. ResetByRoleLv picks
 * the tier for a role level and fills either skills or PassiveActions, setting skillCount for
 * both. Next then moves skillIndex through skills, and ResetState rewinds it for another run. Ids
 * are looked up in the config tables only when the tier changes.
 */
#include "battle/skills/SkillGroupInfo.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/skills/ConfigTables.h"

namespace Corvane {

SkillGroupInfo::SkillGroupInfo(std::shared_ptr<const SkillGroupConfig> row, int32_t level)
    : config(std::move(row)) {
    if (!config) throw BattleError("skill group row missing");
    SkillLv = level;
    Id = config->id;
    SkillType = config->type;
    SubType = config->sub_type;
    TypeCon = &config->type_con;
    TypeValue = &config->value;
    Runes = &config->trigger_skill;
    Force = config->force == 1;
    const LFloat r = SkillUnits::Length(config->distance);
    // Squared so that reach can be compared without a root: a row distance of 20000 becomes raw
    // 2000, two units, and is stored as four.
    Distance = r * r;
    MinDuration = SkillUnits::Millis(config->time_act);
    cd = SkillUnits::Millis(config->cooldown);
}

void SkillGroupInfo::ResetByRoleLv(int32_t level) {
    const IntArray& unlock = config->unlock;
    int32_t index = -1;
    // The scan runs to the end, so the last entry that fits wins: with unlock {1, 10, 20}, level
    // 12 gives index 1 and level 0 leaves -1, which locks the group.
    for (std::size_t i = 0; i < unlock.size(); ++i) {
        if (unlock[i] <= level) index = int32_t(i);
    }
    if (index < 0) {
        IsActive = false;
        return;
    }
    IsActive = true;
    if (unlock.size() != config->fight.size()) {
        BattleLog::Error("config.unlock.Length!= config.fight.Length->" + std::to_string(Id));
        return;
    }
    const std::size_t i = std::size_t(index);
    CombatScale = config->fight[i];
    // A level gain inside the same tier stops here and keeps the objects already built, for
    // example going from 12 to 15 with unlock {1, 10, 20}.
    if (unlock[i] == UnlockLv) return;
    UnlockLv = unlock[i];

    ConfigMap& tables = ConfigTables();
    if (SkillType == 1) {
        if (i >= config->subskill.size()) {
            BattleLog::Error("skill {" + std::to_string(Id) + "} no subskill !");
            return;
        }
        std::vector<std::shared_ptr<SkillInfo>> built;
        for (int32_t id : config->subskill[i]) {
            auto row = tables.skillConfigMap.GetConfig(id);
            if (!row) {
                throw BattleError("skill group " + std::to_string(Id) + ": sub-skill " + std::to_string(id) +
                                  " is not in the sub-skill table");
            }
            built.push_back(std::make_shared<SkillInfo>(std::move(row), SkillLv));
        }
        skills = std::move(built);
        skillCount = int32_t(skills.size());
    } else {
        if (i >= config->passive_action.size()) {
            BattleLog::Error("skill {" + std::to_string(Id) + "} no passive action !");
            return;
        }
        std::vector<std::shared_ptr<PassiveSkillInfo>> built;
        for (int32_t id : config->passive_action[i]) {
            auto row = tables.passiveActionConfigMap.GetConfig(id);
            if (!row) {
                throw BattleError("skill group " + std::to_string(Id) + ": passive action " +
                                  std::to_string(id) + " is not in the passive-action table");
            }
            built.push_back(std::make_shared<PassiveSkillInfo>(std::move(row), SkillLv));
        }
        PassiveActions = std::move(built);
        skillCount = int32_t(PassiveActions.size());
    }
}

// With two sub-skills, the calls return index 0, then 1, then null. That last call leaves
// skillIndex equal to skillCount, so Current also returns null until a reset.
std::shared_ptr<SkillInfo> SkillGroupInfo::Next() {
    if (IsComplete) return nullptr;
    ++skillIndex;
    if (skillIndex >= skillCount) {
        IsComplete = true;
        return nullptr;
    }
    IsFree = false;
    return SkillAt(skillIndex);
}

// A use is counted here, at the rewind, and not in Next. The cooldown is left running; InitState
// is the one that clears it, along with the counter.
void SkillGroupInfo::ResetState() {
    IsFree = true;
    IsComplete = false;
    skillIndex = -1;
    UseCount = Wrap::Add(UseCount, 1);
}

void SkillGroupInfo::InitState() {
    UseCount = 0;
    IsFree = true;
    IsComplete = false;
    skillIndex = -1;
    attackTime = LFloat::zero;
}

std::shared_ptr<SkillInfo> SkillGroupInfo::Fist() const { return skillCount <= 0 ? nullptr : SkillAt(0); }

std::shared_ptr<SkillInfo> SkillGroupInfo::Current() const {
    return (skillIndex < 0 || skillIndex >= skillCount) ? nullptr : SkillAt(skillIndex);
}

// The check is against skills, not skillCount, because skillCount also counts passive actions: a
// passive group passes the bound in Next or Fist and is stopped here.
std::shared_ptr<SkillInfo> SkillGroupInfo::SkillAt(int32_t index) const {
    if (index < 0 || std::size_t(index) >= skills.size()) {
        throw BattleError("skill group " + std::to_string(Id) + " has no sub-skill at index " +
                          std::to_string(index) + " (" + std::to_string(skills.size()) + " built)");
    }
    return skills[std::size_t(index)];
}

}  // namespace Corvane

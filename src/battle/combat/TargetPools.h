#pragma once
// Target pools and filters: the list of roles a target type names, taken from the registry's id
// maps in their walking order, and its narrowing by a filter kind. Pool order decides every tie
// and the random pick, and all comparisons are strict: on a tie the earlier role wins.
#include <cstdint>

#include "battle/combat/ICombatRole.h"

namespace Corvane {

class BattleEffectInfo;

class TargetPools {
public:
    // The pool of target type `type` for role; isAtk: asked for an attack (a confused role then
    // gets its own side's roles of its own hero_type). A new list; null map values are skipped.
    static CombatRoleList GetRolesByType(const CombatRolePtr& role, int32_t type, bool isAtk);

    // The pool narrowed by filter kind tar_subtype with its parameter. checkState: only roles that
    // can be selected count. data: the hit record in progress, or null (read by kinds 18, 19).
    // Kind 13 draws once from the battle's generator unless no candidate is eligible.
    static CombatRoleList FilterTarget(const CombatRolePtr& role, int32_t tar_type, int32_t tar_subtype,
                                       int32_t tar_param, bool checkState, const BattleEffectInfo* data,
                                       bool isAtk);
    // The same filtering into out (cleared first), so that a caller can keep one list for every call.
    static void FilterTarget(CombatRoleList& out, const CombatRolePtr& role, int32_t tar_type,
                             int32_t tar_subtype, int32_t tar_param, bool checkState,
                             const BattleEffectInfo* data, bool isAtk);
};

}  // namespace Corvane

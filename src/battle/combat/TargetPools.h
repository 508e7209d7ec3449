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
    // The roles of one pool as the registry's own holders: a caller that only reads roles while it
    // walks the pool changes no map, so the pool takes no share of any role. The list is kept for
    // the thread, so that the pools of every frame allocate nothing; a pool made while another
    // lives gets a list of its own.
    class Pool {
    public:
        using List = std::vector<const CombatRolePtr*>;
        Pool();
        ~Pool();
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        const List& Roles() const { return list_; }

    private:
        friend class TargetPools;
        static thread_local List shared_;
        static thread_local bool busy_;
        List own_;
        List& list_;
        CombatRolePtr held_;  // the one role a pool may name that no map holds (a lock target)
    };

    // Fills pool (emptied first) with the roles GetRolesByType gives, in the same order; a pool of
    // the role itself names the caller's holder, which must outlive the pool.
    static void FillPool(Pool& pool, const CombatRolePtr& role, int32_t type, bool isAtk);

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

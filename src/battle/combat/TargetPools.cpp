/*
 * Turns a target type into a pool of roles from the battle's id maps, then narrows that pool by a
 * filter kind to a result list. FillPool gathers pointers to the maps' own holders in a scratch
 * list, GetRolesByType copies them into an owning list, and FilterTarget tests or ranks them and
 * copies the chosen ones out. The pointers hold only while the maps stay unchanged and the scratch
 * pool lives. Filter kind 13 takes a random draw, so the order of calls decides which number it
 * gets.
 */
#include "battle/combat/TargetPools.h"

#include <functional>
#include <limits>
#include <string>

#include "battle/BattleLog.h"
#include "battle/combat/ICombatBattle.h"
#include "battle/skills/BattleEffectInfo.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

// How Collect treats roles whose HeroType is 1: drop them, take them along with the others, or
// take nothing else.
enum class Devices { LeftOut, Kept, Only };

// A neutral role gets null here, which Collect reads as an empty side; the confusion branch of
// FillPool therefore picks the neutral map itself.
const CombatRoleMap* OwnSide(const CombatRoleMaps& maps, CampType camp) {
    if (camp == CampType::Atk) return maps.CurrTeamIndex;
    if (camp == CampType::Def) return maps.CurrHostileTeamIndex;
    return nullptr;
}

// Neutral roles have no enemy side, so target types 4, 12 and 17 give them an empty pool.
const CombatRoleMap* EnemySide(const CombatRoleMaps& maps, CampType camp) {
    if (camp == CampType::Atk) return maps.CurrHostileTeamIndex;
    if (camp == CampType::Def) return maps.CurrTeamIndex;
    return nullptr;
}

using Pool = TargetPools::Pool;

// Appends the roles of map in its order; skipId (non-zero) leaves that role out.
void Collect(Pool::List& out, const CombatRoleMap* map, Devices devices, int64_t skipId = 0,
             bool skipSelf = false) {
    if (!map) return;
    out.reserve(out.size() + map->Count());
    for (const auto& entry : *map) {
        const CombatRolePtr& r = entry.value;
        if (!r) continue;
        // The flag turns the skipping on, not the id, so the default skipId of 0 leaves nobody
        // out.
        if (skipSelf && r->Id() == skipId) continue;
        if (devices == Devices::LeftOut && r->IsDevice()) continue;
        if (devices == Devices::Only && !r->IsDevice()) continue;
        // Stores the address of the map's own holder, not a copy; a change to the map during the
        // walk could leave it dangling.
        out.push_back(&r);
    }
}

// The value kinds 6 and 7 rank by: the attribute of the role's own row; both attacks summed
// for either attack attribute. An id outside the row ranks as nothing (no candidate).
bool RankAttr(const ICombatRole& r, int32_t param, int32_t& value) {
    if (param < 0 || param >= kRoleAttrTypeCount) return false;
    if (param == int32_t(RoleAttrType::PAtk) || param == int32_t(RoleAttrType::MAtk)) {
        // With PAtk 300 and MAtk 200 the role ranks as 500 whichever of the two was asked for.
        value = Wrap::Add(r.OwnAttr(RoleAttrType::PAtk), r.OwnAttr(RoleAttrType::MAtk));
    } else {
        value = r.OwnAttr(RoleAttrType(param));
    }
    return true;
}

// Remaining health in ten-thousandths, so 300 of 1200 gives 2500. The product is taken in 64 bits
// because 32 would overflow from 214749 health on. A MaxHP of 0 counts as ratio 0 instead of
// dividing by zero.
int64_t HpRatio(const ICombatRole& r) {
    const int64_t maxHp = r.GetAttr(RoleAttrType::MaxHP);
    if (maxHp == 0) return 0;
    return int64_t(r.GetAttr(RoleAttrType::CurrentHP)) * 10000 / maxHp;
}

// The single best candidate by key, replaced only on a strictly better value.
template <class Key, class Better, class KeyOf>
void PickBest(CombatRoleList& out, const Pool::List& pool, bool checkState, Key start, Better better,
              const KeyOf& keyOf) {
    const CombatRolePtr* best = nullptr;
    // The start value is also a bar to clear: with start 0 and more64, a role whose key is 0 is
    // not picked even when it is the sole candidate.
    Key bestKey = start;
    for (const CombatRolePtr* p : pool) {
        if (checkState && !(*p)->CanSelect()) continue;
        Key k{};
        if (!keyOf(**p, k)) continue;
        if (better(k, bestKey)) {
            bestKey = k;
            best = p;
        }
    }
    if (best) out.push_back(*best);
}

}  // namespace

thread_local TargetPools::Pool::List TargetPools::Pool::shared_;
thread_local bool TargetPools::Pool::busy_ = false;

// The first live pool on a thread borrows the shared list and marks it busy; a nested one finds
// the mark and binds to its own list, so it cannot empty the list its caller is still walking.
TargetPools::Pool::Pool() : list_(busy_ ? own_ : shared_) {
    if (&list_ == &shared_) busy_ = true;
}

TargetPools::Pool::~Pool() {
    // Clearing drops the pointers but keeps the capacity for the next pool.
    list_.clear();
    // A nested pool must leave the mark alone, since the outer one still uses the shared list.
    if (&list_ == &shared_) busy_ = false;
}

CombatRoleList TargetPools::GetRolesByType(const CombatRolePtr& role, int32_t type, bool isAtk) {
    Pool scratch;
    FillPool(scratch, role, type, isAtk);
    CombatRoleList pool;
    pool.reserve(scratch.Roles().size());
    // Copying the holders shares ownership, so the returned list stays valid after scratch, and a
    // lock target held in it, are gone.
    for (const CombatRolePtr* r : scratch.Roles()) pool.push_back(*r);
    return pool;
}

void TargetPools::FillPool(Pool& scratch, const CombatRolePtr& role, int32_t type, bool isAtk) {
    Pool::List& pool = scratch.list_;
    pool.clear();
    if (!role) return;
    // Stands in for a missing registry: its maps are all null, so Collect adds nothing, while
    // types 1 and 6 still work.
    const CombatRoleMaps empty;
    const CombatRoleMaps* given = role->Maps();
    const CombatRoleMaps& maps = given ? *given : empty;
    const CampType camp = role->Side();
    const int64_t self = role->Id();

    // Confusion overrides the requested type altogether, but just for attacks; other requests keep
    // their normal pool.
    if (isAtk && role->CheckState(CombatState::Confuse)) {
        const CombatRoleMap* own =
            camp == CampType::Neutral ? maps.CurrNeutralTeamIndex : OwnSide(maps, camp);
        // Devices are kept at first because the hero_type comparison below sorts them out: a
        // confused device keeps other devices, and a role of another hero_type loses them.
        Collect(pool, own, Devices::Kept, self, true);
        std::erase_if(pool, [&](const CombatRolePtr* r) { return (*r)->HeroType() != role->HeroType(); });
        return;
    }

    // Types 10 to 15 repeat 2, 3, 4, 5, 7 and 8 in that order with devices kept, and 16 and 17
    // take devices alone. Where two maps are joined, attackers come first, which settles ties in
    // their favour.
    switch (type) {
        case 1:
            pool.push_back(&role);
            break;
        case 2:
            Collect(pool, OwnSide(maps, camp), Devices::LeftOut, self, true);
            break;
        case 3:
            Collect(pool, OwnSide(maps, camp), Devices::LeftOut);
            break;
        case 4:
            Collect(pool, EnemySide(maps, camp), Devices::LeftOut);
            break;
        case 5:
            Collect(pool, maps.CurrTeamIndex, Devices::LeftOut);
            Collect(pool, maps.CurrHostileTeamIndex, Devices::LeftOut);
            break;
        case 6:
            // LockTarget returns a temporary, so the pool keeps its own share to have a holder
            // whose address stays good.
            scratch.held_ = role->LockTarget();
            if (scratch.held_) pool.push_back(&scratch.held_);
            break;
        case 7:
            Collect(pool, maps.CurrTeamIndex, Devices::LeftOut);
            break;
        case 8:
            Collect(pool, maps.CurrHostileTeamIndex, Devices::LeftOut);
            break;
        case 9:
            Collect(pool, maps.CurrNeutralTeamIndex, Devices::Kept);
            break;
        case 10:
            Collect(pool, OwnSide(maps, camp), Devices::Kept, self, true);
            break;
        case 11:
            Collect(pool, OwnSide(maps, camp), Devices::Kept);
            break;
        case 12:
            Collect(pool, EnemySide(maps, camp), Devices::Kept);
            break;
        case 13:
            Collect(pool, maps.CurrTeamIndex, Devices::Kept);
            Collect(pool, maps.CurrHostileTeamIndex, Devices::Kept);
            break;
        case 14:
            Collect(pool, maps.CurrTeamIndex, Devices::Kept);
            break;
        case 15:
            Collect(pool, maps.CurrHostileTeamIndex, Devices::Kept);
            break;
        case 16:
            Collect(pool, OwnSide(maps, camp), Devices::Only);
            break;
        case 17:
            Collect(pool, EnemySide(maps, camp), Devices::Only);
            break;
        default:
            break;
    }
}

CombatRoleList TargetPools::FilterTarget(const CombatRolePtr& role, int32_t tar_type, int32_t tar_subtype,
                                         int32_t tar_param, bool checkState, const BattleEffectInfo* data,
                                         bool isAtk) {
    CombatRoleList out;
    FilterTarget(out, role, tar_type, tar_subtype, tar_param, checkState, data, isAtk);
    return out;
}

void TargetPools::FilterTarget(CombatRoleList& out, const CombatRolePtr& role, int32_t tar_type,
                               int32_t tar_subtype, int32_t tar_param, bool checkState,
                               const BattleEffectInfo* data, bool isAtk) {
    // Cleared before any early return, so a caller that reuses its list never sees old results.
    // The role argument must not be an element of out, as this would destroy it.
    out.clear();
    if (!role) return;
    // These two kinds name a role of the hit record directly, so target type and confusion play no
    // part and no pool is built.
    if (tar_subtype == 18 || tar_subtype == 19) {
        if (!data) return;
        CombatRolePtr who = CombatRoleOf(tar_subtype == 18 ? data->activeTarget : data->passiveTarget);
        if (who && (!checkState || who->CanSelect())) out.push_back(std::move(who));
        return;
    }

    Pool scratch;
    FillPool(scratch, role, tar_type, isAtk);
    const Pool::List& pool = scratch.Roles();
    auto eligible = [checkState](const ICombatRole& p) { return !checkState || p.CanSelect(); };
    auto every = [&](auto&& match) {
        for (const CombatRolePtr* p : pool)
            if (eligible(**p) && match(**p)) out.push_back(*p);
    };
    auto more64 = [](int64_t a, int64_t b) { return a > b; };
    auto less64 = [](int64_t a, int64_t b) { return a < b; };
    // The searcher's place and facing are read only by the rankings that use them.
    const auto sqrDistance = [](const LVector3 at) {
        return [at](const ICombatRole& p, int64_t& k) {
            // Squared distance ranks the same as distance, so no root is needed.
            k = LVector3::SqrMagnitude(p.Position() - at)._val;
            return true;
        };
    };
    const auto combat = [](const ICombatRole& p, int64_t& k) {
        k = p.Combat();
        return true;
    };
    const auto attr = [tar_param](const ICombatRole& p, int64_t& k) {
        int32_t v = 0;
        // An attribute id out of range rejects each candidate, so kinds 6 and 7 then give an empty
        // list.
        if (!RankAttr(p, tar_param, v)) return false;
        k = v;
        return true;
    };
    const auto hp = [](const ICombatRole& p, int64_t& k) {
        k = HpRatio(p);
        return true;
    };
    const auto angle = [](const LVector3 at, const LVector3 forward) {
        return [at, forward](const ICombatRole& p, int64_t& k) {
            // Ranks by the turn away from the searcher's facing; how far off the candidate stands
            // does not count.
            k = LVector3::Angle(forward, p.Position() - at)._val;
            return true;
        };
    };
    constexpr int64_t kLFloatMax = std::numeric_limits<int32_t>::max();

    switch (tar_subtype) {
        case 0:
            every([](const ICombatRole&) { return true; });
            return;
        case 1:
            // In a pool that holds the searcher, its own distance is 0, so no other role can be
            // strictly nearer.
            PickBest<int64_t>(out, pool, checkState, kLFloatMax, less64, sqrDistance(role->Position()));
            return;
        case 2:
            PickBest<int64_t>(out, pool, checkState, 0, more64, sqrDistance(role->Position()));
            return;
        case 3:
            every([&](const ICombatRole& p) { return p.ConfigType() == tar_param; });
            return;
        case 4:
            PickBest<int64_t>(out, pool, checkState, 0, more64, combat);
            return;
        case 5:
            PickBest<int64_t>(out, pool, checkState, 2147483647, less64, combat);
            return;
        case 6:
            PickBest<int64_t>(out, pool, checkState, 0, more64, attr);
            return;
        case 7:
            PickBest<int64_t>(out, pool, checkState, 2147483647, less64, attr);
            return;
        case 8:
            every([&](const ICombatRole& p) { return p.HasBuffType(tar_param); });
            return;
        case 9:
            every([&](const ICombatRole& p) { return p.HasBuffId(tar_param); });
            return;
        case 10:
            // Slots count in groups of six: 0, 1, 6 and 7 pass here, while 2 to 5 and 8 to 11 pass
            // under kind 11.
            every([](const ICombatRole& p) { return p.Index() % 6 <= 1; });
            return;
        case 11:
            every([](const ICombatRole& p) { return p.Index() % 6 > 1; });
            return;
        case 12:
            every([&](const ICombatRole& p) { return p.Cid() == tar_param; });
            return;
        // One draw picks a place in the whole pool, and a place that cannot be selected passes the
        // pick on to the next, wrapping at the end. With five roles, the second not selectable, a
        // draw of 7321 gives 7321 % 5 = 1, so the third is taken. Drawing among the eligible alone
        // would change which role a given draw picks.
        case 13: {
            const int32_t n = int32_t(pool.size());
            std::vector<bool> listed(pool.size(), false);
            int32_t unlisted = n;
            if (checkState) {
                for (int32_t i = 0; i < n; ++i) {
                    if (!(*pool[i])->CanSelect()) {
                        listed[i] = true;
                        --unlisted;
                    }
                }
            }
            // Must come before the draw: it prevents a remainder by zero on an empty pool and an
            // endless walk when all places are marked.
            if (unlisted < 1) return;
            int32_t a = BattleRandom(role->Battle(), "FilterTarget") % n;
            if (a < 0) a += n;  // a generator result is never negative; kept in range all the same
            while (listed[a]) a = a == n - 1 ? 0 : a + 1;
            out.push_back(*pool[a]);
            return;
        }
        case 14:
            every([&](const ICombatRole& p) { return p.HasBuffSubType(tar_param); });
            return;
        case 15:
            // A ratio of 0 does not beat the start value, so kind 15 passes over such a role,
            // while kind 16 can choose it.
            PickBest<int64_t>(out, pool, checkState, 0, more64, hp);
            return;
        case 16:
            PickBest<int64_t>(out, pool, checkState, std::numeric_limits<int64_t>::max(), less64, hp);
            return;
        case 17:
            PickBest<int64_t>(out, pool, checkState, kLFloatMax, less64,
                              angle(role->Position(), role->Forward()));
            return;
        case 20:
        case 21: {
            // Kind 20 looks for the searcher's own slot, kind 21 for the slot in the parameter. If
            // no eligible role stands there, the last eligible one in pool order is taken: with
            // slots 0, 2 and 4 and a wanted 3, that is 4.
            const int32_t slot = tar_subtype == 20 ? role->Index() : tar_param;
            const CombatRolePtr* last = nullptr;
            for (const CombatRolePtr* p : pool) {
                if (!eligible(**p)) continue;
                if ((*p)->Index() == slot) {
                    out.push_back(*p);
                    return;
                }
                last = p;
            }
            if (last) out.push_back(*last);
            return;
        }
        default:
            BattleLog::Error("FilterTarget undefine:" + std::to_string(tar_subtype));
            return;
    }
}

}  // namespace Corvane

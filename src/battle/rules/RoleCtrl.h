#pragma once
// The role registry of one battle: the formation slots and id maps of the three sides, queued
// additions and removals applied at the top of each step, every role stepped in a fixed order
// (attackers, defenders, neutrals, each in map order: the order of the battle's random draws),
// the roles' own events relayed to the rules, to the other roles' passives and to the global bus,
// and the fight started once every slotted role stands at its point. It owns its roles: the ones
// registered, queued, dead or replaced are all disposed with it.
#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/CampType.h"
#include "battle/OrderedMap.h"
#include "battle/combat/ICombatRegistry.h"

namespace Corvane {

class BattleCtrl;
class HeroPlayer;

class RoleCtrl : public IRoleCtrl, public ICombatRegistry {
public:
    using Role = std::shared_ptr<HeroPlayer>;
    using Slots = std::array<Role, 6>;
    using RoleMap = OrderedMap<int64_t, Role>;

    static constexpr int32_t kSlotCount = 6;

    explicit RoleCtrl(GameCtrl& ctrl);
    ~RoleCtrl() override;

    // The formation slots 0..5 of each side (slot 5: the device slot); null = free.
    Slots CurrTeam{};
    Slots CurrHostileTeam{};
    Slots CurrNeutralTeam{};
    // Every registered role of each side by id, slotted or not.
    RoleMap CurrTeamIndex;
    RoleMap CurrHostileTeamIndex;
    RoleMap CurrNeutralTeamIndex;

    // The first free slot 0..4 of the attackers or defenders; -1 when none or for neutrals.
    int32_t GetHeroBattlePoint(CampType camp) const;
    // Puts the role in slot index (0..5) of its side, then registers it.
    void AddBattleRole(const Role& role, int32_t index);
    // Registers a role: queued for the next step, or at once in place of a registered role of
    // the same side and id.
    void AddBattleRole(const Role& role);
    void RemoveRoleEvent(HeroPlayer& role);
    // Moves every slotted attacker at once to its formation point, facing +x.
    void Reposition();
    // Asks every attacker that can cast its big skill now to cast it.
    void CheckBigSkill();

    void Update(LFloat dt) override;
    void LateUpdate() override;
    void Dispose() override;

    Slots* SlotsOf(CampType camp);
    RoleMap* MapOf(CampType camp);
    const RoleMap* MapOf(CampType camp) const;
    std::size_t QueuedAdditions() const { return addTempList.size(); }
    // The id maps as the combat code walks them: the same roles in the same places.
    const CombatRoleMaps* CombatMaps() const override { return &combatMaps_; }
    const ICombatRegistry* CombatRegistry() const override { return this; }

    // Listeners on each role.
    void OnRoleDead(const std::any& role);
    void OnMoveDest();
    void OnUseBigskill(const std::any& id);
    void OnUsedBigskill(const std::any& id);
    void OnBattleAttrChanged(const std::any& change);
    void OnBattleEventHurt(const std::any& hit);
    void OnBattleEventKill(const std::any& hit);
    void OnBattleEventDeath(const std::any& hit);

private:
    BattleCtrl* Rules() const;
    bool IsIdle() const;
    // Calls f on every role of the three maps in order; entries replaced or removed during the
    // walk are seen as they are when reached.
    template <class F>
    void EachRole(F&& f);
    // Runs trig's passives with the hit on every role that hears it, in map order; a broadcast
    // that no role hears walks none and takes no lock (see hearers_).
    void Broadcast(int32_t trig, std::size_t kind, const std::any& hit);
    // Whether some role may hear broadcast kind (0 hurt, 1 kill, 2 death): while the default turn
    // rules are bound, the count of roles with a passive of it, taken again after any change of
    // the maps or of a role's passives; other rules may hear anything, so their broadcasts walk.
    bool AnyHearer(std::size_t kind);
    // Every change of an id map goes through these, so the combat maps change in step.
    void MapAdd(const Role& role);
    void MapSet(const Role& role);
    void MapRemove(const Role& role);
    CombatRoleMap* CombatMapOf(CampType camp);

    std::recursive_mutex m_lockObject;
    Role tempRole;
    std::vector<Role> addTempList;
    std::vector<Role> removeTempList;
    std::vector<Role> retired_;  // removed or replaced roles, disposed with the registry
    CombatRoleMap combatAtk_;
    CombatRoleMap combatDef_;
    CombatRoleMap combatNeutral_;
    CombatRoleMaps combatMaps_{&combatAtk_, &combatDef_, &combatNeutral_};
    // The hearers of each broadcast kind when last counted, with what they were counted against:
    // the roles' passive changes (HeroPlayer::PassiveEpoch); mapsChanged_ is set by every change
    // of the maps made here (the maps change only through the registry).
    static constexpr uint64_t kUncounted = ~uint64_t{0};
    std::atomic<uint64_t> hearersEpoch_{kUncounted};
    std::atomic<bool> mapsChanged_{true};
    std::array<std::atomic<int32_t>, 3> hearers_{};
};

}  // namespace Corvane

#pragma once
// The seams between the battle root and the controllers it owns. The rules controller, the
// recorded-cast controller and the role registry implement these; a factory bound at start-up (or
// given by a test) builds them for every battle.
#include <memory>
#include <vector>

#include "battle/IBaseCtrl.h"
#include "battle/OperationInfo.h"

namespace Corvane {

class BattleDataInfo;
class HeroPlayer;
class ICombatBattle;
class ICombatRegistry;
class IPassiveBattle;
class IRoleBattleInfo;

// The rules controller: entry, clock, rounds, settlement.
class IBattleCtrl : public IBaseCtrl {
public:
    // Places the first teams, builds the seeded generator, starts the clock. Runs inside the
    // battle root's construction, before its timer exists.
    virtual void EnterBattle(BattleDataInfo& info) = 0;
    // The completion check; role is the role just removed from the battle, or null.
    virtual void CheckComplete(HeroPlayer* role) = 0;
    // The battle type (the mode row id; 1000 is the idle battle).
    virtual int32_t GetBattleType() const = 0;

    // The faces of the rules that roles, hits and passives read every frame, or null when the
    // rules have none. Rules that have them answer directly; the defaults look them up.
    virtual const IRoleBattleInfo* RoleInfo() const;
    virtual ICombatBattle* CombatBattle();
    virtual const IPassiveBattle* PassiveBattle() const;
};

// The role registry: steps every role, attackers, then defenders, then neutrals.
class IRoleCtrl : public IBaseCtrl {
public:
    // The id maps that targeting reads, or null; the default looks the face up.
    virtual const ICombatRegistry* CombatRegistry() const;
};

// The replay of recorded big-skill casts.
class ISimulateCtrl : public IBaseCtrl {};

// Builds the controllers of one battle. The battle root calls the three in this order.
class IControllerFactory {
public:
    virtual ~IControllerFactory() = default;
    virtual std::shared_ptr<IRoleCtrl> CreateRoleCtrl(GameCtrl& ctrl) const = 0;
    virtual std::shared_ptr<IBattleCtrl> CreateBattleCtrl(GameCtrl& ctrl) const = 0;
    virtual std::shared_ptr<ISimulateCtrl> CreateSimulateCtrl(
        GameCtrl& ctrl, const std::vector<OperationInfo>& operations) const = 0;
};

}  // namespace Corvane

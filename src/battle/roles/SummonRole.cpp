/*
 * Builds summoned roles in two ways and ends a linked one through its own timer or its summoner's
 * death. Both ends put the role in the Fail state; a summon made from a camp and slot alone gets
 * neither link.
 */
#include "battle/roles/SummonRole.h"

#include "battle/BattleError.h"
#include "battle/roles/HeroRole.h"

namespace Corvane {

std::shared_ptr<SummonRole> SummonRole::Create(const std::shared_ptr<HeroPlayer>& summoner,
                                               const RoleBaseData& data) {
    std::shared_ptr<SummonRole> role(new SummonRole(summoner->camp));
    role->Construct(data);
    role->parent = summoner;
    // A summoner at index 2 gives its summon index 8.
    role->Index = summoner->Index + 6;
    // This check must come before the timer is set, because the delay is read from conf.
    if (!role->conf)
        throw BattleError("summon " + std::to_string(data.heroUnid) + ": no config row for its lifetime");
    SummonRole* self = role.get();
    // The timer belongs to the summon, so its call cannot outlive it.
    role->timer.DelayCall(LFloat(true, role->conf->time_dur),
                          [self] { self->SetPlayerState(ActionType::Fail, false); });
    summoner->AddEventListener(B_EventType::BATTLE_ONDIED, CallbackT::Bind<&SummonRole::OnParentDied>(self));
    return role;
}

std::shared_ptr<SummonRole> SummonRole::Create(CampType camp, int32_t index, const RoleBaseData& data) {
    std::shared_ptr<SummonRole> role(new SummonRole(camp));
    role->Construct(data);
    role->Index = index;
    return role;
}

HeroPlayer::StateMap SummonRole::CreateStateAction() { return HeroRole::CreateRoleStates(); }

void SummonRole::OnParentDied(const std::any&) { SetPlayerState(ActionType::Fail, false); }

}  // namespace Corvane

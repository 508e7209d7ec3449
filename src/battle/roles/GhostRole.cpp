/*
 * Builds a neutral role in two steps, because Construct calls the virtual CreateStateAction, which
 * a base constructor could not dispatch to this class; the map lets it idle, attack and fail,
 * nothing else.
 */
#include "battle/roles/GhostRole.h"

#include "battle/roles/RoleAtk.h"
#include "battle/roles/RoleFail.h"
#include "battle/roles/RoleIdle.h"

namespace Corvane {

std::shared_ptr<GhostRole> GhostRole::Create(const RoleBaseData& data) {
    std::shared_ptr<GhostRole> role(new GhostRole());
    role->Construct(data);
    return role;
}

void GhostRole::SetStartState() { SetPlayerState(ActionType::Idle, true); }

HeroPlayer::StateMap GhostRole::CreateStateAction() {
    StateMap map;
    map.Add(ActionType::Idle, std::make_shared<RoleIdle>());
    map.Add(ActionType::Atk, std::make_shared<RoleAtk>());
    map.Add(ActionType::Fail, std::make_shared<RoleFail>());
    return map;
}

}  // namespace Corvane

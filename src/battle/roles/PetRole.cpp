/*
 * Builds pets and their four states, and answers attribute and speed queries by asking the owner
 * on every call, so a change on the owner shows at once.
 */
#include "battle/roles/PetRole.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/roles/PetAtk.h"
#include "battle/roles/PetFollow.h"
#include "battle/roles/PetMove.h"
#include "battle/roles/RoleFail.h"

namespace Corvane {

std::shared_ptr<PetRole> PetRole::Create(int32_t id, const std::shared_ptr<HeroPlayer>& owner) {
    RoleBaseData data;
    data.heroUnid = id;
    std::shared_ptr<PetRole> pet(new PetRole(owner->camp));
    // The parent is set only after Construct, so set-up code must not ask for MoveSpeed or
    // GetAttr: Owner would throw.
    pet->Construct(data);
    pet->parent = owner;
    return pet;
}

void PetRole::SetStartState() { SetPlayerState(ActionType::Follow, true); }

HeroPlayer::StateMap PetRole::CreateStateAction() {
    StateMap map;
    map.Add(ActionType::Move, std::make_shared<PetMove>());
    map.Add(ActionType::Atk, std::make_shared<PetAtk>());
    map.Add(ActionType::Fail, std::make_shared<RoleFail>());
    map.Add(ActionType::Follow, std::make_shared<PetFollow>());
    return map;
}

std::shared_ptr<HeroPlayer> PetRole::Owner(const char* where) const {
    std::shared_ptr<HeroPlayer> owner = Parent();
    // The where text names the asking method, so the error tells which query met a missing owner.
    if (!owner) throw BattleError(std::string(where) + ": pet " + std::to_string(Cid()) + " has no owner");
    return owner;
}

LFloat PetRole::MoveSpeed() const { return Owner("MoveSpeed")->MoveSpeed(); }

int32_t PetRole::GetAttr(int32_t type) const { return Owner("GetAttr")->GetAttr(type); }

}  // namespace Corvane

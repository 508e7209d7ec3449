/*
 * Builds hero roles, the table of action states they switch between, and the pets that come with
 * them. The state table is a static method so that other fighting roles can take the same set,
 * while pets are made in InitSkill from the role's config row, each handed the role as its owner.
 */
#include "battle/roles/HeroRole.h"

#include "battle/roles/PetRole.h"
#include "battle/roles/RoleAtk.h"
#include "battle/roles/RoleBuff.h"
#include "battle/roles/RoleFail.h"
#include "battle/roles/RoleFalldown.h"
#include "battle/roles/RoleIdle.h"
#include "battle/roles/RoleMove.h"
#include "battle/roles/RoleShift.h"
#include "battle/roles/RoleTransform.h"

namespace Corvane {

std::shared_ptr<HeroRole> HeroRole::Create(CampType camp, const RoleBaseData& data) {
    // InitSkill calls shared_from_this, so a shared_ptr must own the role before any set-up runs.
    std::shared_ptr<HeroRole> role(new HeroRole(camp));
    role->Construct(data);
    return role;
}

std::shared_ptr<HeroRole> HeroRole::Create(int64_t uid) {
    return std::shared_ptr<HeroRole>(new HeroRole(uid));
}

HeroPlayer::StateMap HeroRole::CreateStateAction() { return CreateRoleStates(); }

HeroPlayer::StateMap HeroRole::CreateRoleStates() {
    StateMap map;
    map.Add(ActionType::Idle, std::make_shared<RoleIdle>());
    map.Add(ActionType::Move, std::make_shared<RoleMove>());
    map.Add(ActionType::Atk, std::make_shared<RoleAtk>());
    map.Add(ActionType::Fail, std::make_shared<RoleFail>());
    map.Add(ActionType::Shift, std::make_shared<RoleShift>());
    map.Add(ActionType::Falldown, std::make_shared<RoleFalldown>());
    map.Add(ActionType::Transform, std::make_shared<RoleTransform>());
    map.Add(ActionType::Buff, std::make_shared<RoleBuff>());
    return map;
}

void HeroRole::InitSkill(const std::vector<int32_t>& otherSkill) {
    HeroPlayer::InitSkill(otherSkill);
    const IntArray& follow = conf->pet_follow;
    if (follow.empty()) return;
    // Pets gather in a local list, so a throw midway leaves the old pets in place; a row of {7, 7}
    // gives two separate pets.
    std::vector<std::shared_ptr<HeroPlayer>> made;
    made.reserve(follow.size());
    for (int32_t id : follow) made.push_back(PetRole::Create(id, shared_from_this()));
    pets = std::move(made);
}

}  // namespace Corvane

/*
 * Reports the roles near a projectile by comparing squared distances, which avoids a square root.
 * The squared radius is taken from the projectile's size at construction: size 2 gives 4, so a
 * role 1.9 away (3.61) is reported and one exactly 2 away is not.
 */
#include "battle/moves/LCollision.h"

#include "battle/roles/ActorObject.h"

namespace Corvane {

LCollision::LCollision(ActorObject* target, const CombatRoleMaps* maps)
    : target(target), maps_(maps), pow2radius(target->get_size() * target->get_size()) {}

void LCollision::Update(LFloat /*dt*/) {
    if (!maps_) return;
    Walk(maps_->CurrTeamIndex);
    Walk(maps_->CurrHostileTeamIndex);
    Walk(maps_->CurrNeutralTeamIndex);
}

void LCollision::Walk(const CombatRoleMap* map) {
    if (!map) return;
    // By place number: a report may change the map (a role dies and leaves).
    for (std::size_t place = 0; place < map->PlaceCount(); ++place) {
        const auto* entry = map->At(place);
        if (!entry) continue;
        // Copied because the callback may change the map and leave entry invalid.
        CombatRolePtr role = entry->value;
        CheckCollision(role);
    }
}

void LCollision::CheckCollision(const CombatRolePtr& role) {
    if (!role) return;
    if (LVector3::SqrMagnitude(role->Position() - target->get_position()) < pow2radius && callBack_)
        callBack_(role);
}

}  // namespace Corvane

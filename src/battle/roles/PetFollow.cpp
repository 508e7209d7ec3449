/*
 * Keeps a pet near its owner by jumping or by switching to Move, and does nothing without an
 * owner.
 */
#include "battle/roles/PetFollow.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void PetFollow::OnEnter() { player->OnIdle(); }

void PetFollow::Step(LFloat) {
    HeroPlayer& pet = *player;
    const std::shared_ptr<HeroPlayer> owner = pet.Parent();
    if (!owner) return;
    const LFloat d = LVector3::SqrMagnitude(owner->get_position() - pet.get_position());
    // Distances are squared, so 25 means 5.0: at 6.0 apart d is 36 and the pet jumps, at 3.0 it is
    // 9 and the pet walks.
    if (d > LFloat(25)) {
        pet.set_position(owner->get_position());
        return;
    }
    if (d > LFloat(1)) pet.SetPlayerState(ActionType::Move, false);
}

}  // namespace Corvane

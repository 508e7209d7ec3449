/*
 * Passes an actor's moves on to the moves code's driver; the short overload makes a straight move
 * with zero arch.
 */
#include "battle/roles/BattleTween.h"

#include "battle/roles/ActorObject.h"

namespace Corvane {

void BattleTween::DOMove(const LVector3& position, LFloat duration) {
    move_.DOMove(TweenType::Straight, position, duration, LFloat());
}

void BattleTween::DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) {
    move_.DOMove(type, end, duration, arch);
}

void BattleTween::Reset() { move_.Reset(); }

}  // namespace Corvane

/*
 * Gives a battle role its default steps: Update advances the role's own timer, LateUpdate fires
 * the calls due.
 */
#include "battle/HeroPlayer.h"

#include "battle/RoleBaseData.h"

namespace Corvane {

HeroPlayer::HeroPlayer(CampType camp, const RoleBaseData& data, RoleType roleType)
    : Type(roleType), Id(data.heroId), camp(camp) {}

// Side and kind keep their defaults, Atk and UNKNOWN.
HeroPlayer::HeroPlayer(int64_t uid) : Id(uid) {}

HeroPlayer::~HeroPlayer() = default;

void HeroPlayer::Update(LFloat dt) { timer.Update(dt); }

void HeroPlayer::LateUpdate() { timer.LateUpdate(); }

void HeroPlayer::Dispose() { disposeValue = true; }

}  // namespace Corvane

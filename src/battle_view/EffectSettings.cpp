/*
 * Picks an effect's local rotation from the angle list for its facing, falling back to the turned
 * pose.
 */
#include "battle_view/EffectSettings.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"

namespace Corvane {

void EffectSettings::Apply(Engine::Transform& effect, bool facingRight, int32_t attackDir) const {
    const auto& angles = facingRight ? orientations : orientations1;
    const Engine::Vector3 turned = facingRight ? Engine::Vector3::zero() : rotation;
    // The sign is tested before the cast, since -1 would become a huge index; without `turn`, a
    // direction outside the list leaves the rotation unchanged.
    if (attackDir >= 0 && size_t(attackDir) < angles.size()) {
        const Engine::Vector3 e = angles[size_t(attackDir)];
        effect.SetLocalRotation(Engine::Quaternion::Euler(e.x, e.y, e.z));
    } else if (turn) {
        effect.SetLocalRotation(Engine::Quaternion::Euler(turned.x, turned.y, turned.z));
    }
    if (turn) effect.SetLocalScale(facingRight ? Engine::Vector3::one() : scale);
}

}  // namespace Corvane

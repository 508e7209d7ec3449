/*
 * Drives track 0 of the skeleton graphic found under an object. Play answers null when there is
 * nothing to play on, while SetTime throws.
 */
#include "engine/anim/UIAnim.h"

#include <stdexcept>

#include "engine/core/GameObject.h"

namespace Engine {

SkeletonGraphic* UIAnim::Find(GameObject* go) {
    return go ? go->GetComponentInChildren<SkeletonGraphic>() : nullptr;
}

std::shared_ptr<TrackEntry> UIAnim::Play(GameObject* go, std::string_view name, bool loop, bool isMix) {
    SkeletonGraphic* graphic = Find(go);
    if (!graphic || !graphic->animationState()) return nullptr;
    if (!isMix) {
        // A state is only ever built together with its skeleton, so the check above covers both.
        graphic->skeleton()->SetToSetupPose();
        // The track is emptied before the name is looked up, so an unknown name leaves it empty
        // here, but still playing with isMix.
        graphic->animationState()->ClearTrack(0);
    }
    return graphic->animationState()->SetAnimation(0, name, loop);
}

void UIAnim::SetTime(GameObject* go, float time) {
    SkeletonGraphic* graphic = Find(go);
    if (!graphic || !graphic->animationState())
        throw std::runtime_error("UpdateUIAnim: no skeleton graphic with an animation state");
    const std::shared_ptr<TrackEntry> current = graphic->animationState()->GetCurrent(0);
    if (!current) throw std::runtime_error("UpdateUIAnim: no current entry on track 0");
    current->SetTrackTime(time);
}

}  // namespace Engine

/*
 * Changes a model's skin in one static call; a null animation or one without a skeleton is logged
 * and left alone.
 */
#include "battle_view/SkeletonExtend.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"

namespace Corvane {

void SkeletonExtend::ResetSkin(Engine::SkeletonAnimation* skeleton, const std::string& skinName) {
    Engine::Skeleton* s = skeleton ? skeleton->skeleton() : nullptr;
    if (s == nullptr) {
        Engine::Log::Error("SkeletonExtend.ResetSkin: no skeleton for skin \"" + skinName + "\"");
        return;
    }
    s->SetSkin(skinName);
    // Runs after SetSkin, so the pose is set up with the new skin in place.
    s->SetToSetupPose();
}

}  // namespace Corvane

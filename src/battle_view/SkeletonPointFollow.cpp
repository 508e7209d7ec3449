/*
 * Subscribes to the skeleton's skin changes on the first enable, then moves the targets towards
 * their bones each frame. Enabling places them with a share of 1, so they start on their bones,
 * while Update eases with t. A skin change alters only the targets' scale, so hidden targets keep
 * following and reappear in place.
 */
#include "battle_view/SkeletonPointFollow.h"

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane {

void SkeletonPointFollow::OnEnable() {
    if (!isInit) {
        // Set before the lookup, so later enables neither subscribe a second time nor repeat a
        // failed lookup.
        isInit = true;
        Engine::SkeletonAnimation* found = GetComponent<Engine::SkeletonAnimation>();
        sk = found;
        skTrans = found ? found->transform() : nullptr;
        if (found == nullptr) Engine::Log::Warning("SkeletonPointFollow: no skeletal animation on " + gameObject()->name());
        if (Engine::Skeleton* skeleton = found ? found->skeleton() : nullptr) {
            if (skeleton->skin()) OnSkinChanged(skeleton->skin()->name);
            // The listener captures a handle instead of this, because the skeleton can outlive the
            // component.
            const Engine::Handle<SkeletonPointFollow> self(this);
            skeleton_ = skeleton;
            listener_ = skeleton->SkinChanged.AddListener([self](Engine::Skeleton& s) {
                self.Call([&](SkeletonPointFollow& f) { f.OnSkinChanged(s.skin() ? s.skin()->name : std::string()); });
            });
        }
    }
    Place(1);
}

void SkeletonPointFollow::Update() { Place(t); }

// Every target moves `share` of the way to its bone's world position; unknown bones are skipped.
void SkeletonPointFollow::Place(float share) {
    Engine::SkeletonAnimation* anim = sk.Get();
    Engine::Transform* at = skTrans.Get();
    Engine::Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
    if (skeleton == nullptr || at == nullptr) return;
    for (const SkeletonPoint& point : skeletonPoints) {
        Engine::Transform* target = point.target.Get();
        const Engine::Bone* bone = target ? skeleton->FindBone(point.name) : nullptr;
        if (bone == nullptr) continue;
        const Engine::Vector3 from = target->position();
        // With a share of 0.5, a target at x = 0 whose bone rests at x = 8 goes to 4, 6, then 7; a
        // share of 1 lands on the bone at once.
        target->SetPosition(from + (bone->GetWorldPosition(*at) - from) * share);
    }
}

void SkeletonPointFollow::OnSkinChanged(const std::string& skinName) {
    const bool show = allSkin || std::find(useSkin.begin(), useSkin.end(), skinName) != useSkin.end();
    for (const SkeletonPoint& point : skeletonPoints) {
        if (Engine::Transform* target = point.target.Get()) {
            target->SetLocalScale(show ? Engine::Vector3::one() : Engine::Vector3::zero());
        }
    }
}

// Unsubscribes from the skeleton it subscribed to, when the animation still has that one.
void SkeletonPointFollow::OnDestroy() {
    Engine::SkeletonAnimation* anim = sk.Get();
    // skeleton_ is a raw pointer, so it is used only if the animation still holds that same
    // skeleton; a replaced one may already be gone.
    if (anim != nullptr && skeleton_ != nullptr && anim->skeleton() == skeleton_) {
        skeleton_->SkinChanged.RemoveListener(listener_);
    }
    skeleton_ = nullptr;
}

}  // namespace Corvane

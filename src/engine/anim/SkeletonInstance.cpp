#include "engine/anim/SkeletonInstance.h"

#include "engine/core/Log.h"

namespace Engine {

void SkeletonInstance::SetData(std::shared_ptr<SkeletonDataAsset> data, bool woken) {
    data_ = std::move(data);
    if (woken) {
        Build();
    } else {
        // One initialised early was made from the old data: the owner builds anew when it wakes.
        state_.reset();
        skeleton_.reset();
    }
}

void SkeletonInstance::Wake() { Initialize(false); }

void SkeletonInstance::Build() {
    state_.reset();
    skeleton_.reset();
    if (!data_) return;
    if (!data_->alive()) {
        Log::Error("Skeleton: data " + data_->name() + " is unloaded");
        return;
    }
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
}

}  // namespace Engine

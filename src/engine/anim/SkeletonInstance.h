#pragma once
// What a skeletal-animation component plays: its data, and the skeleton and animation state
// made from it. The UI graphic and the world component both hold one; neither has a skeleton or
// a state until its data is set and it has woken.
#include <memory>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Time.h"

namespace Engine {

class SkeletonInstance {
public:
    SkeletonInstance() = default;
    // A copy carries the data only: the copied component builds its own state when it wakes.
    SkeletonInstance(const SkeletonInstance& other) : data_(other.data_) {}
    SkeletonInstance& operator=(const SkeletonInstance&) = delete;

    const std::shared_ptr<SkeletonDataAsset>& data() const { return data_; }
    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* animationState() const { return state_.get(); }

    // Keeps `data`; a woken owner builds anew at once (an unloaded asset builds nothing, logged).
    void SetData(std::shared_ptr<SkeletonDataAsset> data, bool woken);
    // The owner has woken: builds from the data when there is some and nothing was built yet.
    void Wake();
    // Builds now, woken or not; unless `overwrite`, a skeleton and state already built are kept
    // (with their tracks, skin and handlers).
    void Initialize(bool overwrite) {
        if (overwrite || !state_) Build();
    }
    // The owner's per-frame step.
    void Update(float delta) {
        if (state_) state_->Update(delta);
    }

private:
    void Build();

    std::shared_ptr<SkeletonDataAsset> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

// The members both skeletal-animation components share, over their base (a UI graphic or a
// plain behaviour): the data, the skeleton and the state, built on waking and advanced in Update
// by the frame's scaled delta time (times the state's time scale); disabled, it is not updated
// and holds its time.
template <class Base>
class SkeletonComponent : public Base {
public:
    const std::shared_ptr<SkeletonDataAsset>& skeletonDataAsset() const { return instance_.data(); }
    void SetSkeletonDataAsset(std::shared_ptr<SkeletonDataAsset> data) {
        instance_.SetData(std::move(data), this->awoken());
    }
    // Null until the data is set and the component has woken (or was initialised).
    Skeleton* skeleton() const { return instance_.skeleton(); }
    // Builds the skeleton and state from the data now; without `overwrite`, ones already built
    // stay as they are.
    void Initialize(bool overwrite) { instance_.Initialize(overwrite); }
    // The animation on track 0 and its length; empty and 0 when it has none.
    std::string AnimationName() const {
        const auto entry = animationState() ? animationState()->GetCurrent(0) : nullptr;
        return entry ? entry->animation().name : std::string();
    }
    float AnimationDuration() const {
        const auto entry = animationState() ? animationState()->GetCurrent(0) : nullptr;
        return entry ? entry->animation().duration : 0;
    }
    AnimationState* animationState() const { return instance_.animationState(); }

    void Awake() override {
        Base::Awake();
        instance_.Wake();
    }
    void Update() override {
        Base::Update();
        instance_.Update(Time::deltaTime());
    }

private:
    SkeletonInstance instance_;
};

}  // namespace Engine

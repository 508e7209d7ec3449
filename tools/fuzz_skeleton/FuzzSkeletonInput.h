#pragma once
// Skeletal-animation data fed outside bytes: the reader answers records or an error, never
// fails hard; what it accepts keeps the records' rules (parents before children, keys in time
// order within their animation, event indexes in range), and a skeleton and an animation state
// built from it play every animation, looping and not, without fault. Shared by the libFuzzer
// target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"

namespace Corvane::FuzzSkeleton {

inline void Run(const uint8_t* data, size_t size) {
    std::string error;
    auto records = Engine::SkeletonDataReader::Read(std::span(data, size), error);
    if (!records) {
        if (error.empty()) std::abort();
        return;
    }
    for (size_t i = 0; i < records->bones.size(); ++i)
        if (records->bones[i].parent >= int(i)) std::abort();
    for (const auto& animation : records->animations) {
        float previous = 0;
        for (const auto& key : animation.events) {
            if (key.time < previous || key.time > animation.duration) std::abort();
            if (key.event < 0 || size_t(key.event) >= records->events.size()) std::abort();
            previous = key.time;
        }
    }
    auto asset = std::make_shared<Engine::SkeletonDataAsset>("fuzz", std::move(*records));
    Engine::Skeleton skeleton(asset);
    for (const auto& bone : asset->records().bones)
        if (skeleton.FindBone(bone.name) == nullptr) std::abort();
    Engine::AnimationState state(asset);
    int fired = 0;
    state.Event.AddListener([&](Engine::TrackEntry&, const Engine::SkeletonEvent&) { ++fired; });
    int track = 0;
    for (const auto& animation : asset->records().animations) {
        const int t = track++ % 4;
        if (!state.SetAnimation(t, animation.name, t % 2 == 0)) std::abort();
        if (!state.AddAnimation(t, animation.name, t % 2 == 1, 0)) std::abort();
        state.Update(0.25f);
    }
    for (int i = 0; i < 8; ++i) state.Update(float(i) * 0.5f);
}

}  // namespace Corvane::FuzzSkeleton

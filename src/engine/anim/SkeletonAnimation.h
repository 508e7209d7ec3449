#pragma once
// A skeletal animation in the world (the battle's role views and effects): the same skeleton and
// animation state as the UI graphic, on a plain behaviour.
#include <memory>

#include "engine/anim/SkeletonInstance.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {

class SkeletonAnimation : public SkeletonComponent<MonoBehaviour> {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SkeletonAnimation>(*this); }
};

}  // namespace Engine

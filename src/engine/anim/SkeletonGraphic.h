#pragma once
// A skeletal animation shown in the UI: a graphic (placed, coloured and ray-cast like any) whose
// skeleton and animation state exist once its data is set and it has woken.
#include <memory>

#include "engine/anim/SkeletonInstance.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class SkeletonGraphic : public SkeletonComponent<Graphic> {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SkeletonGraphic>(*this); }
};

}  // namespace Engine

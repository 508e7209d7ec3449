#include "engine/anim/AnimPrefabComponents.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/PrefabComponents.h"

namespace Engine {

void AnimPrefabComponents::Register() {
    // Their data is set by code from the bundle's skeleton data: no fields.
    auto none = [](auto&, const nlohmann::json&) {};
    PrefabComponents::RegisterType<SkeletonAnimation>("SkeletonAnimation", none);
    PrefabComponents::RegisterType<SkeletonGraphic>("SkeletonGraphic", none);
}

}  // namespace Engine

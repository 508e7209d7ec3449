#pragma once
// Registers the skeletal-animation prefab component types with PrefabComponents:
// "SkeletonAnimation" and "SkeletonGraphic" (their data is set by code from the bundle's skeleton
// data). Once at start-up.
namespace Engine {

class AnimPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

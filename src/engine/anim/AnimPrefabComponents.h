#pragma once
// Registers the skeletal-animation prefab component types with PrefabComponents:
// "SkeletonAnimation" and "SkeletonGraphic". Their field "skeletonDataAsset" names the skeleton
// data entry in the bundles open when the prefab is instantiated (its own bundle's dependencies
// are opened before it); a missing or unreadable entry is logged and leaves the component
// without data. Once at start-up.
namespace Engine {

class AnimPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

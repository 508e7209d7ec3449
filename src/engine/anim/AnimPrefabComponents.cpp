/*
 * Teaches the prefab loader two skeleton component types. Register hands over one reader for each,
 * and that reader turns the name in the prefab's fields into skeleton data found in the open
 * bundles.
 */
#include "engine/anim/AnimPrefabComponents.h"

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Works for a component type that has SetSkeletonDataAsset, which is all it asks of T.
template <class T>
void ReadSkeletonData(T& component, const nlohmann::json& fields) {
    std::string name;
    PrefabComponents::Read(fields, "skeletonDataAsset", name);
    // An empty name leaves the component without data and logs nothing, unlike a name that is not
    // found.
    if (name.empty()) return;
    if (auto data = AssetBundle::FindInOpenBundles<SkeletonDataAsset>(name)) {
        component.SetSkeletonDataAsset(std::move(data));
    } else {
        Log::Error("Prefab: no skeleton data \"" + name + "\" in the open bundles; the component has none");
    }
}

}  // namespace

void AnimPrefabComponents::Register() {
    PrefabComponents::RegisterType<SkeletonAnimation>("SkeletonAnimation", ReadSkeletonData<SkeletonAnimation>);
    PrefabComponents::RegisterType<SkeletonGraphic>("SkeletonGraphic", ReadSkeletonData<SkeletonGraphic>);
}

}  // namespace Engine

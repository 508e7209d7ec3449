/*
 * Holds the two load modes and offers callback loads of game-object assets on top of the store.
 * Register must run before the loads, since the modes decide whether the store is asked at all.
 * Both loads pass the key to the AssetManager singleton and wrap a found object in an
 * AssetBundleInfo with an empty parameter.
 */
#include "framework/assets/AssetBundleCore.h"

#include "engine/core/Log.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetComponents.h"
#include "framework/assets/AssetManager.h"

namespace Asset {

CompileConditions AssetBundleCore::compileType = CompileConditions::Editor;
ResType AssetBundleCore::resType = ResType::Resource;

void AssetBundleCore::Register(CompileConditions compile, ResType res) {
    compileType = compile;
    // AppConst keeps its own copy for choosing folders, so the two must change together.
    AppConst::CompileType = compile;
    resType = res;
    AssetComponents::Register();
    AssetBundleManager::Register();
}

bool AssetBundleCore::IsBundleMode() {
    // Only Editor with Resource is outside bundle mode; Editor with AB_MODE, or Android with
    // Resource, is inside it.
    return compileType != CompileConditions::Editor || resType != ResType::Resource;
}

void AssetBundleCore::LoadAssetSync(const std::string& v, const std::function<void(AssetBundleInfo)>& p) {
    if (!p) return;
    std::shared_ptr<Engine::Asset> target;
    if (IsBundleMode())
        if (AssetManager* store = AssetManager::Instance()) target = store->Instantiate(v);
    if (!target) {
        Engine::Log::Error("No Asset:" + v);
        return;
    }
    p(AssetBundleInfo{{}, std::move(target)});
}

void AssetBundleCore::LoadAssetAsync(const std::string& v, std::function<void(AssetBundleInfo)> p,
                                     std::function<void()> missing) {
    if (!p) return;
    AssetManager* store = IsBundleMode() ? AssetManager::Instance() : nullptr;
    // Without a store no request was made and no reference counted, so `missing` is not called
    // here.
    if (!store) {
        Engine::Log::Error("No Asset:" + v);
        return;
    }
    store->LoadAssetAsync(
        v, [v, p = std::move(p), missing = std::move(missing)](std::shared_ptr<Engine::Asset> asset) {
            if (!asset) {
                Engine::Log::Error("No Asset:" + v);
                if (missing) missing();
                return;
            }
            p(AssetBundleInfo{{}, std::move(asset)});
        });
}

}  // namespace Asset

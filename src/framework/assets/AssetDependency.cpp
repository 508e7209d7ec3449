/*
 * Answers which bundles a bundle depends on, from a manifest that is either handed in or read from
 * its own bundle file. GetAllDependencies swaps sprite bundles for their atlases on each call,
 * while GetDependencies returns the manifest's names unchanged from a cache guarded by a mutex.
 * After Dispose there is no manifest, and both give empty lists for names not cached since.
 */
#include "framework/assets/AssetDependency.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "framework/assets/AppConst.h"
#include "framework/assets/SpriteAtlasConfigMap.h"
#include "framework/core/Util.h"

namespace Asset {

namespace {
constexpr const char* kManifestBundle = "StreamingAssets";
constexpr const char* kManifestAsset = "AssetBundleManifest";
}  // namespace

AssetDependency::AssetDependency(AtlasSource atlases) : atlases_(std::move(atlases)) {
    const std::string path = AppConst::GetAssetPath(kManifestBundle);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (auto bundle = Engine::AssetBundle::LoadFromFile(path, Corvane::Util::AB_Offset)) {
        manifest = bundle->LoadAsset<Engine::AssetBundleManifest>(kManifestAsset);
        // Passing false closes the bundle but leaves the manifest loaded from it usable.
        bundle->Unload(false);
    }
}

std::vector<std::string> AssetDependency::GetAllDependencies(const std::string& abName) const {
    std::vector<std::string> result;
    if (!manifest || !manifest->alive()) return result;
    // The source is tested first because calling an unset std::function throws.
    const Corvane::SpriteAtlasConfigMap* atlases = atlases_ ? atlases_() : nullptr;
    for (const std::string& name : manifest->GetAllDependencies(abName)) {
        std::string atlas;
        // An atlas equal to `abName` is not substituted, as the bundle would then depend on
        // itself.
        if (atlases && atlases->TryGetValue(name, atlas) && atlas != abName &&
            std::find(result.begin(), result.end(), atlas) == result.end()) {
            result.push_back(atlas);
        } else {
            result.push_back(name);
        }
    }
    return result;
}

std::vector<std::string> AssetDependency::GetDependencies(const std::string& fileName) {
    if (fileName.empty()) {
        Engine::Log::Error("file path error");
        return {};
    }
    std::lock_guard<std::mutex> lock(_lockdependence);
    auto it = _dependenceDic.find(fileName);
    if (it != _dependenceDic.end()) return it->second;
    std::vector<std::string> deps =
        manifest && manifest->alive() ? manifest->GetAllDependencies(fileName) : std::vector<std::string>{};
    // An empty list is cached as well, so a name asked for without a live manifest stays empty
    // until Dispose. The caller gets a copy, which it can use after the lock is released.
    _dependenceDic[fileName] = deps;
    return deps;
}

void AssetDependency::Dispose() {
    manifest.reset();
    std::lock_guard<std::mutex> lock(_lockdependence);
    _dependenceDic.clear();
}

}  // namespace Asset

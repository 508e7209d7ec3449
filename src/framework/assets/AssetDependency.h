#pragma once
// The dependency resolver: every bundle's dependencies from the content build's manifest, with
// each sprite bundle that has an atlas replaced by its atlas bundle.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/AssetBundleManifest.h"

namespace Corvane {
class SpriteAtlasConfigMap;
}

namespace Asset {

class AssetDependency {
public:
    explicit AssetDependency(std::shared_ptr<Engine::AssetBundleManifest> manifest,
                             const Corvane::SpriteAtlasConfigMap* atlases = nullptr)
        : manifest(std::move(manifest)), atlases_(atlases) {}

    // Every dependency of `abName`, remapped through the atlas table; empty without a manifest.
    std::vector<std::string> GetAllDependencies(const std::string& abName) const;
    // The manifest's list for `fileName`, cached; "file path error" for an empty name.
    std::vector<std::string> GetDependencies(const std::string& fileName);
    void Dispose();

    std::shared_ptr<Engine::AssetBundleManifest> manifest;

private:
    const Corvane::SpriteAtlasConfigMap* atlases_;
    std::mutex _lockdependence;
    std::map<std::string, std::vector<std::string>> _dependenceDic;
};

}  // namespace Asset

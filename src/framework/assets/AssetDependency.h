#pragma once
// The dependency resolver: every bundle's dependencies from the content build's manifest, with
// each sprite bundle that has an atlas replaced by its atlas bundle.
#include <functional>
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
    // The atlas table in force at the time a list is asked for; null (or unset) for none. The
    // table may be bound after the resolver is built.
    using AtlasSource = std::function<const Corvane::SpriteAtlasConfigMap*()>;

    explicit AssetDependency(std::shared_ptr<Engine::AssetBundleManifest> manifest, AtlasSource atlases = {})
        : manifest(std::move(manifest)), atlases_(std::move(atlases)) {}
    // Opens the manifest bundle's file itself (data folder first, then the package, past the
    // bundle prefix), keeps its manifest and closes the bundle. No manifest when it is missing.
    explicit AssetDependency(AtlasSource atlases = {});

    // Every dependency of `abName`, remapped through the atlas table; empty without a manifest.
    std::vector<std::string> GetAllDependencies(const std::string& abName) const;
    // The manifest's list for `fileName`, cached; "file path error" for an empty name.
    std::vector<std::string> GetDependencies(const std::string& fileName);
    void Dispose();

    std::shared_ptr<Engine::AssetBundleManifest> manifest;

private:
    AtlasSource atlases_;
    std::mutex _lockdependence;
    std::map<std::string, std::vector<std::string>> _dependenceDic;
};

}  // namespace Asset

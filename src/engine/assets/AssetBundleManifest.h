#pragma once
// The manifest of a content build: every bundle's dependencies, direct and indirect.
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"

namespace Engine {

class AssetBundleManifest : public Asset {
public:
    AssetBundleManifest(std::string name, ManifestData data)
        : Asset(std::move(name), AssetKind::Manifest), data_(std::move(data)) {}
    // Every dependency of the bundle in build order; empty for an unknown bundle.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const {
        for (const auto& [name, deps] : data_.bundles)
            if (name == bundle) return deps;
        return {};
    }
    std::vector<std::string> GetAllAssetBundles() const {
        std::vector<std::string> names;
        for (const auto& row : data_.bundles) names.push_back(row.first);
        return names;
    }
    static bool OfKind(AssetKind k) { return k == AssetKind::Manifest; }

private:
    ManifestData data_;
};

}  // namespace Engine

#pragma once
// Builds bundle files from folders: one bundle per subfolder of the input root, named like the
// folder, and the manifest bundle "StreamingAssets" listing every bundle's dependencies.
//
// In a bundle folder each file becomes one entry named by the file name without its extension;
// the extension chooses the kind: ".prefab", ".sprite", ".texture", ".spriteatlas", ".audio"
// (JSON descriptions, checked here), ".asset" (a data object, JSON), ".mat" (a material, JSON),
// ".skeleton" (skeletal-animation data, JSON), ".bytes" (raw), anything else text. A file
// ".dependencies" lists the bundles this one depends on directly, one name a line; the manifest
// holds the closure.
// Dependencies that form a cycle are refused ("dependency cycle: a -> b -> a").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace Engine {

class BundlePacker {
public:
    static constexpr const char* kManifestBundle = "StreamingAssets";
    static constexpr const char* kManifestAsset = "AssetBundleManifest";

    // The entries of one bundle folder, in file-name order; nothing and `error` set when a file
    // is unreadable or malformed or two entries of one kind share a name.
    static std::optional<std::vector<BundleInput>> ReadFolder(const std::filesystem::path& folder,
                                                              std::string& error);
    // Packs every bundle folder of `inputRoot` into `outputDir`, each file starting with
    // `prefixBytes` zero bytes, and writes the manifest bundle. False and `error` set on failure.
    static bool PackAll(const std::filesystem::path& inputRoot, const std::filesystem::path& outputDir,
                        uint32_t prefixBytes, std::string& error);
    // Writes one bundle file with the prefix in front.
    static bool WriteFile(const std::filesystem::path& file, const std::vector<BundleInput>& entries,
                          uint32_t prefixBytes, std::string& error);
    // The kind a file of this extension (with its dot) is packed as.
    static AssetKind KindOfExtension(const std::string& extension);
};

}  // namespace Engine

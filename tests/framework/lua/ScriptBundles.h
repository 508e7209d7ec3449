#pragma once
// Script bundles for tests: the .lua files of one fixture folder packed as the host reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/BundlePacker.h"
#include "framework/core/Util.h"

namespace Corvane::TestScripts {

// Packs the .lua files of `folder` (not its subfolders) into `bundleFile`, each entry named by its
// file without ".lua", with the bundle prefix.
inline void PackScripts(const std::filesystem::path& folder, const std::filesystem::path& bundleFile) {
    std::vector<Engine::BundleInput> entries;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().extension() != ".lua") continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.push_back({Engine::AssetKind::Text, item.path().stem().string(), std::move(bytes)});
    }
    std::filesystem::create_directories(bundleFile.parent_path());
    std::string error;
    ASSERT_TRUE(Engine::BundlePacker::WriteFile(bundleFile, entries, uint32_t(Util::AB_Offset), error)) << error;
}

}  // namespace Corvane::TestScripts

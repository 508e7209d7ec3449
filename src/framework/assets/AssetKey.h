#pragma once
// Asset keys name a bundle and an asset: "bundle.ext/asset.ext", optionally with folder parts in
// front of either name ("battle_config.asset/hero.conf", "common/icons.atlas/gold.texture").
// A key with one extension only ("login.ui") names a bundle whose asset has the bundle's name.
#include <string>
#include <string_view>

namespace Asset {

struct AssetKeyParts {
    std::string bundle;
    std::string asset;
};

class AssetKey {
public:
    // Split at every '.': the bundle is the text after the last '/' of the first piece; with
    // fewer than three pieces the asset is the bundle, otherwise it is the text after the last
    // '/' of the next-to-last piece.
    static AssetKeyParts Split(std::string_view key);
    // Whether a name may reach the file system as a bundle file name: not empty, and no '/',
    // '\\' or "..". Names come from config, Lua, pages and the network.
    static bool IsBareBundleName(std::string_view name);
};

}  // namespace Asset

/*
 * Checks how an asset key splits into a bundle name and an asset name, and which bundle names
 * count as bare.
 */
#include <gtest/gtest.h>

#include "framework/assets/AssetKey.h"

using namespace Asset;

TEST(AssetKey, SplitsBundleAndAssetNames) {
    struct Case {
        const char* key;
        const char* bundle;
        const char* asset;
    };
    // The key is cut at its dots: the first piece gives the bundle, the next-to-last the asset,
    // each without its path. "x/a.b/c.d/e.f" has "x/a" first and "d/e" next to last, giving a and
    // e. A key without dots serves as both.
    const Case cases[] = {
        {"battle_config.asset/hero.conf", "battle_config", "hero"},
        {"StreamingAssets.asset/AssetBundleManifest.asset", "StreamingAssets", "AssetBundleManifest"},
        {"common/icons.atlas/gold.texture", "icons", "gold"},
        {"common/icons/gold.texture", "gold", "gold"},
        {"login.ui", "login", "login"},
        {"sa_icons.spriteatlas", "sa_icons", "sa_icons"},
        {"bare", "bare", "bare"},
        {"x/a.b/c.d/e.f", "a", "e"},
        {"a..b", "a", ""},  // empty pieces are kept: the next-to-last is empty
        {".hidden", "", ""},
        {"", "", ""},
        {"a.b/", "a", "a"},
        {"dir/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const AssetKeyParts p = AssetKey::Split(c.key);
        EXPECT_EQ(p.bundle, c.bundle);
        EXPECT_EQ(p.asset, c.asset);
    }
}

TEST(AssetKey, OnlyBareNamesReachTheFileSystem) {
    for (const char* ok : {"battle_config", "sa_icons", "StreamingAssets", "a.b"})
        EXPECT_TRUE(AssetKey::IsBareBundleName(ok)) << ok;
    // One dot is allowed, but two in a row are refused even inside a name.
    for (const char* bad : {"", "../etc", "..", "a/b", "a\\b", "x..y", "\\"})
        EXPECT_FALSE(AssetKey::IsBareBundleName(bad)) << bad;
}

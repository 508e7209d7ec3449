/*
 * Packs small source folders through a fixture and checks both what comes out and the reason given
 * when packing is refused. The success tests read an output file back, parse its layout and
 * compare its entries, or the decoded manifest, with literal values. The refusal tests hand Pack
 * an error string and look for the expected message in it. Each table case builds its own folder,
 * so no sources or output carry over from the case before.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"

using namespace Engine;

namespace {

// The prefix is cut off before parsing, so offsets in the returned layout count from the end of
// the prefix, not from the start of the file. A failed parse is recorded but does not stop the
// test, and the layout is returned either way.
BundleLayout ParseFile(const std::vector<uint8_t>& file, size_t prefix) {
    const BundleParse p = BundleFormat::Parse(std::span(file).subspan(prefix));
    EXPECT_TRUE(p.ok) << p.error;
    return p.layout;
}

}  // namespace

TEST(BundlePacker, FileExtensionsChooseTheEntryKinds) {
    TestBundles::Folder f;
    // The blob's length is passed because its text starts with a zero byte, where a plain C string
    // would end. Two files named gold may share the bundle since their kinds differ.
    f.File("icons", "gold.texture", R"({"width":8,"height":8})")
        .File("icons", "gold.sprite", R"({"texture":"gold","rect":[0,0,8,8]})")
        .File("icons", "hero.conf", "{\"1\":{}}")
        .File("icons", "blob.bytes", std::string("\0\1\2", 3))
        .File("icons", "main.prefab", R"({"name":"main","children":[{"name":"a"}]})")
        .File("icons", "hit.audio", R"({"length":1.5})")
        .File("icons", "sa_icons.spriteatlas", R"({"tag":"sa_icons","sprites":{"gold":{}}})");
    f.PackOrFail(16);
    const auto file = TestBundles::ReadAll(f.out() / "icons");
    // Must stop the test on failure, since the next line forms an iterator 16 bytes into the file.
    ASSERT_GT(file.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16), std::vector<uint8_t>(16, 0));
    const BundleLayout layout = ParseFile(file, 16);
    std::vector<std::pair<std::string, AssetKind>> got;
    for (const auto& e : layout.entries) got.emplace_back(e.name, e.kind);
    // Order is part of the check: entries come out sorted by name, not in the order added, and the
    // sprite named gold precedes the texture.
    const std::vector<std::pair<std::string, AssetKind>> want = {
        {"blob", AssetKind::Bytes},           {"gold", AssetKind::Sprite},
        {"gold", AssetKind::Texture},         {"hero", AssetKind::Text},
        {"hit", AssetKind::AudioClip},        {"main", AssetKind::Prefab},
        {"sa_icons", AssetKind::SpriteAtlas},
    };
    EXPECT_EQ(got, want);
}

TEST(BundlePacker, ManifestListsEveryDependencyOnce) {
    TestBundles::Folder f;
    f.File("a", "a.conf", "a").File("b", "b.conf", "b").File("c", "c.conf", "c").File("d", "d.conf", "d");
    f.Depends("a", {"b", "c"}).Depends("b", {"d"}).Depends("c", {"d", "b"});
    f.PackOrFail();
    const auto file = TestBundles::ReadAll(f.out() / "StreamingAssets");
    const BundleLayout layout = ParseFile(file, 0);
    ASSERT_EQ(layout.entries.size(), 1u);
    EXPECT_EQ(layout.entries[0].name, "AssetBundleManifest");
    EXPECT_EQ(layout.entries[0].kind, AssetKind::Manifest);
    std::string error;
    auto m = AssetDecoder::Manifest(
        std::span(file).subspan(layout.dataStart + layout.entries[0].offset, layout.entries[0].size), error);
    ASSERT_TRUE(m) << error;
    // The lists include indirect dependencies, in the order a depth-first walk first meets them: a
    // reaches b, then b's d, then c, whose own d and b are already listed. d depends on nothing
    // and still gets an entry.
    const ManifestData want{{{"a", {"b", "d", "c"}}, {"b", {"d"}}, {"c", {"d", "b"}}, {"d", {}}}};
    EXPECT_EQ(m->bundles, want.bundles);
}

TEST(BundlePacker, BadContentIsRefusedWithItsReason) {
    struct Case {
        const char* bundle;
        const char* file;
        const char* text;
        const char* error;
    };
    // The last two cases fail on the bundle's name, not its content. StreamingAssets is the output
    // file that holds the manifest, so a bundle of that name would collide with it.
    const Case cases[] = {
        {"ui", "page.prefab", "{\"name\":3}", "name is not a string"},
        {"ui", "page.prefab", "not json", "not a JSON object"},
        {"ui", "t.texture", "{\"width\":-1}", "width out of range"},
        {"ui", "clip.audio", "{\"channels\":99}", "channels out of range"},
        {"bad.name", "a.conf", "x", "bad bundle name: bad.name"},
        {"StreamingAssets", "a.conf", "x", "bad bundle name: StreamingAssets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestBundles::Folder f;
        f.File(c.bundle, c.file, c.text);
        std::string error;
        EXPECT_FALSE(f.Pack(0, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(BundlePacker, TwoFilesOfOneKindAndNameAreRefused) {
    TestBundles::Folder f;
    // Both extensions give text entries, so the two files end up with the same kind and name.
    f.File("cfg", "hero.conf", "a").File("cfg", "hero.txt", "b");
    std::string error;
    EXPECT_FALSE(f.Pack(0, &error));
    EXPECT_NE(error.find("two text entries named hero"), std::string::npos) << error;
}

TEST(BundlePacker, UnknownDependencyIsRefused) {
    TestBundles::Folder f;
    f.File("a", "a.conf", "a").Depends("a", {"missing"});
    std::string error;
    EXPECT_FALSE(f.Pack(0, &error));
    EXPECT_NE(error.find("depends on unknown bundle missing"), std::string::npos) << error;
}

TEST(BundlePacker, DependencyCyclesAreRefused) {
    struct Case {
        std::vector<std::pair<std::string, std::vector<std::string>>> depends;
        const char* error;
    };
    // In the last case w leads into the cycle but is not on it, so the message starts at x and
    // leaves w out.
    const Case cases[] = {
        {{{"x", {"y"}}, {"y", {"x"}}}, "dependency cycle: x -> y -> x"},
        {{{"x", {"x"}}}, "dependency cycle: x -> x"},
        {{{"w", {"x"}}, {"x", {"y"}}, {"y", {"z"}}, {"z", {"x"}}}, "dependency cycle: x -> y -> z -> x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TestBundles::Folder f;
        // All four bundles exist in every case, so each dependency names a known bundle and the
        // cycle is what gets refused.
        for (const char* b : {"w", "x", "y", "z"}) f.File(b, "a.conf", b);
        for (const auto& [bundle, on] : c.depends) f.Depends(bundle, on);
        std::string error;
        EXPECT_FALSE(f.Pack(0, &error));
        EXPECT_EQ(error, c.error);
        // A refused pack must leave no manifest behind.
        EXPECT_FALSE(std::filesystem::exists(f.out() / "StreamingAssets"));
    }
}

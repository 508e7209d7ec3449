/*
 * Checks the store's bookkeeping for loads, dependencies and failures by reading bundle reference
 * counts after each step. The fixture's constructor only describes bundle content and fills the
 * atlas table; a test then calls Pack to write the files and pick the mode, and Bind when sprite
 * bundles should be replaced by their atlas bundle. A load normally adds one reference to its
 * bundle, and a bundle that closes gives back those it took on its dependencies. Tests pair loads
 * with UnLoadBundle calls, since the base destructor reports any ordinary bundle left with a
 * count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/SpriteAtlasConfigMap.h"

using namespace Asset;
using Engine::LogLevel;

namespace {

// The content forms a small graph: login needs icons and fx, sa_icons needs icons, two needs icons
// and icons2, and top needs mid, which needs deep.
class AssetManagerTest : public TestAssets::AssetsTest {
protected:
    AssetManagerTest() {
        files.File("battle_config", "hero.conf", "{\"1\":{\"id\":1}}")
            .File("battle_config", "skill.conf", "{}")
            .File("login", "login.prefab", R"({"name":"login"})")
            .File("icons", "gold.texture", R"({"width":8,"height":8})")
            .File("icons", "gold.sprite", R"({"texture":"gold"})")
            .File("icons2", "silver.sprite", R"({"texture":"silver"})")
            .File("sa_icons", "sa_icons.spriteatlas", R"({"tag":"sa_icons","sprites":{"gold":{}}})")
            .File("fx", "fx.conf", "fx")
            .File("deep", "deep.conf", "deep")
            .File("mid", "mid.conf", "mid")
            .File("top", "top.conf", "top")
            .Depends("login", {"icons", "fx"})
            .Depends("sa_icons", {"icons"})
            .Depends("two", {"icons", "icons2"})
            .File("two", "two.conf", "two")
            .Depends("mid", {"deep"})
            .Depends("top", {"mid"});
        // Two sprite bundles share one atlas bundle, which lets a test see what happens when both
        // occur in one dependency list.
        atlases.Initialize(R"({"icons":"sa_icons","icons2":"sa_icons"})");
    }
    // Tests that skip this call see dependency names as they were packed.
    void Bind() { store().SetSpriteAtlasConfigMap(&atlases); }

    Corvane::SpriteAtlasConfigMap atlases;
};

}  // namespace

TEST_F(AssetManagerTest, SynchronousLoadsCountReleasesCascadeAndDisposeRebuilds) {
    Pack();
    Bind();
    auto hero = store().LoadAssetBundle<Engine::TextAsset>("battle_config.asset/hero.conf");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->text(), "{\"1\":{\"id\":1}}");
    // The manifest bundle is open as well because the first load builds the resolver, which keeps
    // a reference on it in bundle mode.
    EXPECT_EQ(Of({"battle_config", "StreamingAssets"}),
              (Counts{{"battle_config", 1}, {"StreamingAssets", 1}}));

    // References are counted per load and not per asset, so a second asset of the same bundle
    // raises the same count.
    EXPECT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("battle_config.asset/skill.conf"));
    EXPECT_EQ(Count("battle_config"), 2);

    // The atlas bundle stands in for the sprite bundle in the dependency list.
    EXPECT_TRUE(store().Instantiate("login.ui"));
    EXPECT_EQ(Of({"login", "sa_icons", "fx", "icons"}),
              (Counts{{"login", 1}, {"sa_icons", 1}, {"fx", 1}, {"icons", 1}}));  // sa_icons keeps icons
    EXPECT_EQ(store()._GetBundle("login")->Dependencies, (std::vector<std::string>{"sa_icons", "fx"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);  // dependencies without an asset of their name are normal
    // Loading an open bundle again raises only its own count. Dependencies are held once per open
    // bundle, so login reaches 2 while sa_icons and fx stay at 1.
    EXPECT_TRUE(store().Instantiate("login.ui"));
    EXPECT_EQ(Of({"login", "sa_icons", "fx"}), (Counts{{"login", 2}, {"sa_icons", 1}, {"fx", 1}}));

    store().UnLoadBundle("login");
    EXPECT_EQ(Count("login"), 1);
    // This release takes login from 1 to 0 and closes it, which closes fx and sa_icons, and
    // sa_icons in turn closes icons.
    store().UnLoadBundle("login");
    EXPECT_EQ(Of({"login", "sa_icons", "fx", "icons"}),
              (Counts{{"login", -1}, {"sa_icons", -1}, {"fx", -1}, {"icons", -1}}));
    EXPECT_TRUE(hero->alive());  // battle_config is still open
    store().UnLoadBundle("battle_config");
    store().UnLoadBundle("battle_config");
    EXPECT_EQ(Count("battle_config"), -1);
    // The shared pointer is still held here, but that does not keep the asset alive: closing the
    // bundle ends it.
    EXPECT_FALSE(hero->alive());
    store().UnLoadBundle("battle_config");   // more releases than loads: nothing
    EXPECT_EQ(Count("StreamingAssets"), 1);  // the manifest stays open until the store is disposed

    store().Dispose();
    EXPECT_EQ(Count("StreamingAssets"), -1);
    EXPECT_EQ(Engine::AssetBundle::OpenCount(), openAtStart);
    // After Dispose there is no resolver, and loading the manifest's own key does not build one.
    // The single reference belongs to this load.
    EXPECT_TRUE(store().LoadAssetBundle<Engine::Asset>(AssetManager::kManifestKey));
    EXPECT_EQ(Count("StreamingAssets"), 1);
    // The next load rebuilds the resolver, which first returns that reference and opens the
    // manifest bundle afresh.
    EXPECT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("fx.asset/fx.conf"));
    // The manifest shows 1 and not 2, because the reference taken above was returned before the
    // resolver took its own.
    EXPECT_EQ(Of({"StreamingAssets", "fx"}), (Counts{{"StreamingAssets", 1}, {"fx", 1}}));
    store().UnLoadBundle("fx");
}

// Twelve loads each of two assets. Repeats count like first loads, so the users owe exactly 24
// releases, whether or not an asset was already loaded.
TEST_F(AssetManagerTest, OneReleasePerTableUnloadsTheConfigBundle) {
    Pack();
    for (int i = 0; i < 24; ++i)
        store().LoadAssetBundle<Engine::TextAsset>(i % 2 ? "battle_config.asset/hero.conf"
                                                         : "battle_config.asset/skill.conf");
    EXPECT_EQ(Count("battle_config"), 24);
    for (int i = 0; i < 24; ++i) store().UnLoadBundle("battle_config");
    EXPECT_EQ(Count("battle_config"), -1);
}

// The resolver lists direct and indirect dependencies, so top gives mid and deep. Names found in
// the atlas table are replaced by their atlas bundle, with the exceptions checked below.
TEST_F(AssetManagerTest, DependenciesAreRemappedThroughTheAtlasTable) {
    Pack();
    Bind();
    AssetDependency* deps = store().GetAssetDependency();
    ASSERT_TRUE(deps);
    EXPECT_EQ(deps->GetAllDependencies("login"), (std::vector<std::string>{"sa_icons", "fx"}));
    // The atlas bundle keeps its real dependency; remapping icons here would make sa_icons depend
    // on itself.
    EXPECT_EQ(deps->GetAllDependencies("sa_icons"), (std::vector<std::string>{"icons"}));
    // Both names map to sa_icons, but it appears once: icons is replaced and icons2 stays under
    // its own name.
    EXPECT_EQ(deps->GetAllDependencies("two"), (std::vector<std::string>{"sa_icons", "icons2"}));
    EXPECT_EQ(deps->GetAllDependencies("top"), (std::vector<std::string>{"mid", "deep"}));
    EXPECT_TRUE(deps->GetAllDependencies("unknown").empty());
    EXPECT_TRUE(deps->GetDependencies("").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "file path error"));
}

// Passing true as the last argument opens the bundle without counting the request. sa_icons sits
// open at 0 while icons has 1 from the dependency.
TEST_F(AssetManagerTest, AtlasRequestsTakeNoReference) {
    Pack();
    Bind();
    auto atlas = store().LoadAssetBundle<Engine::SpriteAtlas>("sa_icons.spriteatlas", {}, true);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(Of({"sa_icons", "icons"}), (Counts{{"sa_icons", 0}, {"icons", 1}}));
    store().LoadAssetBundle<Engine::SpriteAtlas>("sa_icons.spriteatlas", {}, true);
    EXPECT_EQ(Count("sa_icons"), 0);
    // An ordinary load of the same atlas does count, so its release goes from 1 to 0 and closes
    // the bundle that was opened uncounted.
    store().LoadAssetBundle<Engine::SpriteAtlas>("sa_icons.spriteatlas");
    EXPECT_EQ(Count("sa_icons"), 1);
    store().UnLoadBundle("sa_icons");
    EXPECT_EQ(Of({"sa_icons", "icons"}), (Counts{{"sa_icons", -1}, {"icons", -1}}));
}

// Both assets are called gold and live in one bundle. A cache keyed by bundle and name alone would
// answer the sprite request with the texture.
TEST_F(AssetManagerTest, CacheTellsKindsOfOneNameApart) {
    Pack();
    auto texture = store().LoadAssetBundle<Engine::Texture2D>("icons.x/gold.texture");
    auto sprite = store().LoadAssetBundle<Engine::Sprite>("icons.x/gold.sprite");
    ASSERT_TRUE(texture);
    ASSERT_TRUE(sprite);
    // The cached object comes back, and the load is still counted, hence three references.
    EXPECT_EQ(store().LoadAssetBundle<Engine::Texture2D>("icons.x/gold.texture"), texture);
    EXPECT_EQ(Count("icons"), 3);
    for (int i = 0; i < 3; ++i) store().UnLoadBundle("icons");
}

TEST_F(AssetManagerTest, MissingFilesAssetsAndBadNamesAreLoggedOnceAndAnswerNull) {
    Pack();
    // A missing asset keeps the counted reference; the later release returns it.
    EXPECT_EQ(store().LoadAssetBundle<Engine::TextAsset>("battle_config.asset/nope.conf"), nullptr);
    EXPECT_EQ(Count("battle_config"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no asset nope in bundle battle_config"));
    store().UnLoadBundle("battle_config");

    struct Case {
        const char* key;
        const char* message;
    };
    // The quoted name is what remains of the key after the bundle name is cut out of it; for three
    // of these keys that is nothing.
    const Case cases[] = {
        {"nosuch.asset/a.conf", "no bundle file for nosuch"},
        {"../../etc/passwd", "refused bundle name \"\""},
        {"a\\..\\b.asset/x.conf", "refused bundle name \"a\\"},
        {"", "refused bundle name \"\""},
        {"dir/", "refused bundle name \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        log.Clear();
        EXPECT_EQ(store().LoadAssetBundle<Engine::Asset>(c.key), nullptr);
        bool called = false;
        store().LoadAssetAsync(c.key, [&](std::shared_ptr<Engine::Asset>) { called = true; });
        world.Frames(2);
        // A bundle that cannot be opened gives no callback at all. That differs from a missing
        // asset in an open bundle, where the callback receives null.
        EXPECT_FALSE(called);
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);  // one line per load
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
}

TEST_F(AssetManagerTest, DataFolderIsSearchedBeforeThePackage) {
    Pack();
    TestBundles::Folder update;
    update.File("fx", "fx.conf", "updated");
    // The update has to use the same offset as the package, since the store reads both the same
    // way.
    update.PackOrFail(uint32_t(Corvane::Util::AB_Offset));
    const std::string data = AppConst::DataPath();
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(update.out() / "fx", data + "fx");
    EXPECT_EQ(AppConst::GetAssetPath("fx"), data + "fx");
    // login exists only in the package, so the search falls through to it.
    EXPECT_EQ(AppConst::GetAssetPath("login"), Packed("login").string());
    EXPECT_EQ(store().LoadAssetBundle<Engine::TextAsset>("fx.asset/fx.conf")->text(), "updated");
    store().UnLoadBundle("fx");
}

// fx opens before broken is tried, so a failed open has to undo the reference it already took.
// Both the synchronous and the queued path are checked.
TEST_F(AssetManagerTest, FailedOpensReturnTheirDependenciesReferences) {
    files.File("broken", "b.conf", "b").Depends("broken", {"fx"});
    Pack();
    {
        // Opening for both reading and writing keeps the rest of the file, so only the first byte
        // after the offset changes.
        std::fstream f(Packed("broken"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(Corvane::Util::AB_Offset);
        f.put('X');  // bad magic
    }
    EXPECT_EQ(store().LoadAssetBundle<Engine::Asset>("broken.asset/b.conf"), nullptr);
    EXPECT_EQ(Of({"broken", "fx"}), (Counts{{"broken", -1}, {"fx", -1}}));
    bool called = false;
    store().LoadAssetAsync("broken.asset/b.conf", [&](std::shared_ptr<Engine::Asset>) { called = true; });
    world.Frames(4);
    EXPECT_FALSE(called);
    EXPECT_FALSE(store().IsLoading("broken"));
    EXPECT_EQ(Of({"broken", "fx"}), (Counts{{"broken", -1}, {"fx", -1}}));
}

// Packing with false selects the editor mode. The resolver then closes the manifest bundle after
// reading it, yet its dependency lists still apply to login.
TEST_F(AssetManagerTest, OutsideBundleModeTheManifestIsReadAndClosed) {
    Pack(false);
    Bind();
    // The store itself still opens bundles (the script bundles load through it in every mode).
    ASSERT_TRUE(store().Instantiate("login.ui"));
    EXPECT_EQ(Of({"login", "sa_icons", "fx", "StreamingAssets"}),
              (Counts{{"login", 1}, {"sa_icons", 1}, {"fx", 1}, {"StreamingAssets", -1}}));
    store().UnLoadBundle("login");
}

// The resolver must look the table up when it is asked, not copy it when it is built; otherwise
// binding or unbinding later would have no effect.
TEST_F(AssetManagerTest, AnAtlasTableBoundAfterTheResolverIsBuiltApplies) {
    Pack();
    ASSERT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("fx.asset/fx.conf"));  // builds the resolver
    Bind();  // as the config holder does, later
    EXPECT_EQ(store().GetAssetDependency()->GetAllDependencies("login"),
              (std::vector<std::string>{"sa_icons", "fx"}));
    ASSERT_TRUE(store().Instantiate("login.ui"));
    EXPECT_EQ(Of({"sa_icons", "icons"}), (Counts{{"sa_icons", 1}, {"icons", 1}}));
    // fx has two references at this point, the direct load and login's dependency. Closing login
    // returns one and the next line the other.
    store().UnLoadBundle("login");
    store().UnLoadBundle("fx");
    store().SetSpriteAtlasConfigMap(nullptr);  // unbound: no remapping
    EXPECT_EQ(store().GetAssetDependency()->GetAllDependencies("login"),
              (std::vector<std::string>{"icons", "fx"}));
}

// A resolver also works without the store: it opens the manifest bundle, keeps the parsed manifest
// and closes the bundle again.
TEST_F(AssetManagerTest, AResolverOpensTheManifestItself) {
    Pack();
    const int open = Engine::AssetBundle::OpenCount();
    AssetDependency own([this] { return &atlases; });
    EXPECT_EQ(Engine::AssetBundle::OpenCount(), open);  // read and closed
    ASSERT_TRUE(own.manifest);
    EXPECT_EQ(own.GetAllDependencies("login"), (std::vector<std::string>{"sa_icons", "fx"}));
    // Without a table source the names come out unmapped.
    EXPECT_EQ(AssetDependency().GetAllDependencies("top"), (std::vector<std::string>{"mid", "deep"}));
    // With the file gone, a new resolver has no manifest and answers every lookup checked here
    // with an empty list.
    std::filesystem::remove(Packed(AssetManager::kManifestBundle));
    AssetDependency none;
    EXPECT_FALSE(none.manifest);
    EXPECT_TRUE(none.GetAllDependencies("login").empty());
}

/*
 * Checks loading assets out of bundles through the facade, and giving a bundle back once the image
 * that used it is gone. A load adds one to the bundle's count. Setting a sprite or texture also
 * tags the object with the bundle's name, and destroying or retagging that object leads to a
 * release two seconds later. Count reads -1 for a bundle that is not open and 0 for one that is
 * open without a counted user. In each test Pack runs before the facade is used.
 */
#include <gtest/gtest.h>

#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/AutoUnLoadTexture.h"

using namespace Asset;
using Engine::LogLevel;

namespace {

constexpr float kStep = 0.25f;  // exact in binary: 8 frames make the 2 s release delay

class AssetBundleManagerTest : public TestAssets::AssetsTest {
protected:
    AssetBundleManagerTest() {
        // The sprite gold lives in the bundle icons but names sa_icons as its atlas, so loading it
        // touches two bundles; the tests on release and on atlas requests depend on that split.
        files
            .File("sa_icons", "sa_icons.spriteatlas",
                  R"({"tag":"sa_icons","sprites":{"gold":{},"silver":{}}})")
            .File("sa_items", "sa_items.spriteatlas", R"({"tag":"sa_items","sprites":{"sword":{}}})")
            .File("icons", "gold.texture", R"({"width":8,"height":8})")
            .File("icons", "gold.sprite", R"({"texture":"gold","atlas":"sa_icons"})")
            .File("cfg", "a.conf", "A");
    }
    // Needs a living facade: Instance() is null once the facade's object has been destroyed, so
    // call this after Pack and before such a destruction.
    AssetBundleManager& facade() { return *AssetBundleManager::Instance(); }
    Engine::GameObject* NewImage(const char* name) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->AddComponent<Engine::Image>();
        return go;
    }
    // Destroys at the end of the next frame and steps the frame timer to just before the
    // release delay.
    void DestroyAndWaitAlmost(Engine::GameObject* go) {
        Engine::Object::Destroy(go);
        // The object dies at the end of this frame, which starts the delay; the seven frames after
        // it add up to 1.75 s, so one more step of 0.25 s reaches the 2 s.
        world.Tick(kStep);
        world.Frames(7, kStep);
    }
};

}  // namespace

TEST_F(AssetBundleManagerTest, OutsideBundleModeNothingLoads) {
    Pack(false);
    EXPECT_FALSE(AssetBundleCore::IsBundleMode());
    ASSERT_TRUE(AssetBundleManager::Instance());  // registering creates the facade in either mode
    AssetBundleInfo info = facade().LoadAssetSync("cfg.asset/a.conf", 7);
    EXPECT_EQ(info.target, nullptr);
    // The caller's parameter comes back even when nothing was loaded.
    EXPECT_EQ(std::any_cast<int>(info.param), 7);
    int calls = 0;
    facade().LoadAssetAsync("cfg.asset/a.conf", [&](AssetBundleInfo) { ++calls; });
    AssetBundleCore::LoadAssetSync("cfg.asset/a.conf", [&](AssetBundleInfo) { ++calls; });
    AssetBundleCore::LoadAssetAsync("cfg.asset/a.conf", [&](AssetBundleInfo) { ++calls; });
    world.Frames(3);
    EXPECT_EQ(calls, 0);
    // Four requests were made, yet just two errors are logged and none of the three callbacks
    // runs.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:cfg.asset/a.conf"));
}

TEST_F(AssetBundleManagerTest, AsynchronousAnswersFoundOrNot) {
    Pack();
    std::vector<std::string> got;
    facade().LoadAssetAsync(
        "cfg.asset/nope.conf",
        [&](AssetBundleInfo info) {
            // any_cast needs the exact stored type, which is why the parameter is passed as a
            // std::string and not as a literal.
            got.push_back(info.target ? "found" : std::any_cast<std::string>(info.param));
        },
        std::string("empty"));
    facade().LoadAssetAsync("cfg.asset/a.conf", [&](AssetBundleInfo info) {
        got.push_back(info.Require<Engine::TextAsset>()->text());
    });
    // Unlike the facade, the core does not call back for a missing asset, so "core" never shows up
    // in the answers.
    AssetBundleCore::LoadAssetAsync("cfg.asset/nope.conf", [&](AssetBundleInfo) { got.push_back("core"); });
    world.Tick();
    EXPECT_EQ(got, (std::vector<std::string>{"empty", "A"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:cfg.asset/nope.conf"));
    EXPECT_EQ(Count("cfg"), 3);  // every request served is counted, found or not
    // One unload for each of the three requests, the two that found nothing included.
    for (int i = 0; i < 3; ++i) store().UnLoadBundle("cfg");

    AssetBundleInfo text = facade().LoadAssetSync("cfg.asset/a.conf");
    EXPECT_THROW(text.Require<Engine::SpriteAtlas>(), std::bad_cast);
    EXPECT_THROW(text.Instantiate(), std::bad_cast);  // not a prefab
    store().UnLoadBundle("cfg");
}

TEST_F(AssetBundleManagerTest, ADestroyedImageReleasesItsBundleTwoSecondsLater) {
    Pack();
    Engine::GameObject* go = NewImage("icon");
    facade().SetSpriteImage(go->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    ASSERT_TRUE(go->GetComponent<Engine::Image>()->sprite());
    EXPECT_EQ(go->GetComponent<Engine::Image>()->sprite()->name(), "gold");
    EXPECT_EQ(go->GetComponent<AutoUnLoadTexture>()->abName, "sa_icons");
    EXPECT_EQ(Count("sa_icons"), 1);
    DestroyAndWaitAlmost(go);
    EXPECT_EQ(Count("sa_icons"), 1);
    // The eighth frame after the destruction: 8 * 0.25 = 2 s, and the single reference is dropped.
    world.Tick(kStep);
    EXPECT_EQ(Count("sa_icons"), -1);
}

TEST_F(AssetBundleManagerTest, AReleaseDueAfterTheStoreIsDisposedLapses) {
    Pack();
    Engine::GameObject* go = NewImage("icon");
    facade().SetSpriteImage(go->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    Engine::Object::Destroy(go);
    world.Tick(kStep);  // destroyed: the release is due 2 s later
    // Disposing drops the old counts while a release is still pending; if that release survived,
    // it would take away the reference that the next image is about to get.
    store().Dispose();  // a re-login
    Engine::GameObject* next = NewImage("icon");
    facade().SetSpriteImage(next->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    // 12 frames are 3 s, well past the moment when the old release was due.
    world.Frames(12, kStep);
    EXPECT_EQ(Count("sa_icons"), 1);  // the new user's reference
    Engine::Object::Destroy(next);
    // One frame for the destruction and eight for the delay would do; the rest is slack.
    world.Frames(12, kStep);
    EXPECT_EQ(Count("sa_icons"), -1);
}

TEST_F(AssetBundleManagerTest, NoReleaseWhileTheSpriteBundleIsHeldMoreThanItsAtlas) {
    Pack();
    Engine::GameObject* go = NewImage("icon");
    facade().SetSpriteImage(go->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    // The key's extension after the bundle name plays no part in finding the bundle, so both loads
    // count on icons and raise it to 2.
    store().LoadAssetBundle<Engine::Asset>("icons.x/gold.texture");
    store().LoadAssetBundle<Engine::Asset>("icons.x/gold.texture");
    DestroyAndWaitAlmost(go);
    // Now 11 frames, or 2.75 s, have passed since the destruction, so a release that had been
    // scheduled would show.
    world.Frames(4, kStep);
    EXPECT_EQ(Count("sa_icons"), 1);  // icons (2) was above sa_icons (1) at the destruction
    // No release will come for these references, so the test returns all three by hand.
    store().UnLoadBundle("sa_icons");
    store().UnLoadBundle("icons");
    store().UnLoadBundle("icons");
}

TEST_F(AssetBundleManagerTest, RetaggingReleasesThePreviousBundle) {
    Pack();
    Engine::GameObject* go = Engine::GameObject::Create("icon");
    auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
    facade().SetSpriteRenderer(renderer, "sa_icons.spriteatlas", "gold");
    facade().SetSpriteRenderer(renderer, "sa_items.spriteatlas", "sword");
    EXPECT_EQ(renderer->sprite()->name(), "sword");
    // The second call reuses the tag component; a second tag would release a bundle of its own
    // when the object is destroyed.
    EXPECT_EQ(go->GetComponents<AutoUnLoadTexture>().size(), 1u);
    EXPECT_EQ(Of({"sa_icons", "sa_items"}), (Counts{{"sa_icons", 1}, {"sa_items", 1}}));
    // Retagging starts the delay at once, so 8 frames are enough here, while the destruction below
    // needs a ninth for the object to go.
    world.Frames(8, kStep);
    EXPECT_EQ(Of({"sa_icons", "sa_items"}), (Counts{{"sa_icons", -1}, {"sa_items", 1}}));
    Engine::Object::Destroy(go);
    world.Frames(9, kStep);
    EXPECT_EQ(Count("sa_items"), -1);
}

TEST_F(AssetBundleManagerTest, ACopyCarriesNoClaimOnTheBundle) {
    Pack();
    Engine::GameObject* go = NewImage("icon");
    facade().SetSpriteImage(go->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    Engine::GameObject* copy = Engine::Object::Instantiate(go);
    ASSERT_TRUE(copy->GetComponent<AutoUnLoadTexture>());
    // The component is copied but its bundle name is not. With the name kept, destroying the copy
    // would release the one reference that the original still relies on.
    EXPECT_EQ(copy->GetComponent<AutoUnLoadTexture>()->abName, "");
    EXPECT_TRUE(copy->GetComponent<Engine::Image>()->sprite());
    Engine::Object::Destroy(copy);
    world.Frames(10, kStep);
    EXPECT_EQ(Count("sa_icons"), 1);  // only the original's destruction releases
    Engine::Object::Destroy(go);
    world.Frames(10, kStep);
    EXPECT_EQ(Count("sa_icons"), -1);
}

TEST_F(AssetBundleManagerTest, TexturesAndMissingImagesAreStillTagged) {
    Pack();
    Engine::GameObject* go = Engine::GameObject::Create("raw");
    auto* raw = go->AddComponent<Engine::RawImage>();
    facade().SetRawImage(raw, "icons.x/gold.texture");
    ASSERT_TRUE(raw->texture());
    EXPECT_EQ(raw->texture()->width(), 8);
    // The failed load is counted as well, and retagging within the same bundle still schedules a
    // release for the first load.
    facade().SetRawImage(raw, "icons.x/none.texture");
    EXPECT_EQ(raw->texture(), nullptr);  // a missing texture clears the image
    Engine::GameObject* img = NewImage("img");
    facade().SetSpriteImage(img->GetComponent<Engine::Image>(), "icons.spriteatlas",
                            "gold");  // no atlas there
    EXPECT_EQ(img->GetComponent<Engine::Image>()->sprite(), nullptr);
    EXPECT_EQ(Count("icons"), 3);  // the retag's release waits for its delay
    world.Frames(8, kStep);
    // Three loads less the retag's release leave 2, one for each tagged object, and their
    // destructions bring the bundle to -1.
    EXPECT_EQ(Count("icons"), 2);
    Engine::Object::Destroy(go);
    Engine::Object::Destroy(img);
    world.Frames(10, kStep);
    EXPECT_EQ(Count("icons"), -1);
}

TEST_F(AssetBundleManagerTest, EngineAtlasRequestsOpenTheAtlasAtCountZero) {
    Pack();
    Engine::SpriteAtlasManager::Request("sa_icons");
    // The engine's request opens the bundle without becoming a counted user, so a single later
    // load makes the count 1 and a single unload closes it.
    EXPECT_EQ(Count("sa_icons"), 0);
    ASSERT_TRUE(Engine::SpriteAtlasManager::Bound("sa_icons"));
    store().LoadAssetBundle<Engine::Asset>("sa_icons.spriteatlas");
    Engine::SpriteAtlasManager::Request("sa_icons");
    EXPECT_EQ(Count("sa_icons"), 1);  // an open atlas keeps its count
    store().UnLoadBundle("sa_icons");
    // A sprite bound late asks for its atlas when it is loaded.
    auto sprite = store().LoadAssetBundle<Engine::Sprite>("icons.x/gold.sprite");
    ASSERT_TRUE(sprite);
    // The unload above had closed the atlas; loading the sprite made the engine request it again,
    // hence 0 and not 1.
    EXPECT_EQ(Count("sa_icons"), 0);
    EXPECT_TRUE(Engine::SpriteAtlasManager::Bound("sa_icons")->GetSprite("gold"));
    store().UnLoadBundle("icons");
    // The facade stops answering when it is disabled.
    store().UnLoadBundle("sa_icons");
    facade().SetEnabled(false);
    Engine::SpriteAtlasManager::Request("sa_icons");
    EXPECT_EQ(Count("sa_icons"), -1);
}

TEST_F(AssetBundleManagerTest, ConfigTablesLoadAsTextThroughTheFacade) {
    files.File("battle_config", "hero.conf", "{\"1\":{}}").File("battle_config", "skill.conf", "{}");
    Pack();
    const char* tables[] = {"hero.conf", "skill.conf", "missing.conf"};
    std::vector<std::string> texts;
    for (const char* t : tables) {
        auto text =
            facade().LoadAssetSync(std::string("battle_config.asset/") + t).Require<Engine::TextAsset>();
        // For a missing asset Require returns null and does not throw; it throws for a target of
        // the wrong type.
        texts.push_back(text ? text->text() : "-");
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"{\"1\":{}}", "{}", "-"}));
    EXPECT_EQ(Count("battle_config"), 3);
    // The missing table was counted too, so the unloads follow the number of requests, not of
    // texts found.
    for (size_t i = 0; i < std::size(tables); ++i) store().UnLoadBundle("battle_config");
    EXPECT_EQ(Count("battle_config"), -1);
}

TEST_F(AssetBundleManagerTest, ATagDestroyedAfterTheFacadeReleasesNothing) {
    Pack();
    Engine::GameObject* go = NewImage("icon");
    facade().SetSpriteImage(go->GetComponent<Engine::Image>(), "sa_icons.spriteatlas", "gold");
    // Takes effect at once, so the facade is gone before the image's tag is destroyed.
    Engine::Object::DestroyImmediate(facade().gameObject());
    EXPECT_EQ(AssetBundleManager::Instance(), nullptr);
    Engine::Object::DestroyImmediate(go);  // at application end: nothing to release it through
    world.Frames(10, kStep);
    EXPECT_EQ(Count("sa_icons"), 1);
    // The tag could not give its reference back, so the test does it directly on the store.
    store().UnLoadBundle("sa_icons");
}

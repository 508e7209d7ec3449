/*
 * Packs three small bundles into a temporary folder, then opens them from disk or memory and loads
 * their assets, checking results and logged errors. Assets belong to the bundle they came from:
 * unloading with true ends them even while a test still holds pointers. Sprites add a second path,
 * where loading one can call a subscriber that opens another bundle and binds its atlas. Each test
 * has to unload what it opened, because the fixture compares the count of open bundles at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

// Bytes that stand before the bundle in each packed file. Packing and opening have to agree on it:
// with offset 0 the same file is reported as not being a bundle.
constexpr uint32_t kPrefix = 32;

class AssetBundleTest : public ::testing::Test {
protected:
    // The names overlap on purpose: "gold" is both a texture and a sprite in one bundle, and the
    // sprite names an atlas that lives in another. The page lists one component type that no test
    // registers, and puts an active leaf under an inactive parent.
    AssetBundleTest() {
        files.File("icons", "gold.texture", R"({"width":8,"height":4})")
            .File("icons", "gold.sprite", R"({"texture":"gold","rect":[0,0,8,4],"atlas":"sa_icons"})")
            .File("icons", "hero.conf", "{\"1\":{}}")
            .File("icons", "hit.audio", R"({"length":1.5,"frequency":22050,"channels":2})")
            .File("sa_icons", "sa_icons.spriteatlas",
                  R"({"tag":"sa_icons","sprites":{"gold":{"rect":[1,2,3,4]}}})")
            .File(
                "ui", "page.prefab",
                R"({"name":"page","components":[{"type":"Probe","fields":{"label":"hello"}},{"type":"Nope"}],
                      "children":[{"name":"hidden","active":false,"children":[{"name":"leaf","layer":5}]}]})");
        files.PackOrFail(kPrefix);
    }
    // Runs after the test's own locals are gone but before the members are, so the count taken at
    // the start can still be compared. A bundle left open by a test fails here rather than in a
    // later test.
    ~AssetBundleTest() override {
        SpriteAtlasManager::Reset();
        EXPECT_EQ(AssetBundle::OpenCount(), openAtStart);
    }
    std::filesystem::path Bundle(const char* name) const { return files.out() / name; }

    TestWorld world;
    LogCapture log;
    TestBundles::Folder files;
    int openAtStart = AssetBundle::OpenCount();
};

struct Probe : MonoBehaviour {
    std::string label;
    // A copy taken inside Awake, because reading the label after instantiation could not tell
    // whether it was set before or after Awake ran.
    std::string labelAtAwake;
    void Awake() override { labelAtAwake = label; }
};

}  // namespace

TEST_F(AssetBundleTest, LoadsEveryKindByNameAndType) {
    auto b = AssetBundle::LoadFromFile(Bundle("icons"), kPrefix);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "icons");
    // No atlas subscriber exists in this test, yet the sprite still loads although it names an
    // atlas.
    auto texture = b->LoadAsset<Texture2D>("gold");
    auto sprite = b->LoadAsset<Sprite>("gold");
    ASSERT_TRUE(texture && sprite);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(sprite->textureName(), "gold");
    EXPECT_EQ(b->LoadAsset<TextAsset>("hero")->text(), "{\"1\":{}}");
    EXPECT_FLOAT_EQ(b->LoadAsset<AudioClip>("hit")->length(), 1.5f);
    // Untyped: the first entry of the name in file order (sprite sorts before texture).
    EXPECT_EQ(b->LoadAsset("gold"), sprite);
    EXPECT_EQ(b->LoadAsset<Texture2D>("gold"), texture);  // the same object again
    // The name exists but only as text, so a typed load gives null instead of an object of the
    // wrong kind.
    EXPECT_EQ(b->LoadAsset<Texture2D>("hero"), nullptr);
    EXPECT_EQ(b->LoadAsset("missing"), nullptr);
    b->Unload(true);
    // The shared pointers keep the objects' memory valid, so they can be asked whether they are
    // alive; it is the unload that ended them.
    EXPECT_FALSE(texture->alive());
    EXPECT_FALSE(sprite->alive());
    EXPECT_EQ(b->LoadAsset("hero"), nullptr);
}

TEST_F(AssetBundleTest, BadFilesAreLoggedAndNotOpened) {
    std::filesystem::copy_file(Bundle("icons"), files.root() / "flipped");
    {
        // Opening for both reading and writing keeps the existing content, where output alone
        // would empty the file. The enclosing block closes the stream, so the change is on disk
        // before the file is loaded.
        std::fstream f(files.root() / "flipped", std::ios::in | std::ios::out | std::ios::binary);
        // Byte 30 counted from the start of the bundle lies past its 24-byte header, inside the
        // directory, which the checksum covers.
        f.seekp(kPrefix + 30);
        f.put('\x7f');
    }
    // Four bytes, fewer than the 32 to be skipped, so the read ends within the prefix.
    std::ofstream(files.root() / "short") << "tiny";
    {
        // Larger than any bundle may be; sparse, so it costs no disk.
        std::ofstream(files.root() / "huge").close();
        // Once the prefix is skipped, exactly one byte more than the limit remains.
        std::filesystem::resize_file(files.root() / "huge", BundleFormat::kMaxFileBytes + kPrefix + 1);
    }
    struct Case {
        std::filesystem::path file;
        const char* why;
    };
    const Case cases[] = {
        {files.root() / "absent", "missing or unreadable file"},
        {files.root() / "short", "truncated prefix"},
        {files.root() / "flipped", "checksum mismatch"},
        {files.root() / "huge", "oversized bundle"},
        {Bundle("icons"), "not a bundle"},  // read without skipping its prefix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without clearing, the errors of earlier cases would add up and the count of exactly one
        // per failed open would not hold.
        log.Clear();
        const uint64_t offset = c.file == Bundle("icons") ? 0 : kPrefix;
        EXPECT_EQ(AssetBundle::LoadFromFile(c.file, offset), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST_F(AssetBundleTest, AFileIsOpenOnceAtATime) {
    auto first = AssetBundle::LoadFromFile(Bundle("icons"), kPrefix);
    ASSERT_TRUE(first);
    EXPECT_EQ(AssetBundle::LoadFromFile(Bundle("icons"), kPrefix), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "another bundle already holds this file"));
    // Unload with false is enough to release the file, so the next open succeeds.
    first->Unload(false);
    auto again = AssetBundle::LoadFromFile(Bundle("icons"), kPrefix);
    EXPECT_TRUE(again);
    again->Unload(true);
}

TEST_F(AssetBundleTest, AsynchronousOpenCompletesOnALaterFrame) {
    auto request = AssetBundle::LoadFromFileAsync(Bundle("icons"), kPrefix);
    EXPECT_FALSE(request->isDone());
    // A single tick is enough to finish the open; right after the call the request is still
    // pending.
    world.Tick();
    ASSERT_TRUE(request->isDone());
    auto bundle = request->assetBundle();
    ASSERT_TRUE(bundle);
    bundle->Unload(true);

    // Asking for the bundle before the open is done completes it at once.
    auto early = AssetBundle::LoadFromFileAsync(Bundle("ui"), kPrefix);
    EXPECT_TRUE(early->assetBundle());
    EXPECT_TRUE(early->isDone());
    early->assetBundle()->Unload(true);

    // A failed open also ends as done, so waiting code must check the bundle for null and not only
    // the done flag.
    auto missing = AssetBundle::LoadFromFileAsync(files.root() / "absent", kPrefix);
    world.Tick();
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->assetBundle(), nullptr);
}

TEST_F(AssetBundleTest, ACorruptEntryFailsOnlyItsOwnLoad) {
    auto file = TestBundles::ReadAll(Bundle("icons"));
    file.back() ^= 0x20;  // the last byte belongs to the last entry's data
    // Loading from memory takes no offset, so the 32 prefix bytes are cut off here. The open
    // itself succeeds because the directory is intact; the damaged data is noticed only when that
    // entry is loaded.
    auto b = AssetBundle::LoadFromMemory(std::vector<uint8_t>(file.begin() + kPrefix, file.end()), "icons");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetAllAssetNames().back(), "hit");
    EXPECT_EQ(b->LoadAsset<AudioClip>("hit"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "corrupt entry hit in icons"));
    // A neighbour in the same bundle is unaffected.
    EXPECT_TRUE(b->LoadAsset<TextAsset>("hero"));
    b->Unload(true);
}

TEST_F(AssetBundleTest, LateBoundSpriteAsksForItsAtlasOnce) {
    std::vector<std::string> asked;
    std::shared_ptr<AssetBundle> atlasBundle;
    // The callback holds references to the two locals above, so it must be unsubscribed before
    // they go out of scope. The bundle is kept in the outer variable so that it can be unloaded at
    // the end.
    const int token =
        SpriteAtlasManager::Subscribe([&](const std::string& tag, const SpriteAtlasManager::Bind& bind) {
            asked.push_back(tag);
            // The tag doubles as the bundle's file name here.
            atlasBundle = AssetBundle::LoadFromFile(Bundle(tag.c_str()), kPrefix);
            bind(atlasBundle->LoadAsset<SpriteAtlas>(tag));
        });
    auto icons = AssetBundle::LoadFromFile(Bundle("icons"), kPrefix);
    auto sprite = icons->LoadAsset<Sprite>("gold");
    // The request arrives during the sprite's load, not on a later frame, so the list is already
    // filled with no tick in between.
    EXPECT_EQ(asked, std::vector<std::string>{"sa_icons"});
    auto atlas = SpriteAtlasManager::Bound("sa_icons");
    ASSERT_TRUE(atlas);
    EXPECT_FLOAT_EQ(atlas->GetSprite("gold")->rect()[3], 4.0f);
    icons->Unload(true);
    atlasBundle->Unload(true);
    EXPECT_EQ(SpriteAtlasManager::Bound("sa_icons"), nullptr);  // unloaded with its bundle
    SpriteAtlasManager::Unsubscribe(token);
}

TEST_F(AssetBundleTest, PrefabInstantiatesItsTreeWithFieldsSetBeforeAwake) {
    // The factory adds the component first and fills its field afterwards. The check on the label
    // seen in Awake therefore relies on instantiation holding Awake back until the factory has
    // returned.
    PrefabComponents::Register("Probe", [](GameObject& go, const nlohmann::json& fields) {
        auto* p = go.AddComponent<Probe>();
        PrefabComponents::Read(fields, "label", p->label);
        return p;
    });
    auto b = AssetBundle::LoadFromFile(Bundle("ui"), kPrefix);
    auto prefab = b->LoadAsset<Prefab>("page");
    ASSERT_TRUE(prefab);
    GameObject* page = prefab->Instantiate();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name(), "page");
    EXPECT_TRUE(page->activeSelf());
    auto* probe = page->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->labelAtAwake, "hello");
    Transform* leaf = page->transform()->Find("hidden/leaf");
    ASSERT_TRUE(leaf);
    // The leaf is not switched off itself; it is inactive through its parent "hidden". The path
    // lookup reaches it all the same.
    EXPECT_FALSE(leaf->gameObject()->activeInHierarchy());
    EXPECT_EQ(leaf->gameObject()->layer(), 5);
    // An unregistered component type costs only a warning; the rest of the tree is still built.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown component type Nope in page"));
    b->Unload(true);
    // The prefab pointer is still held, but its bundle has ended it, so it yields null instead of
    // a new object.
    EXPECT_EQ(prefab->Instantiate(), nullptr);
}

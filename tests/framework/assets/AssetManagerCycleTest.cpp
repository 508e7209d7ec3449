// Manifests the packer refuses, written by hand: dependencies in a circle, dependencies that do
// not open and chains longer than the store follows. Every load ends, calls back and leaves
// references that the users' releases undo.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/AssetsFixture.h"

using namespace Asset;
using Engine::LogLevel;

namespace {

// Packs six small bundles, a, b, c, x, y and z, each holding one asset of its own name. They carry
// no dependencies of their own; the tests add the edges by swapping the manifest.
class AssetManagerCycleTest : public TestAssets::AssetsTest {
protected:
    // A chain above 0 also packs l0, l1 and so on. Pack has to come before any Manifest call,
    // because packing puts the packer's own manifest in place.
    explicit AssetManagerCycleTest(int chain = 0) {
        for (const char* b : {"a", "b", "c", "x", "y", "z"}) files.File(b, std::string(b) + ".conf", b);
        for (int i = 0; i < chain; ++i) files.File(Link(i), "l.conf", "l");
        Pack();
    }
    static std::string Link(int i) { return "l" + std::to_string(i); }
    // Replaces the packed manifest by one listing `rows` ({"name":..,"dependencies":[..]}).
    void Manifest(const std::string& rows) {
        // The bundle is rebuilt by hand: AB_Offset zero bytes, the offset Pack gives the packer,
        // then a body with one manifest entry. Truncating drops the packed manifest entirely. A
        // store that has already read the old one keeps it until Dispose.
        const std::string text = R"({"bundles":[)" + rows + "]}";
        const std::vector<Engine::BundleInput> entries = {{Engine::AssetKind::Manifest, "AssetBundleManifest",
                                                           std::vector<uint8_t>(text.begin(), text.end())}};
        const std::vector<uint8_t> body = Engine::BundleFormat::Write(entries);
        std::ofstream out(Packed(AssetManager::kManifestBundle), std::ios::binary | std::ios::trunc);
        out.write(std::string(size_t(Corvane::Util::AB_Offset), '\0').data(), Corvane::Util::AB_Offset);
        out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    }
    // A synchronous load (counted) or a queued request of the bundle's own asset.
    void Load(const std::string& bundle, bool async) {
        const std::string key = bundle + ".asset/" + bundle + ".conf";
        if (!async) {
            EXPECT_TRUE(store().LoadAssetBundle<Engine::TextAsset>(key)) << key;
            return;
        }
        // Only queued requests are counted here. A null answer and a missing answer both leave
        // answered below asked, so one comparison catches either; a synchronous load is checked on
        // the spot.
        ++asked;
        store().LoadAssetAsync(key, [this](std::shared_ptr<Engine::Asset> a) { answered += a ? 1 : 0; });
    }
    int asked = 0;
    int answered = 0;
};

}  // namespace

// Loads through circular manifests have to end with one reference per load and one per followed
// dependency. The edge that closes the circle takes none: with x and y naming each other, loading
// x gives x 1 and y 1. If y also held x, releasing x would leave it at 1 and the pair would stay
// open.
TEST_F(AssetManagerCycleTest, CircularDependenciesLoadAndUnload) {
    struct Step {
        const char* bundle;
        bool async;
    };
    struct Case {
        const char* what;
        const char* manifest;
        std::vector<Step> loads;
        Counts counts;  // after every load has ended
    };
    const char* two = R"({"name":"x","dependencies":["y"]},{"name":"y","dependencies":["x"]})";
    const char* self = R"({"name":"z","dependencies":["z"]})";
    // Where both x and y are loaded, y has 2: its own load and x's dependency. In the three-bundle
    // case a has 2, its request and b's dependency, while b has only its request because a's edge
    // to b closes the circle.
    const Case cases[] = {
        {"two, asynchronous", two, {{"x", true}}, {{"x", 1}, {"y", 1}}},
        {"two, synchronous", two, {{"x", false}}, {{"x", 1}, {"y", 1}}},
        {"two, asynchronous then synchronous", two, {{"x", true}, {"y", false}}, {{"x", 1}, {"y", 2}}},
        {"two, both asynchronous", two, {{"x", true}, {"y", true}}, {{"x", 1}, {"y", 2}}},
        {"itself, asynchronous", self, {{"z", true}}, {{"z", 1}}},
        {"itself, synchronous", self, {{"z", false}}, {{"z", 1}}},
        // a waits for c, b for a; then a reaches b, which waits for it.
        {"three, joined while waiting",
         R"({"name":"a","dependencies":["c","b"]},{"name":"b","dependencies":["a"]},{"name":"c"})",
         {{"a", true}, {"b", true}},
         {{"a", 2}, {"b", 1}, {"c", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().Dispose();  // the next load reads the new manifest
        Manifest(c.manifest);
        // Without this, the warning of an earlier case would satisfy the check below.
        log.Clear();
        asked = answered = 0;
        for (const Step& s : c.loads) Load(s.bundle, s.async);
        world.Frames(6);
        EXPECT_EQ(answered, asked);
        Counts got;
        for (const auto& [name, count] : c.counts) got[name] = Count(name);
        EXPECT_EQ(got, c.counts);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "AssetManager: dependency cycle:"));
        EXPECT_TRUE(store().m_AssetBundleLoadingList.empty());
        // One release per load, in load order. For three bundles, a drops to 1, then closing b
        // gives back a's last reference, and closing a frees c.
        for (const Step& s : c.loads) store().UnLoadBundle(s.bundle);
        for (const auto& [name, count] : c.counts) EXPECT_EQ(Count(name), -1) << name;
    }
}

// A dependency without a file does not fail the bundle that names it, but it must not be
// remembered as held either. Otherwise closing x and y would each take a reference from whoever
// opens ghost later.
TEST_F(AssetManagerCycleTest, ADependencyThatDidNotOpenIsNeverReleased) {
    Manifest(R"({"name":"x","dependencies":["ghost"]},{"name":"y","dependencies":["ghost"]})");
    const auto ghost = Packed("ghost");
    Load("x", false);
    Load("y", true);
    world.Frames(3);
    // Just y's request counts here; x was loaded synchronously.
    EXPECT_EQ(answered, 1);
    // The file appears later and somebody else opens it.
    std::filesystem::copy_file(Packed("z"), ghost);
    // The copied file still contains z's asset, so the key names bundle ghost but asset z.
    ASSERT_TRUE(store().LoadAssetBundle<Engine::TextAsset>("ghost.asset/z.conf"));
    store().UnLoadBundle("x");
    store().UnLoadBundle("y");
    EXPECT_EQ(Count("ghost"), 1);  // not taken by the releases of x and y
    store().UnLoadBundle("ghost");
    std::filesystem::remove(ghost);
}

namespace {

class AssetManagerChainTest : public AssetManagerCycleTest {
protected:
    // Must stay above kMaxDependencyDepth, or the link at the bound would not exist and no error
    // would be logged.
    static constexpr int kChain = 70;
    AssetManagerChainTest() : AssetManagerCycleTest(kChain) {
        std::string rows;
        // Each row names just the next link, for example l0 lists l1, and l69 lists nothing. The
        // store therefore has to walk the chain link by link instead of finding it all in l0's
        // row.
        for (int i = 0; i < kChain; ++i)
            rows += (i ? "," : "") + std::string(R"({"name":")") + Link(i) + R"(","dependencies":[)" +
                    (i + 1 < kChain ? "\"" + Link(i + 1) + "\"" : "") + "]}";
        Manifest(rows);
    }
};

}  // namespace

// With a bound of 64, l0 to l63 open and l64 does not, yet l0's own load still succeeds. The
// expected message spells out 64 and l64, so it has to change together with the constant.
TEST_F(AssetManagerChainTest, LongDependencyChainsStopAtTheBound) {
    for (bool async : {false, true}) {
        SCOPED_TRACE(async);
        log.Clear();
        asked = answered = 0;
        const std::string key = "l0.asset/l.conf";
        if (async) {
            store().LoadAssetAsync(key, [this](std::shared_ptr<Engine::Asset> a) { answered += a ? 1 : 0; });
        } else {
            EXPECT_TRUE(store().LoadAssetBundle<Engine::TextAsset>(key));
        }
        // Queued dependencies open one after another, so the wait grows with the chain: 75 frames
        // for 70 links.
        world.Frames(kChain + 5);
        EXPECT_EQ(answered, async ? 1 : 0);
        const int bound = int(AssetManager::kMaxDependencyDepth);
        EXPECT_EQ(Count(Link(bound - 1)), 1);
        EXPECT_EQ(Count(Link(bound)), -1);
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "AssetManager: dependency chain deeper than 64 levels at l64"));
        // A single release has to cascade through all 64 open links. It also leaves the store
        // empty for the asynchronous round.
        store().UnLoadBundle("l0");
        for (int i = 0; i < kChain; ++i) EXPECT_EQ(Count(Link(i)), -1) << i;
    }
}

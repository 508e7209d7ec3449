// The fuzz target's body over a corpus made here: packed bundles of every kind, then every
// truncation, every single-byte change of header and directory, and spliced tails of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "engine/assets/BundleFixture.h"
#include "engine/assets/BundleFuzzBody.h"
#include "engine/core/LogCapture.h"

namespace {

std::vector<std::vector<uint8_t>> Seeds() {
    TestBundles::Folder f;
    f.File("all", "gold.texture", R"({"width":8,"height":8})")
        .File("all", "gold.sprite", R"({"texture":"gold","rect":[0,0,8,8],"atlas":"sa_all"})")
        .File("all", "hero.conf", "{\"1\":{\"id\":1}}")
        .File("all", "blob.bytes", std::string("\0\1\2\3", 4))
        .File("all", "page.prefab",
              R"({"name":"page","components":[{"type":"PoolGet","fields":{"prefabName":"x"}}],
                  "children":[{"name":"a","active":false,"children":[{"name":"b"}]}]})")
        .File("all", "hit.audio", R"({"length":0.25,"frequency":22050,"channels":2})")
        .File("all", "sa_all.spriteatlas", R"({"tag":"sa_all","sprites":{"gold":{"rect":[1,2,3,4]}}})")
        .File("dep", "d.conf", "d")
        .Depends("all", {"dep"});
    f.PackOrFail();
    return {TestBundles::ReadAll(f.out() / "all"), TestBundles::ReadAll(f.out() / "StreamingAssets")};
}

}  // namespace

TEST(BundleCorpus, SeedsDecodeWhole) {
    const auto seeds = Seeds();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(TestBundles::ProbeBundle(seeds[0]), 7);
    EXPECT_EQ(TestBundles::ProbeBundle(seeds[1]), 1);
}

TEST(BundleCorpus, DamagedSeedsNeverCrash) {
    Engine::LogCapture quiet;    // damaged entries are logged; nothing here asserts the lines
    std::mt19937 random(12345);  // fixed: the same corpus every run
    for (const auto& seed : Seeds()) {
        for (size_t n = 0; n < seed.size(); ++n) TestBundles::ProbeBundle(std::span(seed).first(n));
        const size_t head = std::min<size_t>(seed.size(), 400);
        for (size_t at = 0; at < head; ++at)
            for (uint8_t value :
                 {uint8_t(0), uint8_t(0xFF), uint8_t(seed[at] ^ 0x80), uint8_t(seed[at] + 1)}) {
                auto damaged = seed;
                damaged[at] = value;
                TestBundles::ProbeBundle(damaged);
            }
        for (int i = 0; i < 2000; ++i) {
            auto damaged = seed;
            const int flips = 1 + int(random() % 8);
            for (int k = 0; k < flips; ++k) damaged[random() % damaged.size()] = uint8_t(random());
            damaged.resize(random() % (damaged.size() + 64), uint8_t(random()));
            TestBundles::ProbeBundle(damaged);
        }
    }
}

// The seeds the fuzz target starts from: each a well-formed bundle, run through the same body.
// The deep ones are refused entry by entry; the others decode whole.
TEST(BundleCorpus, CheckedInSeedsParseAndHold) {
    Engine::LogCapture quiet;
    const std::map<std::string, int> decodedOf = {
        {"cyclic_manifest", 1}, {"deep_fields", 0}, {"deep_tree", 0},  {"every_kind", 7},
        {"fields_at_bound", 1}, {"manifest", 1},    {"plain_text", 1},
        {"material_and_rect", 2},  // a material and a prefab with node rects and a reference
    };
    std::map<std::string, int> got;
    for (const auto& item : std::filesystem::directory_iterator(CORVANE_BUNDLE_SEEDS)) {
        const auto bytes = TestBundles::ReadAll(item.path());
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(Engine::BundleFormat::Parse(bytes).ok) << name;
        got[name] = TestBundles::ProbeBundle(bytes);
    }
    EXPECT_EQ(got, decodedOf);
}

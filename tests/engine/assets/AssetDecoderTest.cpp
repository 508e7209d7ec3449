// Entries nested far deeper than any content is: refused with the level they passed, never a
// crash, whether decoded alone, packed or loaded from a bundle.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/LogCapture.h"

using namespace Engine;

namespace {

// A fields object of `levels` levels: the object and arrays inside it.
std::string Fields(int levels) {
    // The object counts as the first level, so 3 levels give {"a":[[]]} with two arrays. At least
    // 2 are needed: with 1 the key would have no value and the text would not be JSON.
    return "{\"a\":" + std::string(size_t(levels - 1), '[') + std::string(size_t(levels - 1), ']') + "}";
}

// Levels are counted from the fields object itself; the prefab, list and component around it are
// not included.
std::string PrefabWithFields(int levels) {
    return R"({"name":"p","components":[{"type":"Probe","fields":)" + Fields(levels) + "}]}";
}

// A chain of `levels` objects, each the only child of the one before.
std::string PrefabTree(int levels) {
    // Built with loops rather than recursion, so the helper can make chains of 20000 objects
    // without using up the stack itself.
    std::string text;
    for (int i = 0; i < levels; ++i) text += i ? R"(,"children":[{"name":"n")" : R"({"name":"n")";
    // Closes each child and its list, and the return adds the root's brace. For 2 levels the whole
    // is {"name":"n","children":[{"name":"n"}]}.
    for (int i = 0; i < levels; ++i) text += i ? "}]" : "";
    return text + "}";
}

// Only a view, with no copy. A temporary string passed in lives until the end of the full
// expression, so the decode has to happen in that same expression.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(AssetDecoder, NestingIsBoundedAndNamed) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // null: decodes
    };
    // The two bounds count differently. Fields may have exactly the maximum number of levels,
    // while a tree may have one object more, since the root is not counted as a level: 65 chained
    // objects pass and 66 do not. The last case shows that a key the decoder does not read may
    // nest to any of these depths without being refused.
    const Case cases[] = {
        {"fields at the bound", PrefabWithFields(AssetDecoder::kMaxFieldDepth), nullptr},
        {"fields one past it", PrefabWithFields(AssetDecoder::kMaxFieldDepth + 1),
         "fields of component Probe nest deeper than 64 levels"},
        {"fields 100000 deep", PrefabWithFields(100000),
         "fields of component Probe nest deeper than 64 levels"},
        {"tree at the bound", PrefabTree(AssetDecoder::kMaxPrefabDepth + 1), nullptr},
        {"tree one past it", PrefabTree(AssetDecoder::kMaxPrefabDepth + 2),
         "object tree deeper than 64 levels"},
        {"tree 20000 deep", PrefabTree(20000), "object tree deeper than 64 levels"},
        {"unread key 100000 deep", R"({"name":"p","extra":)" + Fields(100000) + "}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto prefab = AssetDecoder::Prefab(Bytes(c.text), error);
        if (c.error) {
            EXPECT_FALSE(prefab);
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_TRUE(prefab) << error;
        }
    }
    // The fields kept are the ones read, nested as they were.
    std::string error;
    const auto kept = AssetDecoder::Prefab(Bytes(PrefabWithFields(3)), error);
    ASSERT_TRUE(kept);
    // Three levels are the object and two arrays, so the value under "a" is one array inside
    // another.
    EXPECT_EQ(kept->components.at(0).fields["a"], nlohmann::json::parse("[[]]"));
}

TEST(AssetDecoder, DeepEntriesFailTheirOwnLoadAndThePack) {
    LogCapture log;
    const std::string deep = PrefabWithFields(100000);
    const std::string fine = PrefabWithFields(2);
    std::vector<BundleInput> entries = {
        {AssetKind::Prefab, "deep", std::vector<uint8_t>(deep.begin(), deep.end())},
        {AssetKind::Prefab, "fine", std::vector<uint8_t>(fine.begin(), fine.end())},
    };
    // Writing the bundle does not decode what it is given, so the deep entry gets in and the
    // bundle opens. The refusal comes when that entry is loaded, and the other one still loads.
    auto bundle = AssetBundle::LoadFromMemory(BundleFormat::Write(entries), "ui");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset("deep"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "bad prefab entry deep in ui: fields of component Probe nest deeper"));
    EXPECT_TRUE(bundle->LoadAsset("fine"));
    bundle->Unload(true);

    TestBundles::Folder f;
    f.File("ui", "deep.prefab", deep);
    std::string why;
    // The packer, by contrast, does decode its content and turns the whole pack down, naming the
    // source file. Pack is used because PackOrFail would report the expected failure as a test
    // failure.
    EXPECT_FALSE(f.Pack(0, &why));
    EXPECT_NE(why.find("deep.prefab: fields of component Probe nest deeper than 64 levels"),
              std::string::npos)
        << why;
}

TEST(AssetDecoder, RectsOfNodesAreCheckedFieldByField) {
    struct Case {
        const char* rect;
        const char* error;  // null: decodes
    };
    // Missing keys are accepted, even all of them, but a key that is present must have the right
    // length and hold only numbers. Only the anchored position may have a third value. The number
    // 1e300 is valid JSON and fits a double, but is beyond the range of a float.
    const Case cases[] = {
        {R"({})", nullptr},
        {R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "anchoredPosition": [3, 4],
             "sizeDelta": [-10, 20]})",
         nullptr},
        {R"({"anchoredPosition": [1, 2, 3]})", nullptr},
        {R"([0, 0])", "rect is not an object"},
        {R"({"pivot": [0]})", "pivot is not 2 numbers"},
        {R"({"sizeDelta": [1, 2, 3]})", "sizeDelta is not 2 numbers"},
        {R"({"anchoredPosition": [1]})", "anchoredPosition is not 2 or 3 numbers"},
        {R"({"anchorMin": [0, "0"]})", "anchorMin is not 2 numbers"},
        {R"({"anchorMax": [0, 1e300]})", "anchorMax out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        std::string error;
        const auto node =
            AssetDecoder::Prefab(Bytes(std::string(R"({"name":"p","rect":)") + c.rect + "}"), error);
        if (c.error) {
            EXPECT_FALSE(node);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(node) << error;
            // Even an empty rect object counts as present, so a node with defaults differs from a
            // node without a rect.
            EXPECT_TRUE(node->rect);
        }
    }
    std::string error;
    const auto full = AssetDecoder::Prefab(
        Bytes(R"({"name":"p","rect":{"pivot":[0,1],"anchoredPosition":[3,4]},"children":[{"name":"c"}]})"),
        error);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rect->pivot, (std::array<float, 2>{0, 1}));
    // Two values were given, so the third is filled with 0.
    EXPECT_EQ(full->rect->anchoredPosition, (std::array<float, 3>{3, 4, 0}));
    EXPECT_EQ(full->rect->anchorMin, (std::array<float, 2>{0.5f, 0.5f}));  // the engine's default
    // The child names no rect and gets none; it does not inherit its parent's.
    EXPECT_FALSE(full->children.at(0).rect);
}

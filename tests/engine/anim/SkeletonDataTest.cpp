/*
 * Follows skeleton data from JSON text to a loaded asset. SkeletonDataReader turns the text into
 * records or refuses it with a message naming the place of the fault, and SkeletonDataAsset wraps
 * the records for lookup by name. The same text is then packed into a bundle and loaded back, to
 * be compared with what the reader gives directly. At the end the fuzz target's seed files are run
 * as an ordinary test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "FuzzSkeletonInput.h"
#include "SkeletonFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/assets/SkeletonDataReader.h"

namespace {

// The reader takes raw bytes, so the text is passed as a view of its own storage, without a copy.
// On refusal the result is empty and the message is in error.
std::optional<Engine::SkeletonRecords> ReadText(const std::string& text, std::string& error) {
    return Engine::SkeletonDataReader::Read(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

TEST(SkeletonDataReader, RecordsWithDefaultsKeysInTimeOrderAndOverrides) {
    auto data = AnimTests::Hero();
    const Engine::SkeletonRecords& r = data->records();
    ASSERT_EQ(r.bones.size(), 3u);
    // A parent is an index into the bones, with -1 for none; the 1 of Weapon10 below is the hip.
    EXPECT_EQ(r.bones[0].parent, -1);
    // The root gives no scale. The default has to be 1, as 0 would collapse the bone and
    // everything under it.
    EXPECT_FLOAT_EQ(r.bones[0].scaleY, 1);
    EXPECT_FLOAT_EQ(r.bones[1].rotation, 90);
    EXPECT_EQ(r.bones[2].parent, 1);
    ASSERT_EQ(r.skins.size(), 2u);

    const Engine::SkeletonAnimationData* attack = data->FindAnimation("Attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->duration, 0.5f);
    ASSERT_EQ(attack->events.size(), 2u);
    // Written hit-then-sound, kept in time order; a key takes its event's values unless it gives its own.
    EXPECT_EQ(r.events[size_t(attack->events[0].event)].name, "sound");
    EXPECT_EQ(attack->events[0].stringValue, "swing");
    EXPECT_EQ(r.events[size_t(attack->events[1].event)].name, "hit");
    // The event declares 1, and the key's own 7 takes its place.
    EXPECT_EQ(attack->events[1].intValue, 7);
    EXPECT_EQ(data->FindAnimation("Nope"), nullptr);

    std::string error;
    // No section is required: an empty object is valid and gives empty records.
    auto empty = ReadText("{}", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->bones.empty() && empty->animations.empty());
}

TEST(SkeletonDataReader, BadDataIsRefusedNamingTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The numbers sit outside what the fields can hold: 1e300 is beyond a float, and 4294967296 is
    // 2 to the power 32, beyond a 32-bit integer. One case writes its events after the animations
    // that use them, yet is refused only for the key's time of 2 in a 1 s animation.
    const Case cases[] = {
        {"", "skeleton data is not a JSON object"},
        {"[1, 2]", "skeleton data is not a JSON object"},
        {R"({"bones": {}})", "skeleton data bones: not an array"},
        {R"({"bones": [3]})", "skeleton data bones[0]: not an object"},
        {R"({"bones": [{"x": 1}]})", "bones[0].name: missing or not a non-empty string"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bones[1].name: \"a\" is used twice"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         "bones[0].parent: \"b\" is not an earlier bone"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "bones[0].parent: \"a\" is not an earlier bone"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "bones[0].x: not a number"},
        {R"({"bones": [{"name": "a", "y": 1e300}]})", "bones[0].y: out of range"},
        {R"({"skins": [{"name": "s"}, {"name": "s"}]})", "skins[1].name: \"s\" is used twice"},
        {R"({"events": [{"name": "e", "int": 1.5}]})", "events[0].int: not an integer"},
        {R"({"events": [{"name": "e", "int": 4294967296}]})", "events[0].int: out of range"},
        {R"({"animations": [{"name": "a", "duration": -1}]})", "animations[0].duration: out of range"},
        {R"({"animations": [{"name": "a", "duration": 1, "events": [{"time": 2, "name": "e"}]}],
             "events": [{"name": "e"}]})",
         "animations[0].events[0].time: past the animation's end"},
        {R"({"animations": [{"name": "a", "duration": 1, "events": [{"time": 0.5, "name": "x"}]}]})",
         "animations[0].events[0].name: \"x\" is not a declared event"},
        {R"({"animations": [{"name": "a"}, {"name": "a"}]})", "animations[1].name: \"a\" is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ReadText(c.text, error));
        // Searched for as a part of the message, so a case may leave out the "skeleton data" in
        // front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(SkeletonDataReader, CountsAreBounded) {
    std::string text = R"({"skins": [)";
    // The <= writes one item more than allowed, 1025 for a limit of 1024. The names are numbered
    // so that the check for repeated names can't be what refuses the text.
    for (size_t i = 0; i <= Engine::SkeletonDataReader::kMaxSkins; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "s)") + std::to_string(i) + "\"}";
    text += "]}";
    std::string error;
    EXPECT_FALSE(ReadText(text, error));
    EXPECT_NE(error.find("skins: more than 1024 items"), std::string::npos) << error;
}

TEST(SkeletonDataBundle, PackedLoadedByKindAndRefusedWhenBad) {
    TestBundles::Folder files;
    // Both files are called "hero" apart from their extension, so the load below has to choose by
    // the asset type asked for.
    files.File("hero", "hero.skeleton", AnimTests::kHero).File("hero", "hero.txt", "not skeleton data");
    files.PackOrFail();
    auto bundle = Engine::AssetBundle::LoadFromFile(files.out() / "hero");
    ASSERT_TRUE(bundle);
    auto data = bundle->LoadAsset<Engine::SkeletonDataAsset>("hero");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->kind(), Engine::AssetKind::SkeletonData);
    // Kept in a variable because want refers to records inside it; taken from a temporary, the
    // reference would be left dangling.
    const auto hero = AnimTests::Hero();
    const auto& want = hero->records();
    ASSERT_EQ(data->records().animations.size(), want.animations.size());
    for (size_t i = 0; i < want.animations.size(); ++i) {
        EXPECT_EQ(data->records().animations[i].name, want.animations[i].name);
        EXPECT_FLOAT_EQ(data->records().animations[i].duration, want.animations[i].duration);
        EXPECT_EQ(data->records().animations[i].events.size(), want.animations[i].events.size());
    }
    ASSERT_EQ(data->records().bones.size(), want.bones.size());
    EXPECT_FLOAT_EQ(data->records().bones[1].y, 10);
    EXPECT_EQ(std::string(Engine::AssetKindName(Engine::AssetKind::SkeletonData)), "skeletondata");

    TestBundles::Folder spoiled;
    spoiled.File("hero", "hero.skeleton", R"({"animations": [{"name": "a", "duration": "long"}]})");
    std::string error;
    // Bad data is stopped while packing, with the reader's own message, and not first when the
    // bundle is loaded.
    EXPECT_FALSE(spoiled.Pack(0, &error));
    EXPECT_NE(error.find("animations[0].duration: not a number"), std::string::npos) << error;
}

// Every seed of the fuzz target reads (or is refused) and plays without fault.
TEST(SkeletonDataFuzzCorpus, SeedsRun) {
    // Counted so that an empty folder fails the test instead of passing it with nothing run.
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(CORVANE_SKELETON_SEEDS)) {
        std::ifstream in(item.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        Corvane::FuzzSkeleton::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 5u);
}

}  // namespace

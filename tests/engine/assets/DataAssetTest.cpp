#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/LogCapture.h"

// ".asset" files are packed as data objects: one JSON object of fields, checked when packed and
// when loaded, and told apart from a text of the same name.
TEST(DataAssetTest, DataObjectsArePackedCheckedAndLoadedByKind) {
    TestBundles::Folder files;
    files.File("lang", "pack.asset", R"({"configs":[{"id":1,"text":"a"}]})").File("lang", "pack.txt", "plain");
    files.PackOrFail();
    auto bundle = Engine::AssetBundle::LoadFromFile(files.out() / "lang");
    ASSERT_NE(bundle, nullptr);
    std::shared_ptr<Engine::DataAsset> data = bundle->LoadAsset<Engine::DataAsset>("pack");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind(), Engine::AssetKind::Data);
    EXPECT_EQ(data->fields()["configs"][0]["text"], "a");
    ASSERT_NE(bundle->LoadAsset<Engine::TextAsset>("pack"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("pack")->text(), "plain");
    bundle->Unload(true);
    EXPECT_FALSE(data->alive());
    EXPECT_EQ(data->fields()["configs"].size(), 1u);  // its fields stay readable for their holder

    for (const char* bad : {"[1,2]", "{\"open\":", "7"}) {
        SCOPED_TRACE(bad);
        TestBundles::Folder spoiled;
        spoiled.File("lang", "pack.asset", bad);
        std::string error;
        EXPECT_FALSE(spoiled.Pack(0, &error));
        EXPECT_NE(error.find("pack"), std::string::npos) << error;
    }
}

namespace {

// A record type of the tests: a sheet with a positive size.
struct TestSheet : Engine::DataRecord {
    int size = 0;
};

void RegisterTestSheet() {
    Engine::DataRecordRegistry::Register(
        "TestSheet",
        [](const nlohmann::json& fields, std::string& error) -> std::shared_ptr<Engine::DataRecord> {
            auto size = fields.find("size");
            if (size == fields.end() || !size->is_number_integer() || size->get<int64_t>() <= 0) {
                error = "size is not a positive integer";
                return nullptr;
            }
            auto sheet = std::make_shared<TestSheet>();
            sheet->size = int(size->get<int64_t>());
            return sheet;
        });
}

}  // namespace

// A data object naming a registered type loads as that type's record; an unknown type or fields
// the reader refuses fail that entry's load with the reason, and the packer refuses what is not
// a data object at all.
TEST(DataAssetTest, TypedObjectsAreReadByTheirRegisteredType) {
    RegisterTestSheet();
    TestBundles::Folder files;
    files.File("sheets", "good.asset", R"({"$type":"TestSheet","size":8})")
        .File("sheets", "unknown.asset", R"({"$type":"NoSuchType","size":8})")
        .File("sheets", "refused.asset", R"({"$type":"TestSheet","size":-1})")
        .File("sheets", "plain.asset", R"({"size":8})");
    files.PackOrFail();
    auto bundle = Engine::AssetBundle::LoadFromFile(files.out() / "sheets");
    ASSERT_NE(bundle, nullptr);

    auto good = bundle->LoadAsset<Engine::DataAsset>("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->typeName(), "TestSheet");
    ASSERT_NE(good->As<TestSheet>(), nullptr);
    EXPECT_EQ(good->As<TestSheet>()->size, 8);
    auto plain = bundle->LoadAsset<Engine::DataAsset>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->record(), nullptr);
    EXPECT_EQ(plain->As<TestSheet>(), nullptr);

    Engine::LogCapture log;
    EXPECT_EQ(bundle->LoadAsset<Engine::DataAsset>("unknown"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "data type \"NoSuchType\" is not registered"));
    EXPECT_EQ(bundle->LoadAsset<Engine::DataAsset>("refused"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "size is not a positive integer"));

    const std::string deep = std::string(70, '[') + std::string(70, ']');
    for (const std::string& bad :
         {std::string(R"({"$type":7})"), std::string(R"({"$type":""})"), R"({"a":)" + deep + "}"}) {
        SCOPED_TRACE(bad);
        TestBundles::Folder spoiled;
        spoiled.File("sheets", "bad.asset", bad);
        std::string error;
        EXPECT_FALSE(spoiled.Pack(0, &error));
        EXPECT_NE(error.find("bad"), std::string::npos) << error;
    }
}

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

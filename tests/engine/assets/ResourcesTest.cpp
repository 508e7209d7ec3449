/*
 * Checks where a resource path is looked up: first among objects registered in code, then in the
 * resources bundle of the current world's package folder. The tests write a real bundle file into
 * that folder before the first load. They also check that a miss or a wrong type gives null with a
 * warning, and that switching worlds switches the bundle but keeps the registrations.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A resources bundle in the world's package folder with entries named by path.
void WriteResources(const std::vector<BundleInput>& entries) {
    std::filesystem::create_directories(Application::streamingAssetsPath());
    std::string error;
    // A failure here returns from this helper alone; the calling test goes on and fails at its
    // first load.
    ASSERT_TRUE(BundlePacker::WriteFile(
        std::filesystem::path(Application::streamingAssetsPath()) / Resources::kBundleName, entries, 0,
        error))
        << error;
}

struct ResourcesTest : testing::Test {
    TestWorld world;
    LogCapture log;
    // A destructor's body runs before the members are destroyed, so the reset happens while the
    // world and the log capture still exist.
    ~ResourcesTest() override { Resources::Reset(); }
};

TEST_F(ResourcesTest, RegisteredFirstThenThePackagedBundle) {
    WriteResources({{AssetKind::Text, "UI/Material/grayscalemat", Bytes("packaged")},
                    {AssetKind::Texture, "ui_page_web", Bytes(R"({"width":4,"height":2})")}});
    auto packaged = Resources::Load<TextAsset>("UI/Material/grayscalemat");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(packaged->text(), "packaged");
    EXPECT_EQ(Resources::Load("UI/Material/grayscalemat"), packaged);  // cached by the bundle

    auto registered = std::make_shared<TextAsset>("grayscalemat", AssetKind::Text, Bytes("by code"));
    Resources::Register("UI/Material/grayscalemat", registered);
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Material/grayscalemat"), registered);
    // Registering null takes the registration away, and the packaged object shows through again,
    // still the same instance as before.
    Resources::Register("UI/Material/grayscalemat", nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Material/grayscalemat"), packaged);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ResourcesTest, MissesAndWrongKindsAreLoggedNulls) {
    WriteResources({{AssetKind::Text, "item/1001", Bytes("x")}});
    auto registered = std::make_shared<TextAsset>("tex", AssetKind::Text, Bytes("y"));
    Resources::Register("item/registered", registered);
    struct Case {
        const char* path;
        bool asTexture;  // else as text
    };
    // The second and third paths do name an object, one packaged and one registered, but it is a
    // text asked for as a texture. They give the same warning as a path that names nothing.
    for (const Case c : {Case{"item/1002", false}, Case{"item/1001", true}, Case{"item/registered", true},
                         Case{"../resources", false}, Case{"", false}}) {
        SCOPED_TRACE(c.path);
        // Drops the warnings of the previous case, so each case must produce its own.
        log.Clear();
        const bool missing =
            c.asTexture ? !Resources::Load<Texture2D>(c.path) : !Resources::Load<TextAsset>(c.path);
        EXPECT_TRUE(missing);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("no resource at \"") + c.path + "\""));
    }
    // Another world with its own package folder and no resources bundle: the old bundle is let go.
    {
        TestWorld other;
        EXPECT_EQ(Resources::Load("item/1001"), nullptr);
        EXPECT_EQ(Resources::Load("item/registered"), registered);  // registrations are not per folder
    }
    // With the inner world gone, the first world's folder is current again and its bundle is found
    // once more.
    EXPECT_TRUE(Resources::Load<TextAsset>("item/1001"));
}

}  // namespace

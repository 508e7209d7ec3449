/*
 * Follows material entries from JSON text to loaded object, then materials made and copied in
 * code. The first test runs a table of texts through the decoder alone, then puts a good and a bad
 * one into an in-memory bundle to show that loading reports the decoder's reason. The second
 * covers the defaults of unset properties and how far a copy is independent of its source.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Material.h"
#include "engine/core/LogCapture.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Material, EntriesDecodeCheckedAndLoadFromBundles) {
    struct Case {
        const char* text;
        const char* error;  // null: decodes
    };
    // The empty object decodes, so no field is required. The bundle below picks cases 0 and 2 by
    // index, so reordering this table changes what it tests.
    const Case cases[] = {
        {R"({"shader": "UI/Grey", "floats": {"_Amount": 0.5}, "colors": {"_Color": [1, 0, 0, 1]},
             "textures": {"_MainTex": "page"}})",
         nullptr},
        {R"({})", nullptr},
        {R"({"floats": [1]})", "floats is not an object"},
        {R"({"floats": {"_A": "x"}})", "_A is not a number"},
        {R"({"colors": {"_C": [1, 2]}})", "_C is not 4 numbers"},
        {R"({"textures": {"_T": 3}})", "_T is not a string"},
        {R"({"supported": 1})", "supported is not a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto text = Bytes(c.text);
        const auto data = AssetDecoder::Material(text, error);
        EXPECT_EQ(bool(data), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    LogCapture log;
    // The bad entry does not keep the bundle from being written or opened; it fails when it is
    // itself loaded, with the entry and bundle names put before the reason.
    auto bundle = AssetBundle::LoadFromMemory(
        BundleFormat::Write({{AssetKind::Material, "UI/Material/grayscalemat", Bytes(cases[0].text)},
                             {AssetKind::Material, "bad", Bytes(cases[2].text)}}),
        "resources");
    ASSERT_TRUE(bundle);
    auto grey = bundle->LoadAsset<Material>("UI/Material/grayscalemat");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->shaderName(), "UI/Grey");
    EXPECT_TRUE(grey->shaderSupported());
    EXPECT_EQ(grey->GetFloat("_Amount"), 0.5f);
    EXPECT_EQ(grey->GetColor("_Color"), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(grey->GetTextureName("_MainTex"), "page");
    EXPECT_EQ(bundle->LoadAsset<Material>("bad"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "bad material entry bad in resources: floats is not an object"));
    bundle->Unload(true);
}

TEST(Material, CopiesAreNewInstancesAndUnsetPropertiesHaveDefaults) {
    auto blur = Material::WithShader("BlurEffectMat", "UI/Blur", false);
    EXPECT_FALSE(blur->shaderSupported());
    // Reading an unset property gives a default, here 0 for a float and white for a color, so
    // HasProperty is the way to tell unset from set to that value.
    EXPECT_FALSE(blur->HasProperty("_Size"));
    EXPECT_EQ(blur->GetFloat("_Size"), 0);
    EXPECT_EQ(blur->GetColor("_Color"), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(blur->GetTexture("_MainTex"), nullptr);
    blur->SetFloat("_Size", 3);
    auto texture = std::make_shared<Texture2D>("shot", TextureData{4, 4});
    blur->SetTexture("_MainTex", texture);
    auto copy = Material::CopyOf(*blur);
    EXPECT_NE(copy, blur);
    copy->SetFloat("_Size", 5);
    EXPECT_EQ(blur->GetFloat("_Size"), 3);
    // The copy holds the same texture object, while its floats are its own: setting 5 on the copy
    // left 3 in the source.
    EXPECT_EQ(copy->GetTexture("_MainTex"), texture);
    EXPECT_EQ(copy->GetTextureName("_MainTex"), "shot");
    EXPECT_TRUE(copy->HasProperty("_MainTex"));
}

}  // namespace

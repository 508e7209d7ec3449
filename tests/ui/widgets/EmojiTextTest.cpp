#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/BundleFixture.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "ui/widgets/EmojiText.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Vector2;

namespace {

// Two emoji of the sheet, behind a header line.
const char* kTable =
    "id\tcode\tname\tx\ty\tsize\n"
    "1\t[bq01]\tsmile\t0.5\t0.25\t0.25\n"
    "2\t[bq02]\tcry\t0\t0\t0.125\n";

// The emoji table packed in its bundle, read in bundle mode; undone at the end.
struct EmojiBundle {
    explicit EmojiBundle(const std::string& table) {
        SingletonState::ResetAll();
        files.File("emoji_conf", "emoji_conf.lua", table);
        files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
    }
    ~EmojiBundle() {
        if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
        Remove();
        SingletonState::ResetAll();
    }
    void Remove() {
        std::filesystem::remove(std::filesystem::path(Engine::Application::streamingAssetsPath()) / "emoji_conf");
    }
    TestBundles::Folder files;
};

// An emoji text of the Default font at size 20 over a 400 x 100 rect centred on its pivot: the
// first line's glyphs stand from y 30 to 50, 'a' 10 wide, "%" 15.
struct Scene {
    Engine::LogCapture log;
    Engine::TestWorld world;
    Engine::Canvas* canvas = nullptr;
    EmojiText* text = nullptr;

    explicit Scene(float width = 400) {
        auto* root = GameObject::Create("uiroot");
        canvas = root->AddComponent<Engine::Canvas>();
        auto* object = GameObject::CreateWith<Engine::RectTransform>("chat", root->transform());
        static_cast<Engine::RectTransform*>(object->transform())->SetSizeDelta({width, 100});
        text = object->AddComponent<EmojiText>();
        text->SetFontSize(20);
    }
    const std::vector<Engine::UIVertex>& Draw(const std::string& value) {
        text->SetText(value);
        world.Tick();
        return text->mesh().vertices;
    }
};

}  // namespace

TEST(EmojiText, TheDisplayTextAndItsSizes) {
    Scene s;
    const std::pair<std::string, std::string> cases[] = {
        {"a[bq01]b[x-]", "a%%b[x-]"},
        {"[bq123][Z9]", "%%%%"},
        {"[[bq01]]", "[%%]"},
        {"\xFF[bq1]", "\uFFFD%%"},  // ill-formed bytes: one replacement character
    };
    for (const auto& [raw, shown] : cases) {
        s.text->SetText(raw);
        EXPECT_EQ(s.text->emojiText(), shown) << raw;
    }
    s.text->SetText("a[bq01]b");
    EXPECT_FLOAT_EQ(s.text->preferredWidth(), 50);  // a 10, %% 30, b 10: not the code's 60
    EXPECT_FLOAT_EQ(s.text->preferredHeight(), 20);
}

TEST(EmojiText, EachListedCodeIsDrawnOverItsOwnPlaceholders) {
    struct Case {
        std::string text;
        bool richText;
        size_t quads;
        int emojiQuad;  // the mesh quad of the emoji; -1 none
        float left;     // its left edge
    };
    const Case cases[] = {
        {"a[bq01]b", true, 3, 1, -190 + 6.3f},
        {"a [bq01]", true, 2, 1, -185 + 6.3f},            // after a space, which has no quad
        {"<b>[bq01]</b>c", true, 2, 0, -200 + 6.3f},      // after a stripped tag
        {"[zz][bq01]", true, 3, 2, -170 + 6.3f},          // after a code the table lacks
        {"[bq99]x", true, 3, -1, 0},                      // not listed: its placeholders stay
        {"a[bq01]", false, 3, -1, 0},                     // rich text off: none
        {"\u4E2D[bq02]", true, 2, 1, -180 + 6.3f},
    };
    Scene s;
    EmojiBundle bundle(kTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.text->SetSupportRichText(c.richText);
        const std::vector<Engine::UIVertex>& v = s.Draw(c.text);
        ASSERT_EQ(v.size(), c.quads * 4);
        if (c.emojiQuad < 0) {
            for (const Engine::UIVertex& vertex : v) EXPECT_EQ(vertex.uv1, (Vector2{0, 0}));
            continue;
        }
        // A square of side 0.7 x 2 x 15 = 21 stands 0.3 x 21 right of the first placeholder,
        // centred on the glyphs' 20 of height.
        const size_t q = size_t(c.emojiQuad) * 4;
        EXPECT_FLOAT_EQ(v[q].position.x, c.left);
        EXPECT_FLOAT_EQ(v[q].position.y, 50.5f);
        EXPECT_FLOAT_EQ(v[q + 1].position.x, c.left + 21);
        EXPECT_FLOAT_EQ(v[q + 2].position.y, 29.5f);
        EXPECT_FLOAT_EQ(v[q + 3].position.x, c.left);
    }

    // The sheet coordinates, inset by a 64th of the side: (0.5, 0.25) of side 0.25.
    const std::vector<Engine::UIVertex>& v = s.Draw("a[bq01]b");
    const float e = 0.25f / 64;
    EXPECT_EQ(v[7].uv1, (Vector2{0.5f + e, 0.25f + e}));            // bottom left
    EXPECT_EQ(v[6].uv1, (Vector2{0.75f - e, 0.25f + e}));           // bottom right
    EXPECT_EQ(v[5].uv1, (Vector2{0.75f - e, 0.5f - e}));            // top right
    EXPECT_EQ(v[4].uv1, (Vector2{0.5f + e, 0.5f - e}));             // top left
    EXPECT_EQ(v[8].position, (Engine::Vector3{-160, 50, 0}));       // 'b' as laid out
    EXPECT_EQ(s.text->mesh().indices.size(), 18u);

    // Ill-formed bytes read as U+FFFD: the mesh is that of the replacements written out.
    const std::vector<Engine::UIVertex> written = s.Draw("\uFFFD[bq01]\u4E2D\uFFFD[bq02]\uFFFD");
    EXPECT_EQ(s.Draw("\xFF[bq01]\u4E2D\xE4\xB8[bq02]\xC0"), written);

    // The drawing cleared the font-texture guard: a rebuilt texture redraws the text.
    s.text->FontTextureChanged();
    EXPECT_TRUE(s.text->verticesDirty());
}

TEST(EmojiText, TheTableIsReadOnceAndItsBundleReleased) {
    Scene s;
    EmojiBundle bundle(kTable);
    EXPECT_EQ(EmojiText::m_EmojiIndexDict(), nullptr);  // nothing drawn yet
    s.Draw("[bq02]");
    const EmojiMap* table = EmojiText::m_EmojiIndexDict();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), 2u);
    EXPECT_EQ(table->at("[bq02]"), (EmojiInfo{0, 0, 0.125f}));
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("emoji_conf"), nullptr);

    // A second text of the same run draws from the table read before.
    bundle.Remove();
    auto* other = GameObject::CreateWith<Engine::RectTransform>("other", s.text->transform()->parent())
                      ->AddComponent<EmojiText>();
    other->rectTransform()->SetSizeDelta({400, 100});
    other->SetText("[bq01]");
    s.world.Tick();
    ASSERT_EQ(other->mesh().vertices.size(), 4u);
    EXPECT_NE(other->mesh().vertices[0].uv1, (Vector2{0, 0}));
}

TEST(EmojiText, WithoutATableOrWithAnOffsetNoEmojiIsDrawn) {
    {
        Scene s;
        EXPECT_EQ(s.Draw("a[bq01]").size(), 12u);  // three plain quads
        EXPECT_TRUE(s.log.Contains(LogLevel::Error, "emoji_conf.lua: missing; no emoji is drawn"));
        ASSERT_NE(EmojiText::m_EmojiIndexDict(), nullptr);
        EXPECT_TRUE(EmojiText::m_EmojiIndexDict()->empty());
        EXPECT_TRUE(s.Draw("").empty());
        s.text->SetFont(nullptr);
        EXPECT_TRUE(s.Draw("a[bq01]").empty());
    }
    // A pixel-perfect canvas moves a rect 401 wide by half a pixel: every quad is drawn plain,
    // shifted by it.
    Scene s(401);
    EmojiBundle bundle(kTable);
    s.canvas->SetPixelPerfect(true);
    const std::vector<Engine::UIVertex>& v = s.Draw("a[bq01]");
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].position.x, -201);
    EXPECT_FLOAT_EQ(v[4].position.x, -191);
    EXPECT_EQ(v[4].uv1, (Vector2{0, 0}));
}

TEST(EmojiText, TableLinesAreReadOrSkippedWithTheirNumber) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    const EmojiMap table = ParseEmojiTable(
        "1\t[h]\tx\t1\t1\t1\n"           // the header is not read
        "1\t[bq01]\tx\t0.5\t0.25\t0.25\n"
        "\n"
        "1\t[bq02]\tx\t1\t2\n"           // line 4: five fields
        "1\t[bq03]\tx\t1,5\t2\t3\n"      // line 5: no decimal number
        "1\t[bq01]\tx\t9\t9\t9\n"        // line 6: a repeat
        "1\t[bq04]\tx\t 1e-1 \t+2\t3\r\n"
        "1\t[bq05]\tx\tnan\t1\t1\n"      // line 8
        "1\t[bq06]\tx\t1\t-1\t.5\textra");
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("[bq01]"), (EmojiInfo{0.5f, 0.25f, 0.25f}));
    EXPECT_EQ(table.at("[bq04]"), (EmojiInfo{0.1f, 2, 3}));
    EXPECT_EQ(table.at("[bq06]"), (EmojiInfo{1, -1, 0.5f}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "emoji_conf.lua: line 4 has fewer than six fields"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "emoji_conf.lua: line 5 holds a field that is no number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "emoji_conf.lua: line 6 repeats the code [bq01]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "emoji_conf.lua: line 8 holds a field that is no number"));
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(ParseEmojiTable("").empty());
}

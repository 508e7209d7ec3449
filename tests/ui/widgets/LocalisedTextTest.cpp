/*
 * Checks how a label or image takes its content, font settings and position from the current
 * language, and how a text is broken and shortened to fit its rect. For the language tests, a
 * fresh manager with a small pack is installed first, then the component is added and given its
 * fields, and a frame lets it apply them. Later language changes are made by swapping the pack's
 * contents and invoking the manager's event by hand. The fitting tests call the component directly
 * and compare the shown string, using known character widths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/core/SingletonState.h"
#include "framework/language/LanguageManager.h"
#include "ui/widgets/CaptureText.h"
#include "ui/widgets/MultilingualText.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::Vector2;
using Font = MultilingualText::FontType;
using Pos = MultilingualText::PosType;

namespace {

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A fresh language manager on `language` with a pack of the given entries.
LanguageManager* Languages(int32_t language, const std::vector<LanConfig>& entries) {
    // Resetting first drops the manager of an earlier test or case. Call this before adding
    // components, since they are expected to subscribe to the manager installed here.
    SingletonState::ResetAll();
    LanguageManager* manager = LanguageManager::Instance();
    auto pack = std::make_shared<LanguagePack>();
    pack->configs = entries;
    // Run after the entries are assigned, so that the prepared data is built from them;
    // SetPackText keeps the same order.
    pack->InitData();
    manager->languagePack = pack;
    manager->type = language;
    return manager;
}

// Replaces all entries of the pack with this single one and tells nobody. A test must invoke
// onLanugageChanged itself for a component to notice.
void SetPackText(int32_t id, const std::string& text) {
    LanguageManager* manager = LanguageManager::Instance();
    manager->languagePack->configs = {LanConfig{id, LanType::Text, text}};
    manager->languagePack->InitData();
}

// A label with a Text but no localisation until Add is called. The members initialise in the order
// they are declared, so go must stay ahead of text, which is added to it.
struct LocalisedText {
    GameObject* go = GameObject::CreateWith<RectTransform>("label");
    Engine::Text* text = go->AddComponent<Engine::Text>();
    MultilingualText* multi = nullptr;

    // A recognisable start value: reading it back later proves that nothing has written the text.
    LocalisedText() { text->SetText("authored"); }
    // Fields can be filled in after the component is added because it applies nothing before its
    // first frame.
    MultilingualText* Add(int32_t id, std::vector<Font> fonts, std::vector<Pos> positions) {
        multi = go->AddComponent<MultilingualText>();
        multi->id = id;
        multi->fontTypes = std::move(fonts);
        multi->posTypes = std::move(positions);
        return multi;
    }
};

}  // namespace

TEST(MultilingualText, TextOverridesFollowTheCurrentLanguageThenLanguageOne) {
    struct Case {
        const char* name;
        int32_t language;
        int32_t id;
        // An entry holds a language, the best-fit flag, whether to set the size, and the size. {1,
        // true, false, 99} thus turns best fit on but leaves the size at 14.
        std::vector<Font> fonts;
        // Looked up separately from the fonts, but for a text only once a font entry has matched.
        // A position for language 2 stays unused when the fonts list only language 3.
        std::vector<Pos> positions;
        std::string text;
        bool bestFit;
        int fontSize;
        Vector2 position;
    };
    // The position of a rect that was not moved; in the same way false and 14 in the table are the
    // Text's own defaults.
    const Vector2 none{0, 0};
    const std::vector<Case> cases{
        {"id -1 keeps the authored text, overrides still apply", 2, -1, {{2, true, true, 30}},
         {{2, {5, 6}}}, "authored", true, 30, {5, 6}},
        {"pack text; language 1 serves a language without entries", 3, 10,
         {{1, true, false, 99}, {2, false, true, 40}}, {{2, {1, 1}}, {1, {7, 8}}}, "ten", true, 14, {7, 8}},
        {"the current language wins over language 1 listed first", 2, 10,
         {{1, false, true, 40}, {2, true, true, 30}}, {{1, {7, 8}}, {2, {5, 6}}}, "ten", true, 30, {5, 6}},
        {"first match in list order", 2, 10, {{2, true, true, 30}, {2, false, true, 40}},
         {{2, {5, 6}}, {2, {9, 9}}}, "ten", true, 30, {5, 6}},
        {"no font entry: neither font nor position", 2, 10, {{3, true, true, 30}}, {{2, {5, 6}}}, "ten",
         false, 14, none},
        {"font entry without a position entry", 2, 10, {{2, false, true, 12}}, {{3, {5, 6}}}, "ten", false,
         12, none},
        {"an absent id shows nothing", 2, 99, {}, {}, "", false, 14, none},
    };
    for (const Case& c : cases) {
        Engine::TestWorld world;
        // The pack knows only id 10. Id 99 is looked up and gives an empty string, while -1 skips
        // the lookup and leaves "authored" standing.
        Languages(c.language, {{10, LanType::Text, "ten"}});
        LocalisedText label;
        label.Add(c.id, c.fonts, c.positions);
        world.Tick();
        EXPECT_EQ(label.text->text(), c.text) << c.name;
        EXPECT_EQ(label.text->resizeTextForBestFit(), c.bestFit) << c.name;
        EXPECT_EQ(label.text->fontSize(), c.fontSize) << c.name;
        EXPECT_FLOAT_EQ(Rect(label.go)->anchoredPosition().x, c.position.x) << c.name;
        EXPECT_FLOAT_EQ(Rect(label.go)->anchoredPosition().y, c.position.y) << c.name;
    }
}

TEST(MultilingualText, AnImageTakesThePackSpriteAScaleOf0625AndItsPosition) {
    Engine::TestWorld world;
    Languages(2, {{20, LanType::Sprite, "hero/icon_1001"}});
    GameObject* go = GameObject::CreateWith<RectTransform>("icon");
    auto* image = go->AddComponent<Engine::Image>();
    auto* multi = go->AddComponent<MultilingualText>();
    multi->type = MultilingualText::MultilingualType::Image;
    multi->id = 20;
    // The current language is 2 and the only entry is for 1, so the fallback to language 1 holds
    // for images too.
    multi->posTypes = {{1, {3, 4}}};  // no font entries: an image still reaches the position
    world.Tick();
    auto* tag = go->GetComponent<Asset::AutoUnLoadTexture>();
    ASSERT_NE(tag, nullptr);
    // The bundle name comes from the part of the sprite path before the slash: "hero/icon_1001"
    // gives "sa_hero".
    EXPECT_EQ(tag->abName, "sa_hero");
    // The field was not set by the test; the component found the Image on its own object.
    EXPECT_EQ(multi->image.Get(), image);
    for (float s : {go->transform()->localScale().x, go->transform()->localScale().y,
                    go->transform()->localScale().z})
        EXPECT_FLOAT_EQ(s, 0.625f);
    EXPECT_FLOAT_EQ(Rect(go)->anchoredPosition().x, 3);
    EXPECT_FLOAT_EQ(Rect(go)->anchoredPosition().y, 4);
}

TEST(MultilingualText, ALanguageChangeAppliesAtOnceOnScreenAndOnceWhenAHiddenPageShows) {
    Engine::TestWorld world;
    LanguageManager* manager = Languages(1, {{10, LanType::Text, "one"}});
    LocalisedText label;
    label.Add(10, {}, {});
    // Taken after the component was added but before its first frame. The count rises by one only
    // in that frame, which shows when it subscribes.
    const size_t before = manager->onLanugageChanged.Count();
    EXPECT_EQ(label.text->text(), "authored");  // nothing before its first frame
    world.Tick();
    EXPECT_EQ(label.text->text(), "one");
    EXPECT_EQ(manager->onLanugageChanged.Count(), before + 1);

    SetPackText(10, "two");
    manager->onLanugageChanged.Invoke();
    EXPECT_EQ(label.text->text(), "two");  // on screen: at once
    // A change applied at once must not stay pending, or the next time the label is shown would
    // apply it again.
    EXPECT_FALSE(label.multi->isChange);

    label.go->SetActive(false);
    SetPackText(10, "three");
    manager->onLanugageChanged.Invoke();
    // A hidden label still hears the event, but only notes that a change is due and keeps its old
    // text.
    EXPECT_TRUE(label.multi->isChange);
    EXPECT_EQ(label.text->text(), "two");
    label.go->SetActive(true);
    // No frame lies between showing the label and this check: the pending change is applied during
    // SetActive itself.
    EXPECT_EQ(label.text->text(), "three");
    EXPECT_FALSE(label.multi->isChange);

    // Applied once: showing it again without a change leaves a hand-set text alone.
    label.text->SetText("by hand");
    label.go->SetActive(false);
    label.go->SetActive(true);
    world.Tick();
    EXPECT_EQ(label.text->text(), "by hand");

    // A hidden page: the change waits on the parent too.
    GameObject* page = GameObject::CreateWith<RectTransform>("page");
    label.go->transform()->SetParent(page->transform());
    // The label's own active flag stays on; it is hidden only through its parent, and the change
    // must wait all the same.
    page->SetActive(false);
    SetPackText(10, "four");
    manager->onLanugageChanged.Invoke();
    EXPECT_EQ(label.text->text(), "by hand");
    page->SetActive(true);
    EXPECT_EQ(label.text->text(), "four");

    Engine::Object::Destroy(label.go);
    // Destroy takes effect with the frame, so the listener count can be compared only after this
    // tick.
    world.Tick();
    EXPECT_EQ(manager->onLanugageChanged.Count(), before);
    manager->onLanugageChanged.Invoke();  // no listener left behind on a dead object
}

namespace {

// A Text with a CaptureText beside it, in a rect of a chosen size. The Text is declared, and so
// added, before the component that works on it.
struct Fitted {
    GameObject* go = GameObject::CreateWith<RectTransform>("fitted");
    Engine::Text* text = go->AddComponent<Engine::Text>();
    CaptureText* capture = go->AddComponent<CaptureText>();

    Fitted(Vector2 size, float lineSpacing = 1) {
        Rect(go)->SetSizeDelta(size);
        text->SetFontSize(20);  // Default font: "a" 10, "." and "i" 5, CJK 20 pixels; a line 20 high
        text->SetLineSpacing(lineSpacing);
    }
};

}  // namespace

TEST(CaptureText, BreaksLinesByMeasuredCharactersAndEndsAnOverflowWithDots) {
    // The three dots take 15 pixels. In a width of 35, "aaa..." would need 45, so the last line is
    // cut to "aa...", which is exactly 35. With wide characters in 45, two and the dots need 55,
    // leaving one and the dots at 35.
    struct Case {
        const char* name;
        Vector2 size;
        float lineSpacing;
        std::string content;
        std::string shown;
    };
    // A cut line loses at least its last character: "ab" becomes "a..." even in a rect 100 wide.
    // With a line spacing of 1.5 a second line is refused at a height of 45 and accepted at 50.
    const std::vector<Case> cases{
        {"fits one line: unchanged", {100, 20}, 1, "abc", "abc"},
        {"exactly full width stays on the line", {30, 20}, 1, "aaa", "aaa"},
        {"breaks where the next character passes the width", {35, 40}, 1, "aaaaaa", "aaa\naaa"},
        {"three lines in two: the second cut until it and three dots fit", {35, 40}, 1, "aaaaaaaaa",
         "aaa\naa..."},
        {"spaces and narrow letters are measured", {35, 40}, 1, "a ia aaa", "a ia \naaa"},
        {"wide characters", {45, 20}, 1, "一二三", "一..."},
        {"line spacing grows each line", {35, 45}, 1.5f, "aaaa", "aa..."},
        {"line spacing, room for the second line", {35, 50}, 1.5f, "aaaa", "aaa\na"},
        {"a line feed starts a line", {100, 40}, 1, "ab\ncd", "ab\ncd"},
        {"a line feed past the height cuts the line before it", {100, 20}, 1, "ab\ncd", "a..."},
        {"narrower than three dots: empty", {10, 20}, 1, "aaaa", ""},
        {"a bad byte is one replacement character", {40, 20}, 1, "a\xff" "bcd", "a\uFFFD..."},
    };
    for (const Case& c : cases) {
        Engine::TestWorld world;
        Fitted f(c.size, c.lineSpacing);
        world.Tick();
        f.capture->SetText(c.content);
        EXPECT_EQ(f.text->text(), c.shown) << c.name;
        // The full string is kept next to the shortened one, so a later fit can start from the
        // whole text.
        EXPECT_EQ(f.capture->content, c.content) << c.name;
    }
}

TEST(CaptureText, MeasuresInUnitsAndRefusesEmptyContentOrARectBelowOneLine) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    // One pixel lower than the 20 that a single line needs.
    Fitted f({100, 19});
    EXPECT_EQ(f.capture->myRect(), Rect(f.go));
    EXPECT_EQ(f.capture->myText(), f.text);
    // 10 + 10 + 5: the narrow dot is measured by its own width.
    EXPECT_FLOAT_EQ(f.capture->GetWidth("aa."), 25);
    EXPECT_FLOAT_EQ(f.capture->GetHeight("a"), 20);

    f.text->SetText("before");
    f.capture->SetText("abc");
    EXPECT_EQ(f.text->text(), "before");  // a rect lower than one line keeps what it showed
    EXPECT_TRUE(log.Contains(LogLevel::Error, "一行都放不下"));

    f.capture->SetText("");
    // Empty content clears the text, unlike the low rect above, which leaves the old text showing;
    // both log an error.
    EXPECT_EQ(f.text->text(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "null"));

    // Set alone does nothing without content, and does not refit when the rect changes.
    Rect(f.go)->SetSizeDelta({100, 40});
    f.text->SetText("kept");
    f.capture->Set();
    EXPECT_EQ(f.text->text(), "kept");
    f.capture->content = "xyz";
    // Assigning content directly does not start a fit, not even over a frame; it takes the call of
    // Set below.
    world.Tick();
    EXPECT_EQ(f.text->text(), "kept");
    f.capture->Set();
    EXPECT_EQ(f.text->text(), "xyz");
}

// A missing Text or Image is logged with the object's name, and the position is applied
// regardless.
TEST(MultilingualText, WithoutItsTextOrImageOnlyThePositionMoves) {
    for (auto type : {MultilingualText::MultilingualType::Text, MultilingualText::MultilingualType::Image}) {
        Engine::TestWorld world;
        Engine::LogCapture log;
        Languages(2, {{10, LanType::Text, "ten"}});
        GameObject* go = GameObject::CreateWith<RectTransform>("bare");
        auto* multi = go->AddComponent<MultilingualText>();
        multi->type = type;
        multi->id = 10;
        // The entry matches the current language because a text reaches its position only after a
        // font match, even when there is no Text to take the font.
        multi->fontTypes = {{2, true, true, 30}};
        multi->posTypes = {{2, {5, 6}}};
        world.Tick();
        EXPECT_FLOAT_EQ(Rect(go)->anchoredPosition().x, 5) << int(type);
        // The 0.625 scale belongs to a found Image; without one the object keeps its scale of 1.
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1) << int(type);
        EXPECT_TRUE(log.Contains(LogLevel::Error, type == MultilingualText::MultilingualType::Text
                                                      ? "MultilingualText: no text on bare"
                                                      : "MultilingualText: no image on bare"));
    }
}

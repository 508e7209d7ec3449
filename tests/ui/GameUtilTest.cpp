/*
 * Exercises the GameUtil helpers: clock and date forms, icon loading, name checks, digests, vector
 * parsing, greying of page objects, line fitting and device ids. Tests that touch engine objects
 * build a TestWorld first, either directly or through the GreyPage fixture, which also resets the
 * singletons before and after. State that outlives a world, such as the time zone, the registered
 * script host and the static device id, is put back by the test that changes it. Fitting and
 * measuring text rely on a font with fixed advances, so the expected widths can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzNameInput.h"
#include "FuzzStrByLineInput.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/TestWorld.h"
#include "engine/core/UtcClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/ParticleSystemRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/GameUtil.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ToggleWidgets.h"

using namespace Corvane;
using Asset::AutoUnLoadTexture;
using Engine::LogLevel;
using std::chrono::seconds;

namespace {

// Sets the process's time zone for one test.
struct Zone {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset then makes the C library pick up the new zone.
    explicit Zone(const char* tz) {
        const char* old = std::getenv("TZ");
        saved = old ? old : "";
        had = old != nullptr;
        setenv("TZ", tz, 1);
        tzset();
    }
    // An unset variable and an empty one are different states, so `had` decides between writing
    // the saved text back and removing the variable. The second tzset is needed for later tests to
    // see the old zone.
    ~Zone() {
        if (had) {
            setenv("TZ", saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string saved;
    bool had = false;
};

}  // namespace

TEST(GameUtil, TheClockInWholeSeconds) {
    Engine::TestWorld world;
    struct Case {
        int64_t ms, want;
    };
    // Milliseconds are cut off, not rounded: 1767225600999 loses its 999. For -1 the answer is 0,
    // where rounding down would give -1.
    for (const Case c : {Case{1767225600999, 1767225600}, Case{0, 0}, Case{-1, 0}, Case{999, 0}}) {
        Engine::UtcClock::Set([ms = c.ms] { return ms; });
        EXPECT_EQ(GameUtil::GetTime(), c.want) << c.ms;
    }
}

TEST(GameUtil, DateForms) {
    // 2026-01-01 00:00:00 UTC was a Thursday; the fixed clock of the stamp form is UTC+8.
    const GameUtil::DateTime at = GameUtil::GetTime(uint32_t(1767225600));
    EXPECT_EQ(at.time_since_epoch(), seconds(1767225600 + 8 * 3600));
    EXPECT_EQ(GameUtil::GetWeek(at), 4);
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::GetTime(uint32_t(0))), 4);                     // 1970-01-01
    // Day numbers start with Sunday as 0. Three days less 8 hours is 230400 seconds; the shift to
    // UTC+8 adds 28800 and makes exactly 259200, midnight three days after Thursday.
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::GetTime(uint32_t(3 * 86400 - 8 * 3600))), 0);  // a Sunday
    // One second before 1970 is still Wednesday, so the day count has to round down. Dividing -1
    // by 86400 with plain truncation would give day 0, a Thursday.
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::DateTime(seconds(-1))), 3);                    // before 1970
    {
        Zone utc("UTC0");
        EXPECT_EQ(GameUtil::GetTime(at), 1767225600 + 8 * 3600);
    }
    {
        // POSIX zone strings count hours west of Greenwich, so the minus sign means east. Reading
        // the shifted wall clock in this zone takes the 8 hours off again and returns the original
        // stamp.
        Zone east("CST-8");  // UTC+8: the stamp's wall clock read in its own zone
        EXPECT_EQ(GameUtil::GetTime(at), 1767225600);
    }
}

TEST(GameUtil, IconsNameTheirAtlasAndTexture) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    auto* image = Engine::GameObject::Create("icon")->AddComponent<Engine::Image>();
    EXPECT_TRUE(GameUtil::SetImage(image, "hero/icon_1001.png"));
    // Loading leaves this component on the image's own object, and its abName records which bundle
    // the picture came from; for sprites that is the folder with "sa_" in front.
    auto* tag = image->gameObject()->GetComponent<AutoUnLoadTexture>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->abName, "sa_hero");

    auto* raw = Engine::GameObject::Create("bg")->AddComponent<Engine::RawImage>();
    EXPECT_TRUE(GameUtil::SetRawImage(raw, "bg/main", true));
    // The asset layer files "common/bg.atlas/main.texture" under the bundle "bg".
    EXPECT_EQ(raw->gameObject()->GetComponent<AutoUnLoadTexture>()->abName, "bg");
    // The last argument picks the path form: with true the folder names an atlas, with false the
    // file itself becomes the bundle. The same object is loaded a second time, so its tag has to
    // follow the newer bundle.
    EXPECT_TRUE(GameUtil::SetRawImage(raw, "bg/main.png", false));
    EXPECT_EQ(raw->gameObject()->GetComponent<AutoUnLoadTexture>()->abName,
              "main");  // "common/bg/main.texture"

    auto* untouched = Engine::GameObject::Create("plain")->AddComponent<Engine::Image>();
    // A path without a folder is refused before anything is attached, which is why the object
    // still has no tag further down.
    EXPECT_FALSE(GameUtil::SetImage(untouched, "nofolder.png"));
    EXPECT_FALSE(GameUtil::SetRawImage(raw, "nofolder", true));
    EXPECT_EQ(untouched->gameObject()->GetComponent<AutoUnLoadTexture>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no folder"));
}

// There is nothing to compare: the test passes when the call returns with no script host
// registered.
TEST(GameUtil, CallLuaWithoutAHostDoesNothing) { GameUtil::CallLua("XGame.OnPause", {}); }

TEST(GameUtil, NameCheck) {
    struct Case {
        const char* text;
        bool want;
    };
    // The check works on decoded code points, so the cases spell out UTF-8 bytes. One trailing
    // line feed is tolerated, but at least one permitted character has to precede it. When adding
    // cases, note that a hex escape swallows all hex digits after it, so a letter from a to f
    // straight behind one would change the byte.
    for (const Case c : {
             Case{"\xe5\x8b\x87\xe8\x80\x85_Hero01", true},  // ideographs, underscore, letters, digits
             Case{"\xe4\xb8\x80\xe9\xbe\xa5", true},          // U+4E00 and U+9FA5, the range's ends
             Case{"Name\n", true},                            // one final line feed passes
             Case{"Name\n\n", false},
             Case{"\n", false},
             Case{"", false},
             Case{"a b", false},
             Case{"a-b", false},
             Case{"\xf0\x9f\x98\x80", false},      // an emoji
             Case{"\xe9\xbe\xa6", false},          // U+9FA6, just past the range
             Case{"\xe4\xb8", false},              // a cut sequence
             Case{"\xc3\xa9", false},              // a letter outside ASCII
             Case{"ab\xff", false},
         })
        EXPECT_EQ(GameUtil::VerificationName(c.text), c.want) << c.text;
}

TEST(GameUtil, Digests) {
    EXPECT_EQ(GameUtil::MD5String("abc"), "3CD24FB0D6963F7D");  // bytes 4-11 of 900150983cd24fb0...
    const std::string path = testing::TempDir() + "gameutil_md5.txt";
    {
        // Binary mode and no line feed keep the file to the same three bytes as the string above,
        // so both digests come from one hash: the string form is 16 upper-case digits from its
        // middle, the file form all 32 in lower case.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("abc", f);
        std::fclose(f);
    }
    EXPECT_EQ(GameUtil::MD5File(path), "900150983cd24fb0d6963f7d28e17f72");
    std::remove(path.c_str());
    // Caught by hand so that the message can be checked as well as the throw. The file was removed
    // just above, and rfind with position 0 matches only at the start of the text.
    try {
        GameUtil::MD5File(path);
        ADD_FAILURE() << "a missing file must raise";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
    }
}

TEST(GameUtil, VectorHelpers) {
    Engine::TestWorld world;
    Engine::Random::InitState(7);
    for (int i = 0; i < 100; ++i) {
        // The four numbers are read as minimum x, maximum x, minimum z and maximum z.
        const Engine::Vector3 v = GameUtil::RandomVector3Yzero({-2, 3, 10, 10.5f});
        EXPECT_TRUE(v.x >= -2 && v.x <= 3) << v.x;
        EXPECT_EQ(v.y, 0);
        EXPECT_TRUE(v.z >= 10 && v.z <= 10.5f) << v.z;
    }
    Engine::Random::InitState(7);
    const Engine::Vector3 a = GameUtil::RandomVector3Yzero({0, 1, 0, 1});
    Engine::Random::InitState(7);
    EXPECT_EQ(GameUtil::RandomVector3Yzero({0, 1, 0, 1}), a);  // the seed fixes the draw

    // Each offset axis follows its own direction, not the world's.
    EXPECT_EQ(GameUtil::Vect3ToOff({1, 2, 3}, {0, 0, 2}, {3, 0, 0}, {0, 5, 0}, {1, 2, 3}),
              (Engine::Vector3{4, 12, 9}));
    EXPECT_EQ(GameUtil::Vect3ToOff({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}),
              (Engine::Vector3{3, 1, 2}));
}

TEST(GameUtil, ParseVector3) {
    Engine::TestWorld world;
    struct Case {
        std::vector<std::string> parts;
        Engine::Vector3 want;
        bool logged;
    };
    // Each element is parsed by itself: a bad one becomes 0 and is logged while its neighbours
    // keep their values. The whole text has to be a number, so "2.5abc" counts as 0 and not 2.5.
    // Values that are not finite, or too large for a float such as 1e99, are rejected too, and
    // elements past the third are ignored without a log.
    for (const Case& c : {
             Case{{"1.5", "-2", "3e2"}, {1.5f, -2, 300}, false},
             Case{{"1", "x", "3"}, {1, 0, 3}, true},
             Case{{"1", "", "2.5abc"}, {1, 0, 0}, true},
             Case{{"1", "2"}, {1, 2, 0}, true},        // a missing element
             Case{{"1", "2", "3", "4"}, {1, 2, 3}, false},
             Case{{"nan", "inf", "1e99"}, {0, 0, 0}, true},
         }) {
        // A new capture for each case keeps an error logged by an earlier one from satisfying this
        // one.
        Engine::LogCapture log;
        EXPECT_EQ(GameUtil::ParseVector3(c.parts), c.want) << c.parts[0];
        EXPECT_EQ(log.Contains(LogLevel::Error, "is not a number"), c.logged) << c.parts[0];
    }
}

TEST(GameUtil, ScreenPointsOntoARect) {
    Engine::TestWorld world;
    // No UI camera: a screen-space overlay, screen pixels are world units.
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("rect");
    go->transform()->SetPosition({40, 10, 0});
    // The result is relative to the rect's position: 100 - 40 and 50 - 10. The point's z of 7 is
    // ignored.
    EXPECT_EQ(GameUtil::ScreenPointToLocalPointInRectangle(go->transform(), {100, 50, 7}),
              (Engine::Vector2{60, 40}));
    // A plain transform has no rectangle to convert onto, so the answer is zero, the same as for
    // null.
    Engine::GameObject* plain = Engine::GameObject::Create("plain");
    EXPECT_EQ(GameUtil::ScreenPointToLocalPointInRectangle(plain->transform(), {100, 50, 0}),
              (Engine::Vector2{0, 0}));
    EXPECT_EQ(GameUtil::ScreenPointToLocalPointInRectangle(nullptr, {100, 50, 0}), (Engine::Vector2{0, 0}));
}

namespace {

// A page with an image, a masked image, a raw image, an outlined text and an inactive text.
struct GreyPage {
    GreyPage() {
        // The reset comes first so that the manager fetched next starts fresh. Its material names
        // must be in place before a test greys anything, because greying takes them from there.
        SingletonState::ResetAll();
        XUIManager* ui = XUIManager::Instance();
        ui->GrayscaleMat = "grey1";
        ui->GrayscaleMat2 = "grey2";
        ui->MaskDefault = "mask";
        root = Engine::GameObject::Create("page");
        colour = root->AddComponent<ToggleColor>();
        image = Child("image")->AddComponent<Engine::Image>();
        image->SetMaterial("own");
        masked = Child("masked")->AddComponent<Engine::Image>();
        // This carries the manager's MaskDefault material, which marks it as an image that greying
        // and restoring both have to leave alone.
        masked->SetMaterial("mask");
        raw = Child("raw")->AddComponent<Engine::RawImage>();
        text = Child("text")->AddComponent<Engine::Text>();
        text->SetColor(red);
        outline = text->gameObject()->AddComponent<Engine::Outline>();
        hidden = Child("hidden")->AddComponent<Engine::Text>();
        hidden->SetColor(blue);
        hidden->gameObject()->SetActive(false);
    }
    ~GreyPage() { SingletonState::ResetAll(); }
    Engine::GameObject* Child(const char* name) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->transform()->SetParent(root->transform());
        return go;
    }
    // Members are built before the constructor body runs, so the world already exists when the
    // page objects are created. It is also still alive while the destructor body resets the
    // singletons.
    Engine::TestWorld world;
    const Engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f}, grey{0.5f, 0.5f, 0.5f, 1};
    Engine::GameObject* root;
    ToggleColor* colour;
    Engine::Image *image, *masked;
    Engine::RawImage* raw;
    Engine::Text *text, *hidden;
    Engine::Outline* outline;
};

}  // namespace

TEST(GameUtil, GreyingTwiceThenRestoringOnceGivesBackTheFirstColours) {
    GreyPage page;
    GameUtil::GrayscaleObject(page.root, 2);
    EXPECT_EQ(page.image->material(), "grey2");
    EXPECT_EQ(page.raw->material(), "grey2");
    EXPECT_EQ(page.masked->material(), "mask");
    EXPECT_EQ(page.text->color(), page.grey);
    EXPECT_EQ(page.hidden->color(), page.grey);  // inactive ones too
    EXPECT_FALSE(page.outline->enabled());
    EXPECT_FALSE(page.colour->enabled());

    // The texts are already grey at this point. If this second pass recorded their colours again,
    // grey would replace the saved red and blue and the restore below could not bring them back.
    GameUtil::GrayscaleObject(page.root, 1);
    EXPECT_EQ(page.image->material(), "grey1");
    GameUtil::NormalObject(page.root);
    // Only text colours are remembered. Materials are not, so the image does not get its "own"
    // material back after greying.
    EXPECT_EQ(page.image->material(), "");
    EXPECT_EQ(page.raw->material(), "");
    EXPECT_EQ(page.masked->material(), "mask");
    EXPECT_EQ(page.text->color(), page.red);
    EXPECT_EQ(page.hidden->color(), page.blue);
    EXPECT_TRUE(page.outline->enabled());
    EXPECT_TRUE(page.colour->enabled());
    // A restore uses up the saved entries. One left behind could overwrite a colour that was set
    // later.
    EXPECT_TRUE(GameUtil::cacheTextColor().empty());

    // Restoring what was never greyed keeps its colour.
    page.text->SetColor(page.blue);
    GameUtil::NormalObject(page.root);
    EXPECT_EQ(page.text->color(), page.blue);
}

TEST(GameUtil, GreyTypesAndMaskedImages) {
    GreyPage page;
    struct Case {
        int type;
        const char* want;
    };
    for (const Case c : {Case{1, "grey1"}, Case{2, "grey2"}, Case{0, "own"}, Case{3, "own"}, Case{-1, "own"}}) {
        // Set again for each case, because otherwise the grey material of the case before would
        // still be there and hide whether an unknown type changes anything.
        page.image->SetMaterial("own");
        GameUtil::GrayscaleImage(page.image, c.type);
        EXPECT_EQ(page.image->material(), c.want) << c.type;
        GameUtil::GrayscaleImage(page.masked, c.type);
        EXPECT_EQ(page.masked->material(), "mask") << c.type;
    }
    GameUtil::NormalImage(page.masked);
    EXPECT_EQ(page.masked->material(), "mask");
    GameUtil::GrayscaleRawImage(page.raw, 3);
    EXPECT_EQ(page.raw->material(), "");
    // Missing targets are no-ops.
    GameUtil::GrayscaleImage(nullptr, 1);
    GameUtil::GrayscaleRawImage(nullptr, 1);
    GameUtil::NormalImage(nullptr);
    GameUtil::GrayscaleObject(nullptr, 1);
    GameUtil::NormalObject(nullptr);
}

TEST(GameUtil, AStaleColourNeverLandsOnAnotherText) {
    GreyPage page;
    GameUtil::GrayscaleObject(page.root, 1);
    // Destroyed between greying and restoring, so its saved colour has no owner any more.
    // page.text dangles from here on and must not be used.
    Engine::Object::DestroyImmediate(page.text->gameObject());
    // A new text may reuse the slot of the destroyed one; its id differs by generation.
    auto* fresh = page.Child("fresh")->AddComponent<Engine::Text>();
    fresh->SetColor(page.blue);
    GameUtil::NormalObject(page.root);
    EXPECT_EQ(fresh->color(), page.blue);
}

TEST(GameUtil, TogglesLeaveAndRejoinTheirGroup) {
    GreyPage page;
    auto* group = page.root->AddComponent<Engine::ToggleGroup>();
    Engine::GameObject* tab = page.Child("tab");
    auto* toggle = tab->AddComponent<Engine::Toggle>();
    // Created without page.Child, since that would parent it to the page root; the toggle helpers
    // are expected to reach what lies under the tab.
    auto* check = Engine::GameObject::Create("check")->AddComponent<Engine::Image>();
    check->transform()->SetParent(tab->transform());
    toggle->SetGraphic(check);
    auto* label = Engine::GameObject::Create("label")->AddComponent<Engine::Text>();
    label->transform()->SetParent(tab->transform());
    label->SetColor(page.red);

    GameUtil::SetToggleState(tab, true);  // no group yet: joins the parent's
    EXPECT_EQ(toggle->group(), group);
    EXPECT_TRUE(toggle->isOn());

    // Greying a toggle does more than recolour it: it leaves its group, its check mark is switched
    // off, and the objects below it are greyed with type 1. NormalToggle has to undo all of this,
    // including finding the group again.
    GameUtil::GrayscaleToggle(tab);
    EXPECT_EQ(toggle->group(), nullptr);
    EXPECT_FALSE(check->gameObject()->activeSelf());
    EXPECT_EQ(label->color(), page.grey);
    EXPECT_EQ(check->material(), "grey1");

    GameUtil::NormalToggle(tab);
    EXPECT_EQ(toggle->group(), group);
    EXPECT_TRUE(check->gameObject()->activeSelf());
    EXPECT_EQ(label->color(), page.red);

    // Objects without a toggle are left alone.
    page.text->SetColor(page.red);
    // This object has a text but no toggle. The colour check at the end shows that greying stops
    // early and does not fall back to greying the object itself.
    GameUtil::GrayscaleToggle(page.text->gameObject());
    GameUtil::SetToggleState(page.text->gameObject(), true);
    GameUtil::SetToggleState(nullptr, true);
    EXPECT_EQ(page.text->color(), page.red);
}

TEST(GameUtil, ChildrenParticlesAndDelays) {
    GreyPage page;
    Engine::GameObject* list = page.Child("list");
    for (const char* name : {"a", "b", "c"})
        Engine::GameObject::Create(name)->transform()->SetParent(list->transform());
    // The children are destroyed with a delay, so the count is still 3 until the world ticks. Code
    // that refills a list in the same frame sees the old children next to the new ones.
    GameUtil::ClearChildren(list->transform());
    EXPECT_EQ(list->transform()->childCount(), 3);  // at the end of the frame
    page.world.Tick();
    EXPECT_EQ(list->transform()->childCount(), 0);
    GameUtil::ClearChildren(nullptr);

    auto* shown = page.Child("shown")->AddComponent<Engine::ParticleSystemRenderer>();
    auto* off = page.Child("off")->AddComponent<Engine::ParticleSystemRenderer>();
    off->gameObject()->SetActive(false);
    // Unlike greying, this skips inactive objects, so the renderer switched off above keeps None.
    GameUtil::SetParticleSystemRendererMasking(page.root, 2);
    EXPECT_EQ(shown->maskInteraction(), Engine::SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(off->maskInteraction(), Engine::SpriteMaskInteraction::None);
    {
        Engine::LogCapture log;
        // A value outside the enum is logged and the previous setting stays in place.
        GameUtil::SetParticleSystemRendererMasking(page.root, 3);
        EXPECT_EQ(shown->maskInteraction(), Engine::SpriteMaskInteraction::VisibleOutsideMask);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no mask interaction 3"));
    }

    int calls = 0;
    GameUtil::DelayCall(0.5f, [&] { ++calls; });
    // Half a second is 30 frames at 60 a second. Checking after 29 and again after 31 leaves one
    // frame of room for rounding in the summed time, and the final count also shows that the call
    // runs once.
    page.world.Frames(29);
    EXPECT_EQ(calls, 0);
    page.world.Frames(2);
    EXPECT_EQ(calls, 1);
}

namespace {

// A text in a font where letters and spaces advance exactly the font size (10 pixels).
Engine::Text* MonoText() {
    // Only a to z and the space have glyphs. Capitals and digits are missing from this font, which
    // the label length test uses on purpose.
    auto font = std::make_shared<Engine::Font>(
        "GameUtilMono", 800, 200, std::vector<Engine::AdvanceRange>{{U'a', U'z', 1000}, {U' ', U' ', 1000}});
    auto* text = Engine::GameObject::Create("label")->AddComponent<Engine::Text>();
    text->SetFont(font);
    text->SetFontSize(10);
    return text;
}

}  // namespace

TEST(GameUtil, SetStrByLine) {
    struct Case {
        const char* str;
        int maxline;
        Engine::Vector2 size;
        const char* want;
    };
    // Each word is 40 pixels wide and each space 10. At 50 and 70 every word stands alone; at 90
    // "aaaa bbbb" fits exactly, its trailing space not counting against the width. For a single
    // line the text needs 140, so the width climbs from 50 in steps of 20 and stops at 150. Adding
    // 20 to -1e30f leaves a float unchanged, so the widening cannot rely on steps alone to finish.
    for (const Case& c : {
             // Three lines at 50: widened by 20 until two fit (at 90), one feed before the second.
             Case{"aaaa bbbb cccc", 2, {50, 100}, "aaaa bbbb \ncccc"},
             Case{"aaaa bbbb cccc", 3, {50, 100}, "aaaa \nbbbb \ncccc"},
             Case{"aaaa bbbb cccc", 1, {50, 100}, "aaaa bbbb cccc"},  // one line once wide enough
             // No feed before a line that follows an explicit one.
             Case{"aaaa\nbbbb cccc", 3, {50, 100}, "aaaa\nbbbb \ncccc"},
             // More lines than allowed even unbounded: unchanged.
             Case{"aaaa\nbbbb\ncccc", 2, {50, 100}, "aaaa\nbbbb\ncccc"},
             // A start width outside the unbounded box still ends.
             Case{"aaaa bbbb", 1, {-1e30f, 100}, "aaaa bbbb"},
             Case{"", 1, {50, 100}, ""},
         }) {
        Engine::TestWorld world;
        Engine::Text* text = MonoText();
        GameUtil::SetStrByLine(text, c.str, c.maxline, c.size);
        EXPECT_EQ(text->text(), c.want) << c.str << " / " << c.maxline;
    }
}

TEST(GameUtil, LabelLengthSkipsTagsAndCountsMissingGlyphsAsHalf) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::Text* text = MonoText();
    // Without its tags the text is "ab c", four characters of 10 pixels. All of them are in the
    // font, so no glyphs are requested.
    EXPECT_FLOAT_EQ(GameUtil::CalcStingInLabelLength("<color=red>ab</color> c", text), 40);
    EXPECT_TRUE(text->font()->renderRequests().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "w:40"));
    // The known letter counts 10 and the missing one half the font size, 5. The request made for
    // it carries the whole string, not just the missing character.
    EXPECT_FLOAT_EQ(GameUtil::CalcStingInLabelLength("aB", text), 15);  // 'B' is not in the font
    ASSERT_EQ(text->font()->renderRequests().size(), 1u);
    EXPECT_EQ(text->font()->renderRequests()[0].characters, "aB");
    EXPECT_FLOAT_EQ(GameUtil::CalcStingInLabelLength("a<b", text), 10);  // an unclosed tag runs to the end
    EXPECT_EQ(GameUtil::CalcStingInLabelLength("ab", nullptr), 0);
}

// Every seed of the name check's and the line fitting's fuzz targets runs through.
TEST(GameUtilFuzzCorpus, SeedsRun) {
    struct Corpus {
        const char* folder;
        void (*run)(const uint8_t*, size_t);
    };
    for (const Corpus c : {Corpus{"name", FuzzName::Run}, Corpus{"strbyline", FuzzStrByLine::Run}}) {
        const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / c.folder;
        size_t seeds = 0;
        for (const auto& item : std::filesystem::directory_iterator(corpus)) {
            // Binary mode hands the seed's bytes to the target unchanged, zero bytes and line ends
            // included.
            std::ifstream in(item.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Adds the seed's file name to any assertion that fails while it runs.
            SCOPED_TRACE(item.path().filename().string());
            c.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++seeds;
        }
        // Without a minimum, an empty corpus folder would let the test pass having run nothing.
        EXPECT_GE(seeds, 5u) << c.folder;
    }
}

TEST(GameUtil, ClearMemoryCollectsTheScriptState) {
    struct Host : IScriptHost {
        std::optional<ScriptValues> Call(std::string_view, std::span<const ScriptValue>) override { return {}; }
        void CollectGarbage() override { ++collections; }
        int collections = 0;
    } host;
    Engine::TestWorld world;
    // This call happens before the host is registered, so it adds nothing to the count of 1
    // expected at the end.
    GameUtil::ClearMemory();  // without a host: assets only
    ScriptHost::Register(&host);
    GameUtil::ClearMemory();
    // The host is a local object registered by address, so it has to be taken out before the
    // function ends and the object goes away.
    ScriptHost::Unregister(&host);
    EXPECT_EQ(host.collections, 1);
}

TEST(GameUtilDevice, TheSdksDeviceIdComesBeforeTheEnginesIdentifier) {
    Engine::WorldSettings settings;
    // The device data has to be filled in before the world is constructed from these settings.
    settings.device = Engine::DeviceInfo{};
    settings.device->deviceUniqueIdentifier = "engine-id";
    Engine::TestWorld world(settings);
    // The SDK's id is a static that outlives the world, so it is saved here and put back on the
    // last line. The checks in between use EXPECT, which carries on after a failure, so that line
    // is still reached.
    const std::string kept = AppConstLua::DeviceId_Qz;
    AppConstLua::DeviceId_Qz.clear();
    EXPECT_EQ(GameUtil::DeviceUniqueId(), "engine-id");
    AppConstLua::DeviceId_Qz = "sdk-id";
    EXPECT_EQ(GameUtil::DeviceUniqueId(), "sdk-id");
    AppConstLua::DeviceId_Qz = kept;
}

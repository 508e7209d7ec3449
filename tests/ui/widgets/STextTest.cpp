#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzRichTextInput.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/Material.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPrefabComponents.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/EmojiConfig.h"
#include "ui/widgets/SText.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Removes, left to right, each `literal` followed by one or more characters other than a line feed
// up to the first ">" (the regular expression literal + "(.+?)>"), tried at every position.
std::string RemoveLazy(const std::string& s, const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, literal.size(), literal) == 0) {
            size_t k = i + literal.size();
            if (k < s.size() && s[k] != '\n') {
                for (++k; k < s.size() && s[k] != '\n' && s[k] != '>'; ++k) {
                }
                if (k < s.size() && s[k] == '>') {
                    i = k + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// The visible form as a plain reading of its definition: whole-string replacements, each in turn.
std::string ReferenceVisible(const std::string& text) {
    std::string s = RemoveLazy(RemoveLazy(text, "<color="), "<size=");
    for (const char* literal : {"</color>", "</size>", "<b>", "</b>", "<i>", "</i>", "\n", "\t", "\r", " "}) {
        const std::string pattern = literal;
        std::string out;
        for (size_t i = 0; i < s.size();) {
            if (s.compare(i, pattern.size(), pattern) == 0) {
                i += pattern.size();
            } else {
                out += s[i++];
            }
        }
        s = out;
    }
    return s;
}

// A text of 400 x 100 units at the centre of an overlay canvas (screen 720 x 1280), font size 20 of
// the Default font: letters advance 10, "l" and spaces 5, "%" 15; lines are 20 tall.
struct Scene {
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* root = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::EventSystem* events = nullptr;
    SText* text = nullptr;

    Scene() {
        root = GameObject::CreateWith<RectTransform>("uiroot");
        canvas = root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        GameObject* go = GameObject::CreateWith<RectTransform>("label", root->transform());
        rect(go)->SetSizeDelta({400, 100});
        text = go->AddComponent<SText>();
        text->SetFontSize(20);
    }
    static RectTransform* rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    void Show(const std::string& value) {
        text->SetText(value);
        world.Tick();
    }
    const std::vector<Engine::UIVertex>& verts() const { return text->mesh().vertices; }
    std::vector<SText_MeshUI*> Children() const { return text->GetComponentsInChildren<SText_MeshUI>(true); }
};

}  // namespace

TEST(SText, ReplaceRichTextRemovesTheTagsAndWhitespaceInItsOrder) {
    struct Case {
        const char* text;
        const char* visible;
    };
    const Case cases[] = {
        {"a<color=#ff0000>b</color> c", "abc"},
        {"<size=20>x</size>y", "xy"},  // the closer goes too: the generator strips it
        {"<b>a</b><i>b</i>\t\r\nc d", "abcd"},
        {"<u>x</u><type=0 name=a value=b>", "<u>x</u><type=0name=avalue=b>"},
        {"<color=red\n>x", "<color=red>x"},  // the group stops at a line feed, removed later
        {"<color=>>a", "a"},                 // the lazy group takes at least one character
        {"<color=a<size=3>b", "b"},          // the first ">" closes the colour tag
        {"<<b>b>", "<b>"},                   // one pass per literal: what a removal joins stays
        {"< b>x", "<b>x"},                   // spaces go last
        {"<color=abc", "<color=abc"},
        {"\xe4\xb8\xad<b>\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},
        {"\xff<i>", "\xef\xbf\xbd"},  // a bad byte is U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SText::ReplaceRichText(c.text), c.visible);
        EXPECT_EQ(ReferenceVisible(Engine::Utf8::Encode(Engine::Utf8::Decode(c.text))), c.visible);
    }
}

// Random mark-up from a small alphabet of pieces: every tag's visible index is the visible length
// of the rewritten text before it, as the plain reading counts it.
TEST(SText, VisibleIndexesMatchThePlainReadingOnRandomMarkUp) {
    Scene scene;
    const std::vector<std::string> pieces{"<",
                                          ">",
                                          "color=",
                                          "size=",
                                          "b",
                                          "/",
                                          "i",
                                          " ",
                                          "\n",
                                          "\t",
                                          "x",
                                          "</color>",
                                          "<b>",
                                          "</size>",
                                          "<color=",
                                          "<size=",
                                          "\r",
                                          "%",
                                          "<i>",
                                          "ab",
                                          "<type=0 name=e value=s>",
                                          "<type=1 name=n value=a b>",
                                          "<type=1 name=n value=<b>"};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = int(random() % 24);
        for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        EXPECT_EQ(SText::ReplaceRichText(text), ReferenceVisible(text));
        scene.text->SetText(text);
        scene.text->Rebuild();
        const std::u32string rewritten = Engine::Utf8::Decode(scene.text->rewrittenText());
        std::vector<std::pair<int32_t, const SText::Data*>> expected;  // the first record of an index
        for (const SText::IndexMap::Entry& entry : scene.text->dic1) {
            const std::string before = Engine::Utf8::Encode(rewritten.substr(0, size_t(entry.index)));
            const int32_t visible = int32_t(Engine::Utf8::Length(ReferenceVisible(before)));
            if (std::find_if(expected.begin(), expected.end(),
                             [&](const auto& e) { return e.first == visible; }) == expected.end())
                expected.push_back({visible, entry.record});
        }
        std::vector<std::pair<int32_t, const SText::Data*>> got;
        for (const SText::IndexMap::Entry& entry : scene.text->dic)
            got.push_back({entry.index, entry.record});
        EXPECT_EQ(got, expected);
    }
}

// Ill-formed bytes read as U+FFFD, in the tags' words as around them: the text rebuilds as the
// one with the replacements written out.
TEST(SText, IllFormedBytesReadAsTheirReplacement) {
    struct Case {
        std::string bytes, written;
    };
    const Case cases[] = {
        {"a\xFF<type=0 name=e value=s>b", "a\uFFFD<type=0 name=e value=s>b"},
        {"<type=1 name=n\xC0 value=x\xE4\xB8 y>\xFF", "<type=1 name=n\uFFFD value=x\uFFFD y>\uFFFD"},
        {"\u4E2D<type=0 name=e value=\xED\xA0\x80>z", "\u4E2D<type=0 name=e value=\uFFFD>z"},
    };
    Scene scene;
    const auto records = [](const SText::IndexMap& map) {
        std::vector<std::tuple<int32_t, int32_t, std::string, std::string, int32_t>> out;
        for (const SText::IndexMap::Entry& e : map)
            out.emplace_back(e.index, e.record->type, e.record->name, e.record->value, e.record->endIndex);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        scene.Show(c.written);
        const std::string rewritten = scene.text->rewrittenText();
        const Engine::Mesh mesh = scene.text->mesh();
        const auto visible = records(scene.text->dic), raw = records(scene.text->dic1);
        scene.Show(c.bytes);
        EXPECT_EQ(scene.text->rewrittenText(), rewritten);
        EXPECT_EQ(scene.text->mesh().vertices, mesh.vertices);
        EXPECT_EQ(scene.text->mesh().indices, mesh.indices);
        EXPECT_EQ(records(scene.text->dic), visible);
        EXPECT_EQ(records(scene.text->dic1), raw);
    }
}

TEST(SText, TagsAreRecordedUnderTheirVisibleAndRawIndexes) {
    struct Case {
        const char* name;
        std::string text;
        std::string rewritten;
        // Per tag in text order: type, name, value, visible index, raw index, and for links the
        // first and last vertex and the link number.
        struct Tag {
            int32_t type;
            std::string name, value;
            int32_t visible, raw, start, end, link;
            bool first = true;  // the record dic holds at its visible index
        };
        std::vector<Tag> tags;
    };
    const std::vector<Case> cases{
        {"two letters, a space, a five-letter link; a second link",
         "ab <type=1 name=L value=hello>c<type=1 name=M value=x>",
         "ab hellocx",
         {{1, "L", "hello", 2, 3, 8, 27, 0}, {1, "M", "x", 8, 9, 32, 35, 1}}},
        {"an emoji first",
         "<type=0 name=Emoji_A value=smile>ab",
         "%ab",
         {{0, "Emoji_A", "smile", 0, 0, 0, 0, 0}}},
        {"an emoji after a space and after <b>",
         "a <type=0 name=S value=x><b><type=0 name=S value=y></b>",
         "a %<b>%</b>",
         {{0, "S", "x", 1, 2, 0, 0, 0}, {0, "S", "y", 2, 6, 0, 0, 0}}},
        {"the value's spaces have no quads",
         "<type=1 name=L value=he lo>",
         "he lo",
         {{1, "L", "he lo", 0, 0, 0, 15, 0}}},
        {"a closing size tag counts nothing",
         "<size=30>big</size><type=0 name=S value=x>",
         "<size=30>big</size>%",
         {{0, "S", "x", 3, 19, 0, 0, 0}}},
        {"the name is the shortest before a value",
         "<type=0 name=a value=b value=c>",
         "%",
         {{0, "a", "b value=c", 0, 0, 0, 0, 0}}},
        {"two tags on one visible index: the first is kept",
         "<type=1 name=a value= ><type=0 name=b value=c>",
         " %",
         {{1, "a", " ", 0, 0, 0, -1, 0}, {0, "b", "c", 0, 1, 0, 0, 0, false}}},
        {"a value may begin with >", "<type=1 name=n value=>x>", ">x", {{1, "n", ">x", 0, 0, 0, 7, 0}}},
        {"no tag: a line feed in the value, type 2, unclosed",
         "<type=1 name=n value=a\nb><type=2 name=n value=a><type=0 name=n value=",
         "<type=1 name=n value=a\nb><type=2 name=n value=a><type=0 name=n value=",
         {}},
    };
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.text->SetText(c.text);
        scene.text->Rebuild();
        EXPECT_EQ(scene.text->rewrittenText(), c.rewritten);
        ASSERT_EQ(scene.text->dic1.size(), c.tags.size());
        size_t k = 0;
        for (const SText::IndexMap::Entry& entry : scene.text->dic1) {
            const auto& want = c.tags[k++];
            const SText::Data& got = *entry.record;
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.value, want.value);
            EXPECT_EQ(entry.index, want.raw);
            EXPECT_EQ(scene.text->dic.Find(want.visible) == entry.record, want.first);
            if (want.type == 1) {
                EXPECT_EQ(got.startIndex, want.start);
                EXPECT_EQ(got.endIndex, want.end);
                EXPECT_EQ(got.linkIndex, want.link);
            }
        }
    }
}

// "%ab" at size 20 in the upper left of a 400 x 100 box centred on its pivot: "%" spans x -200 to
// -185 and y 30 to 50; "a" and "b" follow at -185 and -175.
TEST(SText, AnEmojiLeavesTheMeshForTheChildOfItsSheet) {
    Scene scene;
    Engine::LogCapture& log = scene.log;
    scene.Show("<type=0 name=Emoji_A value=smile>ab");
    ASSERT_EQ(scene.verts().size(), 8u);  // "a" and "b"; the "%" quad is out
    EXPECT_EQ(scene.verts()[0].position, (Vector3{-185, 50, 0}));
    EXPECT_EQ(scene.verts()[4].position, (Vector3{-175, 50, 0}));
    ASSERT_EQ(scene.text->spriteDic.size(), 2u);
    EXPECT_EQ(scene.text->spriteDic[0].key, "Emoji_A");
    ASSERT_EQ(scene.text->spriteDic[0].sprites.size(), 1u);
    EXPECT_EQ(scene.text->spriteDic[0].sprites[0].startPos, (Vector3{-200, 30, 0}));
    EXPECT_EQ(scene.text->spriteDic[0].sprites[0].endPos, (Vector3{-185, 50, 0}));
    EXPECT_EQ(scene.text->spriteDic[0].sprites[0].key, "smile");
    EXPECT_EQ(scene.text->spriteDic[1].key, "UnderLine");  // there as soon as the text holds a tag
    EXPECT_TRUE(scene.text->spriteDic[1].sprites.empty());
    EXPECT_TRUE(scene.text->isChange);

    scene.world.Tick();  // after the next frame's updates the children hold the groups
    EXPECT_FALSE(scene.text->isChange);
    EXPECT_TRUE(scene.text->spriteDic.empty());
    const std::vector<SText_MeshUI*> children = scene.Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->key, "Emoji_A");
    EXPECT_EQ(children[0]->sprites.size(), 1u);
    EXPECT_EQ(children[1]->key, "UnderLine");
    for (SText_MeshUI* child : children) {
        EXPECT_EQ(child->gameObject()->name(), "Emoji_MeshUI");
        EXPECT_EQ(child->transform()->parent(), scene.text->transform());
        auto* rect = Scene::rect(child->gameObject());
        EXPECT_EQ(rect->anchorMin(), (Vector2{0, 0}));
        EXPECT_EQ(rect->anchorMax(), (Vector2{1, 1}));
        EXPECT_EQ(rect->sizeDelta(), (Vector2{0, 0}));
        EXPECT_EQ(rect->rect().size(), (Vector2{400, 100}));
        auto* element = child->gameObject()->GetComponent<Engine::LayoutElement>();
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->ignoreLayout());
        EXPECT_TRUE(child->mesh().vertices.empty());  // no material and no sheet outside bundle mode
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no material emojimaterial"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no emoji sheet emoji_a"));

    // Without tags the text draws like a plain text and every child ends inactive.
    scene.Show("a%b");
    Engine::Text* plain =
        GameObject::CreateWith<RectTransform>("plain", scene.root->transform())->AddComponent<Engine::Text>();
    Scene::rect(plain->gameObject())->SetSizeDelta({400, 100});
    plain->SetFontSize(20);
    plain->SetText("a%b");
    scene.world.Tick();
    EXPECT_EQ(scene.verts(), plain->mesh().vertices);
    EXPECT_EQ(scene.text->mesh().indices, plain->mesh().indices);
    for (SText_MeshUI* child : scene.Children()) EXPECT_FALSE(child->gameObject()->activeSelf());
    EXPECT_EQ(scene.Children().size(), 2u);  // kept for reuse
}

// "ab hello" in the upper left: at size 20 the link's words span x -175 to -135, one line of glyph
// boxes from y 30 to 50 (advances are rounded per size); the bar hangs size / 6 (truncated) below.
TEST(SText, ALinkGetsAClickBoxAndAnUnderlineBarPerLine) {
    struct Case {
        int size;
        Rect box;
        float barBottom;
    };
    const Case cases[] = {
        {20, {-175, 30, 40, 20}, 27},
        {30, {-162, 20, 61, 30}, 15},  // a bar 5 tall
        {26, {-167, 24, 53, 26}, 20},  // 26 / -6 = -4
        {5, {-193, 45, 11, 5}, 45},    // a bar of height 0
    };
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        scene.text->SetFontSize(c.size);
        scene.text->SetText("ab <type=1 name=L value=hello>");
        scene.text->Rebuild();
        const SText::Data* link = scene.text->dic.Find(2);
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->boxes.size(), 1u);
        EXPECT_EQ(link->boxes[0], c.box);
        ASSERT_EQ(scene.text->spriteDic.size(), 1u);
        ASSERT_EQ(scene.text->spriteDic[0].sprites.size(), 1u);
        const SText_MeshUI::Data& bar = scene.text->spriteDic[0].sprites[0];
        EXPECT_EQ(bar.key, "UnderLine");
        EXPECT_EQ(bar.startPos, (Vector3{c.box.x, c.barBottom, 0}));
        EXPECT_EQ(bar.endPos, (Vector3{c.box.xMax(), c.box.y, 0}));
        EXPECT_EQ(scene.verts().size(), 7u * 4);  // every glyph of a link is drawn
    }
}

// "ab hello world" centred in a 100-unit box wraps after "hello ": line one (65 wide) starts at
// -32.5, line two "world" (45 wide) at -22.5, right of line one's left edge. Each line of the link
// gets its box and bar.
TEST(SText, AWrappedLinkSplitsWhereTheLineChangesEvenWhenCentred) {
    Scene scene;
    Scene::rect(scene.text->gameObject())->SetSizeDelta({100, 100});
    scene.text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    scene.text->SetText("ab <type=1 name=L value=hello world>");
    scene.text->Rebuild();
    const SText::Data* link = scene.text->dic.Find(2);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->endIndex, 47);
    EXPECT_EQ(link->boxes, (std::vector<Rect>{{-7.5f, 0, 40, 20}, {-22.5f, -20, 45, 20}}));
    ASSERT_EQ(scene.text->spriteDic.size(), 1u);
    const auto& bars = scene.text->spriteDic[0].sprites;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].startPos, (Vector3{-7.5f, -3, 0}));
    EXPECT_EQ(bars[0].endPos, (Vector3{32.5f, 0, 0}));
    EXPECT_EQ(bars[1].startPos, (Vector3{-22.5f, -23, 0}));
    EXPECT_EQ(bars[1].endPos, (Vector3{22.5f, -20, 0}));

    // A link past the drawn lines gets no box; its underline group is still there.
    Scene::rect(scene.text->gameObject())->SetSizeDelta({100, 20});
    scene.text->SetText("ab hello world <type=1 name=L value=more>");
    scene.text->Rebuild();
    ASSERT_NE(scene.text->dic.Find(12), nullptr);
    EXPECT_TRUE(scene.text->dic.Find(12)->boxes.empty());
    ASSERT_EQ(scene.text->spriteDic.size(), 1u);
    EXPECT_TRUE(scene.text->spriteDic[0].sprites.empty());
}

// On a pixel-perfect canvas a centred "%b" of 25 units starts at -12.5: the rounding moves it to
// -13, the placeholder is drawn as text and no emoji is taken, while the link still gets its box.
TEST(SText, ARoundingOffsetDrawsThePlaceholdersAndStillMakesLinkBoxes) {
    Scene scene;
    scene.canvas->SetPixelPerfect(true);
    scene.text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    scene.text->SetText("<type=0 name=S value=x><type=1 name=L value=b>");
    scene.text->Rebuild();
    ASSERT_EQ(scene.verts().size(), 8u);
    EXPECT_EQ(scene.verts()[0].position, (Vector3{-13, 10, 0}));
    ASSERT_EQ(scene.text->spriteDic.size(), 1u);
    EXPECT_EQ(scene.text->spriteDic[0].key, "UnderLine");
    ASSERT_NE(scene.text->dic.Find(1), nullptr);
    EXPECT_EQ(scene.text->dic.Find(1)->boxes, (std::vector<Rect>{{2.5f, -10, 10, 20}}));

    scene.canvas->SetPixelPerfect(false);  // no offset: the emoji is taken
    scene.text->Rebuild();
    EXPECT_EQ(scene.verts().size(), 4u);
    EXPECT_EQ(scene.text->spriteDic.size(), 2u);
}

// Two links on lines half a line apart: link A's box (y 30 to 50) overlaps link B's (20 to 40).
// The text is at the centre of the 720 x 1280 screen, so local (x, y) is screen (x + 360, y + 640).
TEST(SText, AClickFiresTheFirstLinkWhoseBoxHoldsThePoint) {
    Scene scene;
    scene.text->SetLineSpacing(0.5f);
    scene.Show("<type=1 name=A value=aaaa>\n<type=1 name=B value=bbbb>");
    ASSERT_NE(scene.text->dic.Find(4), nullptr);
    EXPECT_EQ(scene.text->dic.Find(0)->boxes, (std::vector<Rect>{{-200, 30, 40, 20}}));
    EXPECT_EQ(scene.text->dic.Find(4)->boxes, (std::vector<Rect>{{-200, 20, 40, 20}}));
    std::vector<int32_t> fired;
    scene.text->m_OnHrefClick.AddListener([&](int32_t link) { fired.push_back(link); });
    struct Case {
        Vector2 local;
        std::vector<int32_t> fired;
    };
    const Case cases[] = {
        {{-190, 35}, {0}},  // inside both: the first in visible-index order, with no Lua callback set
        {{-190, 25}, {1}},
        {{-160, 45}, {}},  // the right edge is outside
        {{100, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
        fired.clear();
        scene.events->InjectClick({c.local.x + 360, c.local.y + 640});
        scene.world.Tick();
        EXPECT_EQ(fired, c.fired);
    }
}

TEST(SText, ChildrenFollowTheGroupsInFirstOccurrenceAndAreReused) {
    Scene scene;
    GameObject* authored = GameObject::CreateWith<RectTransform>("authored", scene.text->transform());
    authored->AddComponent<SText_MeshUI>();
    authored->SetActive(false);
    scene.Show(
        "<type=0 name=B value=x><type=0 name=A value=y> <type=0 name=B value=z><type=1 name=L value=k>");
    scene.world.Tick();
    std::vector<SText_MeshUI*> children = scene.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->gameObject(), authored);  // found on the first frame and used first
    EXPECT_TRUE(authored->activeSelf());
    EXPECT_EQ(children[0]->key, "B");
    ASSERT_EQ(children[0]->sprites.size(), 2u);
    EXPECT_EQ(children[0]->sprites[1].key, "z");
    EXPECT_EQ(children[0]->sprites[1].startPos, (Vector3{-165, 30, 0}));  // after "%%" and a space
    EXPECT_EQ(children[1]->key, "A");
    EXPECT_EQ(children[2]->key, "UnderLine");
    EXPECT_EQ(children[2]->sprites.size(), 1u);
    EXPECT_EQ(scene.text->tests.size(), 3u);

    scene.Show("plain");
    scene.world.Tick();
    for (SText_MeshUI* child : scene.Children()) EXPECT_FALSE(child->gameObject()->activeSelf());

    scene.Show("<type=0 name=A value=y>");
    scene.world.Tick();
    children = scene.Children();
    ASSERT_EQ(children.size(), 3u);  // none made: the first one takes the sheet A, the others stay off
    EXPECT_EQ(children[0]->key, "A");
    EXPECT_TRUE(children[0]->gameObject()->activeSelf());
    EXPECT_EQ(children[1]->key, "UnderLine");
    EXPECT_TRUE(children[1]->gameObject()->activeSelf());
    EXPECT_FALSE(children[2]->gameObject()->activeSelf());

    // A child destroyed by someone else is dropped, and another made when needed.
    Engine::Object::DestroyImmediate(children[0]->gameObject());
    scene.Show("<type=0 name=A value=y><type=0 name=C value=y>");
    scene.world.Tick();
    children = scene.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->key, "A");
    EXPECT_EQ(children[1]->key, "C");
    EXPECT_EQ(children[2]->key, "UnderLine");
}

namespace {

// Bundles in the package folder, read in bundle mode: the material, two sheets and the underline
// sheet. Sheet "emoji_a" has the texture "emoji_a" of two entries, "big" at scale 2.
struct SheetBundles {
    TestBundles::Folder files;
    SheetBundles() {
        SingletonState::ResetAll();
        EmojiConfig::Register();
        files.File("emojimaterial", "emojimaterial.mat", R"({"shader":"UI/Emoji"})")
            .File("emoji_a", "emoji_a.asset",
                  R"({"$type":"EmojiConfig","texture":{"name":"emoji_a","width":256,"height":256},
                      "list":[{"key":"smile","start":[0,0.5],"end":[0.5,1]},
                              {"key":"big","start":[0.5,0],"end":[1,0.5],"scale":2}]})")
            .File("underline", "underline.asset",
                  R"({"$type":"EmojiConfig","texture":{"name":"line","width":4,"height":4},
                      "list":[{"key":"UnderLine","start":[0,0],"end":[1,1]}]})");
        files.PackOrFail(uint32_t(Util::AB_Offset), Engine::Application::streamingAssetsPath());
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
    }
    ~SheetBundles() {
        if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->Dispose();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
        for (const char* bundle : {"emojimaterial", "emoji_a", "underline", "StreamingAssets"})
            std::filesystem::remove(std::filesystem::path(Engine::Application::streamingAssetsPath()) /
                                    bundle);
        SingletonState::ResetAll();
    }
    static int32_t Count(const std::string& bundle) {
        Asset::AssetWrap* wrap = Asset::AssetManager::Instance()->_GetBundle(bundle);
        return wrap ? wrap->Count : 0;
    }
};

std::vector<Engine::UIVertex> Quad(Vector3 bl, Vector3 tr, Vector2 uvMin, Vector2 uvMax) {
    const Engine::Color none = Engine::Color::clear();
    return {{bl, none, uvMin, {}},
            {{bl.x, tr.y, 0}, none, {uvMin.x, uvMax.y}, {}},
            {tr, none, uvMax, {}},
            {{tr.x, bl.y, 0}, none, {uvMax.x, uvMin.y}, {}}};
}

}  // namespace

TEST(SText_MeshUI, DrawsTheSheetEntriesAndHoldsItsReferencesWhileItShowsThem) {
    Scene scene;
    SheetBundles bundles;
    auto* child =
        GameObject::CreateWith<RectTransform>("child", scene.root->transform())->AddComponent<SText_MeshUI>();
    child->Init("Emoji_A", {{{-200, 30, 0}, {-185, 50, 0}, "smile"}, {{10, 0, 0}, {20, 10, 0}, "big"}});
    scene.world.Tick();
    std::vector<Engine::UIVertex> want = Quad({-200, 30, 0}, {-185, 50, 0}, {0, 0.5f}, {0.5f, 1});
    const std::vector<Engine::UIVertex> big =
        Quad({10, 0, 0}, {40, 20, 0}, {0.5f, 0}, {1, 0.5f});  // scaled about the origin
    want.insert(want.end(), big.begin(), big.end());
    EXPECT_EQ(child->mesh().vertices, want);
    EXPECT_EQ(child->mesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    const std::shared_ptr<Engine::Material> material = child->emojiMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shaderName(), "UI/Emoji");
    EXPECT_EQ(child->material(), "emojimaterial");
    EXPECT_EQ(material->GetTextureName("_EmojiTex"), "emoji_a");
    EXPECT_EQ(SheetBundles::Count("emoji_a"), 1);
    EXPECT_EQ(SheetBundles::Count("emojimaterial"), 1);

    // The same key again: nothing more is loaded or taken, the instance stays.
    child->Init("Emoji_A", {{{0, 0, 0}, {10, 10, 0}, "smile"}});
    EXPECT_EQ(child->emojiMaterial(), material);
    EXPECT_EQ(SheetBundles::Count("emoji_a"), 1);
    EXPECT_EQ(SheetBundles::Count("emojimaterial"), 1);
    scene.world.Tick();
    EXPECT_EQ(child->mesh().vertices.size(), 4u);

    // An entry the sheet lacks: the mesh stays as it was, with a log line.
    child->Init("Emoji_A", {{{0, 0, 0}, {10, 10, 0}, "nokey"}});
    scene.world.Tick();
    EXPECT_EQ(child->mesh().vertices.size(), 4u);
    EXPECT_TRUE(scene.log.Contains(LogLevel::Error, "lacks \"nokey\""));

    // Another key gives the sheet's reference back (its bundle closes) and takes the new one's.
    child->Init("UnderLine", {{{0, -3, 0}, {40, 0, 0}, "UnderLine"}});
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("emoji_a"), nullptr);
    EXPECT_EQ(SheetBundles::Count("underline"), 1);
    EXPECT_EQ(material->GetTextureName("_EmojiTex"), "line");
    EXPECT_EQ(child->emojiMaterial(), material);

    // A sheet that does not load takes nothing and draws nothing.
    child->Init("Missing", {{{0, 0, 0}, {10, 10, 0}, "x"}});
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("underline"), nullptr);
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("missing"), nullptr);
    EXPECT_TRUE(scene.log.Contains(LogLevel::Error, "no emoji sheet missing"));
    scene.world.Tick();
    EXPECT_TRUE(child->mesh().vertices.empty());

    // A second child has its own instance and reference; a child that goes returns its own.
    auto* other =
        GameObject::CreateWith<RectTransform>("other", scene.root->transform())->AddComponent<SText_MeshUI>();
    child->Init("Emoji_A", {});
    other->Init("Emoji_A", {});
    EXPECT_NE(other->emojiMaterial(), material);
    EXPECT_EQ(SheetBundles::Count("emoji_a"), 2);
    EXPECT_EQ(SheetBundles::Count("emojimaterial"), 2);
    Engine::Object::DestroyImmediate(other->gameObject());
    EXPECT_EQ(SheetBundles::Count("emoji_a"), 1);
    EXPECT_EQ(SheetBundles::Count("emojimaterial"), 1);
    Engine::Object::DestroyImmediate(child->gameObject());
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("emoji_a"), nullptr);
    EXPECT_EQ(Asset::AssetManager::Instance()->_GetBundle("emojimaterial"), nullptr);
}

// Through the text: the emoji quad lands on the placeholder's box, the bar on the link's.
TEST(SText_MeshUI, ARichTextsEmojiAndUnderlineAreDrawnByItsChildren) {
    Scene scene;
    SheetBundles bundles;
    scene.Show("<type=0 name=Emoji_A value=smile><type=1 name=L value=ab>");
    scene.world.Tick();
    const std::vector<SText_MeshUI*> children = scene.Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->mesh().vertices, Quad({-200, 30, 0}, {-185, 50, 0}, {0, 0.5f}, {0.5f, 1}));
    EXPECT_EQ(children[1]->mesh().vertices, Quad({-185, 27, 0}, {-165, 30, 0}, {0, 0}, {1, 1}));
}

TEST(EmojiConfig, ReadsSheetsAndRefusesBadFields) {
    const nlohmann::json good = nlohmann::json::parse(
        R"({"texture":{"name":"t","width":8,"height":8},"list":[{"key":"a","start":[0,0],"end":[1,1]}]})");
    std::string error;
    std::shared_ptr<EmojiConfig> sheet = EmojiConfig::Read(good, error);
    ASSERT_NE(sheet, nullptr) << error;
    EXPECT_EQ(sheet->size, (std::array<int32_t, 2>{8, 8}));
    EXPECT_EQ(sheet->list[0].scale, 1.0f);
    EXPECT_EQ(sheet->texture->name(), "t");

    struct Case {
        const char* fields;
        const char* error;
    };
    const Case cases[] = {
        {R"({"list":[]})", "texture is not an object"},
        {R"({"texture":{"width":8,"height":8},"list":[]})", "texture needs a name"},
        {R"({"texture":{"name":"t","width":-1,"height":8},"list":[]})", "texture needs a name"},
        {R"({"texture":{"name":"t","width":8,"height":8}})", "list is not an array"},
        {R"({"texture":{"name":"t","width":8,"height":8},"list":[{"start":[0,0],"end":[1,1]}]})",
         "list[0]: key is not a string"},
        {R"({"texture":{"name":"t","width":8,"height":8},"list":[{"key":"a","start":[0,0,0],"end":[1,1]}]})",
         "list[0]: start is not a pair of numbers"},
        {R"({"texture":{"name":"t","width":8,"height":8},"list":[{"key":"a","start":[0,0],"end":[1,1],"scale":"2"}]})",
         "list[0]: scale is not a number"},
        {R"({"size":[8],"texture":{"name":"t","width":8,"height":8},"list":[]})", "size is not a pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        error.clear();
        EXPECT_EQ(EmojiConfig::Read(nlohmann::json::parse(c.fields), error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A key listed twice fails the lookup that fills the key map; the map keeps what came before it.
TEST(EmojiConfig, AKeyListedTwiceStopsTheKeyMapThere) {
    Engine::LogCapture log;
    EmojiConfig sheet;
    for (const char* key : {"x", "y", "x", "z"}) sheet.list.push_back({{0, 0}, {1, 1}, 1, key});
    EXPECT_EQ(sheet.GetDataByKey("y"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "key \"x\" is listed twice"));
    ASSERT_NE(sheet.GetDataByKey("y"), nullptr);
    EXPECT_EQ(sheet.GetDataByKey("y"), &sheet.list[1]);
    EXPECT_EQ(sheet.GetDataByKey("z"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no entry \"z\""));
}

// A page authors the rich text with the text's own fields; its records come from its text.
TEST(STextAsset, ThePageAuthorsTheTextAndItsTagsAreRead) {
    Engine::TestWorld world;
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    const std::string page = R"({"name": "chat", "rect": {"sizeDelta": [400, 100]}, "components": [
        {"type": "SText", "fields": {"fontSize": 20, "text": "ab <type=1 name=L value=hello>"}}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(page.data()), page.size()), error);
    ASSERT_TRUE(data) << error;
    GameObject* go = std::make_shared<Engine::Prefab>("chat", std::move(*data))->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* text = go->GetComponent<SText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontSize(), 20);
    text->Rebuild();
    EXPECT_EQ(text->rewrittenText(), "ab hello");
    ASSERT_EQ(text->dic1.size(), 1u);
    EXPECT_EQ(text->dic1.begin()->record->name, "L");
    EXPECT_EQ(text->dic1.begin()->record->value, "hello");
}

// Every seed of the rich-text fuzz target keeps the records, mesh and sheet rules.
TEST(RichTextFuzzCorpus, SeedsKeepTheRules) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "richtext";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        FuzzRichText::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 5u);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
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
// the Default font: letters advance 10, "l" and spaces 5, "%" and "w" 15; lines are 20 tall.
struct Scene {
    Engine::TestWorld world;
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
    std::vector<SText_MeshUI*> Children() const {
        return text->GetComponentsInChildren<SText_MeshUI>(true);
    }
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
    const std::vector<std::string> pieces{"<",        ">",      "color=", "size=",  "b",       "/",    "i",
                                          " ",        "\n",     "\t",     "x",      "</color>", "<b>",  "</size>",
                                          "<color=",  "<size=", "\r",     "%",      "<i>",     "ab",
                                          "<type=0 name=e value=s>", "<type=1 name=n value=a b>",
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
            if (std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == visible; }) ==
                expected.end())
                expected.push_back({visible, entry.record});
        }
        std::vector<std::pair<int32_t, const SText::Data*>> got;
        for (const SText::IndexMap::Entry& entry : scene.text->dic) got.push_back({entry.index, entry.record});
        EXPECT_EQ(got, expected);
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
        };
        std::vector<Tag> tags;
    };
    const std::vector<Case> cases{
        {"two letters, a space, a five-letter link; a second link", "ab <type=1 name=L value=hello>c<type=1 name=M value=x>",
         "ab helloc" "x", {{1, "L", "hello", 2, 3, 8, 27, 0}, {1, "M", "x", 8, 9, 32, 35, 1}}},
        {"an emoji first", "<type=0 name=Emoji_A value=smile>ab", "%ab", {{0, "Emoji_A", "smile", 0, 0, 0, 0, 0}}},
        {"an emoji after a space and after <b>", "a <type=0 name=S value=x><b><type=0 name=S value=y></b>",
         "a %<b>%</b>", {{0, "S", "x", 1, 2, 0, 0, 0}, {0, "S", "y", 2, 6, 0, 0, 0}}},
        {"the value's spaces have no quads", "<type=1 name=L value=he lo>", "he lo", {{1, "L", "he lo", 0, 0, 0, 15, 0}}},
        {"a closing size tag counts nothing", "<size=30>big</size><type=0 name=S value=x>",
         "<size=30>big</size>%", {{0, "S", "x", 3, 19, 0, 0, 0}}},
        {"the name is the shortest before a value", "<type=0 name=a value=b value=c>", "%",
         {{0, "a", "b value=c", 0, 0, 0, 0, 0}}},
        {"a value may begin with >", "<type=1 name=n value=>x>", ">x", {{1, "n", ">x", 0, 0, 0, 7, 0}}},
        {"no tag: a line feed in the value, type 2, unclosed",
         "<type=1 name=n value=a\nb><type=2 name=n value=a><type=0 name=n value=",
         "<type=1 name=n value=a\nb><type=2 name=n value=a><type=0 name=n value=", {}},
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
            EXPECT_EQ(scene.text->dic.Find(want.visible), entry.record);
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
    Engine::LogCapture log;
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
    Engine::Text* plain = GameObject::CreateWith<RectTransform>("plain", scene.root->transform())
                              ->AddComponent<Engine::Text>();
    Scene::rect(plain->gameObject())->SetSizeDelta({400, 100});
    plain->SetFontSize(20);
    plain->SetText("a%b");
    scene.world.Tick();
    EXPECT_EQ(scene.verts(), plain->mesh().vertices);
    EXPECT_EQ(scene.text->mesh().indices, plain->mesh().indices);
    for (SText_MeshUI* child : scene.Children()) EXPECT_FALSE(child->gameObject()->activeSelf());
    EXPECT_EQ(scene.Children().size(), 2u);  // kept for reuse
}

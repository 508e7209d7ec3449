#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzChatInputInput.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPrefabComponents.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/Util.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/CursorMoveLast.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/MyInputField.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::KeyCode;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::Vector2;
using Nodes = std::vector<MyInputField::Node>;

namespace {

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

GameObject* UiObject(const char* name, Engine::Transform* parent, Vector2 size) {
    auto* object = GameObject::CreateWith<RectTransform>(name, parent);
    Rect(object)->SetSizeDelta(size);
    return object;
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// A chat box on an overlay canvas at (100, 20), its label an emoji text of the Default font at
// size 10 ('a' and "[bq01]"'s characters 5 pixels wide, "%" 8), after its first frame.
struct ChatBox {
    Engine::LogCapture quiet;
    Engine::TestWorld world;
    Engine::EventSystem* events = nullptr;
    MyInputField* box = nullptr;
    EmojiText* label = nullptr;
    std::vector<std::string> changes;

    ChatBox() {
        auto* root = GameObject::Create("uiroot");
        root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        GameObject* object = UiObject("input", root->transform(), {426, 54});
        Rect(object)->SetAnchoredPosition({100, 20});
        box = object->AddComponent<MyInputField>();
        label = UiObject("label", object->transform(), {426, 54})->AddComponent<EmojiText>();
        label->SetFontSize(10);
        box->SetTextComponent(label);
        box->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        world.Tick();
    }
    RectTransform* rect() const { return Rect(box->gameObject()); }
    // The text with the box's caret (display position) at `pos`, its nodes found.
    void Set(const std::string& text, int pos) {
        box->SetText(text);
        box->currentPos = pos;
        box->UpdateNodeList();
    }
    void Keys(std::initializer_list<Engine::KeyEvent> keys) {
        for (const Engine::KeyEvent& k : keys) events->InjectKeyEvent(k);
        world.Tick();
    }
};

Engine::KeyEvent Typed(char32_t c) { return {Engine::KeyEventType::KeyDown, KeyCode::None, c}; }
Engine::KeyEvent Key(KeyCode k) { return {Engine::KeyEventType::KeyDown, k, 0}; }

}  // namespace

TEST(ChatInput, WeightedLength) {
    const std::pair<std::string, int> cases[] = {
        {"ab", 2},
        {"\u4E2D\u6587", 4},
        {"a?", 3},
        {"\u00E9", 2},
        {"\U0001F600", 4},  // outside the basic plane: two 16-bit units
        {"a\xFF", 3},       // a bad byte is a replacement character
        {"", 0},
    };
    for (const auto& [text, weight] : cases) EXPECT_EQ(MyInputField::GetCharacterLength(text), weight) << text;

    ChatBox s;
    s.box->SetText(Repeat("\u4E2D", 49));
    EXPECT_TRUE(s.box->CanInput("\u4E2D"));  // 50 fill the box exactly
    s.box->SetText(Repeat("\u4E2D", 50));
    EXPECT_FALSE(s.box->CanInput("a"));
    EXPECT_TRUE(s.box->CanInput(""));
    EXPECT_EQ(s.box->GetSendStr(), "");
}

TEST(ChatInput, CodesNodesAndDisplayLength) {
    struct Case {
        std::string text;
        Nodes nodes;
        int endPos;
    };
    const Case cases[] = {
        {"ab[bq05]cd", {{2, 3, "[bq05]"}}, 6},
        {"ab[bq01]cd[bq02]", {{2, 3, "[bq01]"}, {6, 7, "[bq02]"}}, 8},
        {"[bq123]", {{0, 1, "[bq123]"}}, 2},  // any length of code counts two
        {"[x]y", {{0, 1, "[x]"}}, 3},
        {"a[b", {}, 3},                        // no "]": ordinary characters
        {"[]", {}, 2},
        {"[a-b]c", {}, 6},                     // only letters and digits make a code, as shown
        {"[[bq01]", {{1, 2, "[bq01]"}}, 3},    // the first "[" is an ordinary character
        {"\u4E2D[bq01]\u6587", {{1, 2, "[bq01]"}}, 4},
    };
    ChatBox s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MyInputField::GetNode(c.text), c.nodes);
        s.Set(c.text, 0);
        EXPECT_EQ(s.box->inputNodeList, c.nodes);
        EXPECT_EQ(s.box->GetEndPos(), c.endPos);
    }
}

TEST(ChatInput, TheCaretMapsToTheTextAndDeletesAWholeEmoji) {
    struct Case {
        std::string text;
        int pos;
        int inputPos;
        std::string after;
        int posAfter;
    };
    const Case cases[] = {
        {"ab[bq05]cd", 4, 8, "abcd", 2},       // right after the emoji: the whole code goes
        {"ab[bq05]cd", 5, 9, "ab[bq05]d", 4},  // after an ordinary character: that one
        {"ab[bq05]cd", 2, 2, "a[bq05]cd", 1},
        {"ab[bq123]cd", 4, 9, "abcd", 2},      // a longer code goes whole too
        {"ab[bq05]", 9, 13, "ab", 2},          // a caret past the end deletes what is last
        {"[ab-]c", 4, 4, "[ab]c", 2},          // the delete makes a code: the caret follows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pos));
        ChatBox s;
        s.Set(c.text, c.pos);
        s.changes.clear();
        EXPECT_EQ(s.box->GetInputPos(), c.inputPos);
        EXPECT_FALSE(s.box->DelNodeFace());
        EXPECT_EQ(s.box->text(), c.after);
        EXPECT_EQ(s.box->currentPos, c.posAfter);
        EXPECT_EQ(s.changes, (std::vector<std::string>{c.after}));  // listeners hear the delete
        EXPECT_EQ(s.box->inputNodeList, MyInputField::GetNode(c.after));
    }
    ChatBox s;
    s.Set("ab", 0);
    s.changes.clear();
    EXPECT_FALSE(s.box->DelNodeFace());  // at the start: nothing
    EXPECT_EQ(s.box->text(), "ab");
    EXPECT_TRUE(s.changes.empty());
}

TEST(ChatInput, AnEmojiGoesToTheEndWhenItFits) {
    ChatBox s;
    Engine::LogCapture log;
    s.Set("ab", 1);
    s.box->AddNodeFace(5);
    EXPECT_EQ(s.box->text(), "ab[bq05]");
    EXPECT_EQ(s.box->currentPos, 4);
    EXPECT_EQ(s.box->caretPosition(), 4);
    EXPECT_EQ(s.label->text(), "ab[bq05]");
    EXPECT_EQ(s.box->inputNodeList, (Nodes{{2, 3, "[bq05]"}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AddNodeFace:5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AddNodeFace Over:5"));
    s.box->AddNodeFace(123);
    EXPECT_EQ(s.box->text(), "ab[bq05][bq123]");
    EXPECT_EQ(s.box->currentPos, 6);
    // Typed after the emoji, a character follows it.
    s.box->ActivateInputField();
    s.Keys({Typed('z')});
    EXPECT_EQ(s.box->text(), "ab[bq05][bq123]z");
    EXPECT_EQ(s.box->currentPos, 7);

    // Weight 95 of 100: the code's 6 do not fit, and nothing more is logged.
    Engine::LogCapture full;
    s.Set(Repeat("a", 95), 95);
    s.box->AddNodeFace(7);
    EXPECT_EQ(s.box->text(), Repeat("a", 95));
    EXPECT_TRUE(full.Contains(LogLevel::Error, "AddNodeFace:7"));
    EXPECT_FALSE(full.Contains(LogLevel::Error, "AddNodeFace Over:7"));
}

TEST(ChatInput, TypingKeepsTheCaretInDisplayPositions) {
    ChatBox s;
    s.box->ActivateInputField();
    s.Keys({Typed('a'), Typed('b')});
    EXPECT_EQ(s.box->text(), "ab");
    EXPECT_EQ(s.box->currentPos, 2);
    EXPECT_TRUE(s.box->isAutoPos);

    // A code typed by hand is one emoji: the caret stands after it, within the display length.
    s.Keys({Typed('['), Typed('x'), Typed(']'), Typed('c')});
    EXPECT_EQ(s.box->text(), "ab[x]c");
    EXPECT_EQ(s.box->currentPos, 5);
    EXPECT_EQ(s.box->GetEndPos(), 5);

    // Placed before the emoji by a click, the next character goes there.
    s.box->SetCaretPosition(3);  // inside the emoji: snapped to its start
    Engine::PointerEventData press;
    s.box->OnPointerClick(press);
    EXPECT_EQ(s.box->currentPos, 2);
    EXPECT_EQ(s.box->caretPosition(), 2);
    EXPECT_FALSE(s.box->isAutoPos);
    s.Keys({Typed('y')});
    EXPECT_EQ(s.box->text(), "aby[x]c");
    EXPECT_EQ(s.box->currentPos, 3);

    // Past the weighted limit, read-only, or refused by validation: dropped.
    s.box->MyCharacterLimit = 8;
    s.Keys({Typed(0x4E2D)});  // 7 + 2 > 8
    EXPECT_EQ(s.box->text(), "aby[x]c");
    s.Keys({Typed('d')});  // 7 + 1
    EXPECT_EQ(s.box->text(), "abyd[x]c");
    s.box->MyCharacterLimit = 100;
    s.box->SetReadOnly(true);
    s.Keys({Typed('e')});
    s.box->SetReadOnly(false);
    s.box->onValidateInput = [](const std::string&, int at, char32_t c) -> char32_t { return at == 4 ? 0 : c; };
    s.Keys({Typed('f')});
    EXPECT_EQ(s.box->text(), "abyd[x]c");
    s.box->onValidateInput = nullptr;
    s.box->SetCharacterValidation(Engine::InputField::CharacterValidation::Integer);
    s.Keys({Typed('g'), Typed('7')});
    EXPECT_EQ(s.box->text(), "abyd7[x]c");
}

TEST(ChatInput, APressSnapsIntoAnEmojiToItsStart) {
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 2}, {4, 4}, {6, 6}, {7, 6}};
    ChatBox s;
    for (const auto& [caret, placed] : cases) {
        SCOPED_TRACE(caret);
        s.Set("ab[bq05]cd[bq06]", 0);
        s.box->SetCaretPosition(caret);
        Engine::PointerEventData press;
        s.box->OnPointerClick(press);
        EXPECT_EQ(s.box->currentPos, placed);
        EXPECT_TRUE(s.box->isFocused());
    }
    // Another button changes nothing.
    s.box->SetCaretPosition(3);
    Engine::PointerEventData right;
    right.button = Engine::InputButton::Right;
    s.box->OnPointerClick(right);
    EXPECT_EQ(s.box->currentPos, 6);

    // A real press on the label: the caret lands between the placeholders, and is snapped.
    s.Set("ab[bq05]cd", 0);
    s.world.Tick();
    // The overlay canvas is 720 x 1280; the box's centre is at (460, 660), its left edge 247; "ab"
    // is 10 wide and each "%" 8, so x = 247 + 10 + 8 + 3 is on the second placeholder's left half.
    s.events->InjectClick({268, 660});
    s.world.Tick();
    EXPECT_EQ(s.box->currentPos, 2);
}

TEST(ChatInput, TheBoxWidensAndShiftsWithItsText) {
    struct Case {
        int codes;
        int letters;
        float width;
        float x;
    };
    // e = width of "[bq01]" (30) minus that of "%%" (16) = 14; ten codes are 300 wide.
    const Case cases[] = {
        {0, 2, 426, 100},    // narrow: the position stays
        {0, 80, 430, 507},   // raw 400: shifted by min(0, 4)
        {10, 40, 530, 611},  // raw 500: 507 + min(140, 104)
        {10, 45, 555, 647},  // past 550: 507 + every code's 14
        {10, 80, 730, 647},  // raw 700: 507 + 140
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codes) + " codes, " + std::to_string(c.letters) + " letters");
        ChatBox s;
        s.Set(Repeat("[bq01]", c.codes) + Repeat("a", c.letters), 0);
        EXPECT_EQ(s.box->m_EmojiOffset, 14);
        EXPECT_EQ(s.rect()->sizeDelta(), (Vector2{c.width, 54}));
        EXPECT_EQ(s.rect()->anchoredPosition().x, c.x);
        EXPECT_EQ(s.rect()->anchoredPosition().y, c.codes || c.letters > 2 ? -16 : 20);
    }

    // Init goes back to the base; Clear empties; an empty text rebuilds every frame.
    ChatBox s;
    EXPECT_EQ(s.box->basePos, (Vector2{100, 20}));
    s.Set(Repeat("a", 100), 50);
    s.box->Init();
    EXPECT_EQ(s.rect()->anchoredPosition(), (Vector2{100, 20}));
    EXPECT_EQ(s.rect()->sizeDelta(), (Vector2{426, 54}));
    EXPECT_EQ(s.box->currentPos, 0);
    EXPECT_EQ(s.box->caretPosition(), 0);
    s.Set("ab[bq01]", 4);
    s.box->Clear();
    EXPECT_EQ(s.box->text(), "");
    EXPECT_EQ(s.box->currentPos, 0);
    EXPECT_TRUE(s.box->inputNodeList.empty());
    s.rect()->SetSizeDelta({900, 54});
    s.world.Tick();
    EXPECT_EQ(s.rect()->sizeDelta(), (Vector2{426, 54}));
}

TEST(ChatInput, GetAcAndTheToolkitsOwnEdits) {
    ChatBox s;
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 3}, {5, 3}, {6, 7}, {8, 7}};
    for (const auto& [caret, ac] : cases) {
        s.Set("ab[bq01]cd[bq02]", 0);
        s.box->SetCaretPosition(caret);
        EXPECT_EQ(s.box->GetAc(), ac) << caret;
    }
    s.Set("abcd", 0);
    s.box->SetCaretPosition(3);
    EXPECT_EQ(s.box->GetAc(), 0);  // no code

    // One character at the field's own caret, codes or not.
    s.Set("ab[bq05]", 0);
    s.box->SetCaretPosition(8);
    s.box->DeleteOne();
    EXPECT_EQ(s.box->text(), "ab[bq05");
    s.box->SetCaretPosition(0);
    s.box->InsertOne(U'\u4E2D');
    EXPECT_EQ(s.box->text(), "\u4E2Dab[bq05");
}

TEST(ChatInput, KeysWhileSelected) {
    ChatBox s;
    s.box->ActivateInputField();
    s.Keys({Typed('a'), Typed('b')});
    s.box->AddNodeFace(5);
    // Backspace takes the whole emoji and ends this frame's keys: the 'z' after it is dropped.
    s.Keys({{Engine::KeyEventType::KeyUp, KeyCode::None, 'q'}, Key(KeyCode::Backspace), Typed('z')});
    EXPECT_EQ(s.box->text(), "ab");
    EXPECT_EQ(s.box->currentPos, 2);
    EXPECT_EQ(s.label->text(), "ab");
    s.world.Tick();
    EXPECT_EQ(s.box->text(), "ab");

    // Return ends a single-line edit; the keys after it wait for nobody.
    std::vector<std::string> ended;
    s.box->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    s.Keys({Typed('c'), Key(KeyCode::Return), Typed('d')});
    EXPECT_EQ(s.box->text(), "abc");
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(s.box->isFocused());
    s.Keys({Typed('e')});  // not focused: nothing is taken
    EXPECT_EQ(s.box->text(), "abc");
}

TEST(ChatInput, TextAndInputNodesBindTheirComponents) {
    Engine::TestWorld world;
    GameObject* label = UiObject("@_text_title", nullptr, {10, 10});
    auto* text = label->AddComponent<EmojiText>();
    GameObject* input = UiObject("@_input_chat", nullptr, {10, 10});
    auto* box = input->AddComponent<MyInputField>();
    EXPECT_EQ(UINodeSingleton::GetUINodeType(label->transform(), "text_title").component(), text);
    EXPECT_EQ(UINodeSingleton::GetUINodeType(input->transform(), "input_chat").component(), box);
    EXPECT_FALSE(UINodeSingleton::GetUINodeType(input->transform(), "text_x").alive());
}

TEST(CharacterCheck, CutsToTheWeightedLimit) {
    struct Case {
        SplitType rule;
        int limit;
        std::string text;
        std::string kept;
    };
    const std::string zh = "\u4E2D";
    const Case cases[] = {
        {SplitType::ASCII, 5, "abcdefg", "abcde"},
        {SplitType::ASCII, 5, "ab" + zh + "c", "ab" + zh + "c"},  // weight 5 stays
        {SplitType::ASCII, 5, zh + zh + zh, zh + zh},
        {SplitType::ASCII, 5, "ab??", "ab?"},
        {SplitType::Unicode, 2, "\u00E9\u00E9\u00E9", "\u00E9\u00E9"},  // below 256: 1
        {SplitType::UTF8, 2, "\u00E9\u00E9", "\u00E9"},                 // two bytes: 2
        {SplitType::GB, 2, "\u00E9?a", "\u00E9"},
        {SplitType::Unicode, 5, "?" + zh + zh, "?" + zh + zh},
        {SplitType::ASCII, 5, "a\U0001F600b", "a\U0001F600"},  // weight 4, never cut in half
        {SplitType::ASCII, 4, "abc\U0001F600", "abc"},
        {SplitType::ASCII, 0, "a", ""},  // a limit of 0 or less accepts nothing
        {SplitType::ASCII, -3, "abc", ""},
        {SplitType(7), 5, "abc", ""},  // no such rule
    };
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* object = UiObject("name", nullptr, {100, 30});
    auto* field = object->AddComponent<Engine::InputField>();
    auto* check = object->AddComponent<CharacterCheck>();
    world.Tick();
    ASSERT_EQ(check->input.Get(), field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " limit " + std::to_string(c.limit));
        check->CharacterLimit = c.limit;
        check->m_SplitType = c.rule;
        field->SetTextWithoutNotify(c.text);
        EXPECT_EQ(check->GetSplitName(c.rule), c.kept);
    }

    // Every change of the field is cut, and the cut settles.
    check->CharacterLimit = 5;
    check->m_SplitType = SplitType::ASCII;
    std::vector<std::string> heard;
    field->onValueChanged.AddListener([&](const std::string& t) { heard.push_back(t); });
    log.Clear();
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "abcdef"));  // the first limit + 1 characters
    EXPECT_EQ(heard.back(), "abcde");

    // The UTF-8 rule writes each character's bytes in binary and their count.
    log.Clear();
    EXPECT_EQ(check->SplitNameByUTF8("a\u00E9"), "a\u00E9");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[a\u00E9]1100001  "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[a\u00E9]11000011  10101001  "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\u5B57\u8282\u6570=2"));
}

TEST(CharacterCheck, WithoutAFieldItLogsAndCutsNothing) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    auto* check = GameObject::Create("alone")->AddComponent<CharacterCheck>();
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CharacterCheck: no input field on alone"));
    check->Check();
    EXPECT_EQ(check->GetSplitName(SplitType::ASCII), "");
}

TEST(CursorMoveLast, TheCaretGoesToTheEndOneFrameAfterSelection) {
    Engine::TestWorld world;
    GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    GameObject* object = UiObject("name", nullptr, {100, 30});
    auto* field = object->AddComponent<Engine::InputField>();
    object->AddComponent<CursorMoveLast>();
    world.Tick();
    field->SetText("hello");
    field->SetCaretPosition(1);
    Engine::EventSystem::current()->SetSelectedGameObject(object);
    EXPECT_EQ(field->caretPosition(), 1);
    world.Tick();
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_EQ(field->selectionAnchorPosition(), 5);
}

// The chat input as a page authors it: the box over its emoji text, a name field with its
// limiter and caret mover.
TEST(ChatInputAsset, TheBoxTheLimiterAndTheirTextsAreAuthored) {
    Engine::LogCapture log;
    Engine::TestWorld world;
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    const std::string text = R"({"name": "chat", "rect": {"sizeDelta": [426, 54]}, "components": [
        {"type": "MyInputField", "fields": {"textComponent": {"ref": "label"}, "MyCharacterLimit": 20,
         "MaxFaceCount": 4, "text": "hi"}}],
      "children": [
        {"name": "label", "rect": {}, "components": [{"type": "EmojiText", "fields": {"fontSize": 10}}]},
        {"name": "name", "rect": {}, "components": [{"type": "InputField"},
          {"type": "CharacterCheck", "fields": {"CharacterLimit": 8, "m_SplitType": 3}}, {"type": "CursorMoveLast"}]},
        {"name": "bad", "rect": {}, "components": [{"type": "InputField"},
          {"type": "CharacterCheck", "fields": {"m_SplitType": 9}}]}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    ASSERT_TRUE(data) << error;
    GameObject* page = std::make_shared<Engine::Prefab>("chat", std::move(*data))->Instantiate();
    ASSERT_NE(page, nullptr);
    world.Tick();
    auto* box = page->GetComponent<MyInputField>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MyCharacterLimit, 20);
    EXPECT_EQ(box->MaxFaceCount, 4);
    auto* label = dynamic_cast<EmojiText*>(box->textComponent());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "hi");
    EXPECT_EQ(box->fontSize, 10);  // taken from the label on the first frame
    auto* check = page->transform()->Find("name")->gameObject()->GetComponent<CharacterCheck>();
    EXPECT_EQ(check->CharacterLimit, 8);
    EXPECT_EQ(check->m_SplitType, SplitType::Unicode);
    EXPECT_NE(page->transform()->Find("name")->gameObject()->GetComponent<CursorMoveLast>(), nullptr);
    auto* bad = page->transform()->Find("bad")->gameObject()->GetComponent<CharacterCheck>();
    EXPECT_EQ(bad->m_SplitType, SplitType::ASCII);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CharacterCheck: no split type 9 in bad"));
}

// Every seed of the chat input's fuzz target runs through.
TEST(ChatInputFuzzCorpus, SeedsRun) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "chatinput";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        FuzzChatInput::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 6u);
}

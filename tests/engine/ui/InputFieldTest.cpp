/*
 * Drives a single text field through its programming interface, through injected keys and through
 * a press on the screen. A shared scene wires the field to a label and writes its change and
 * end-of-edit notifications to a journal, so tests can compare both the text and what listeners
 * heard. Calls such as SetText and Append act at once; keys and clicks are queued on the event
 * system and take effect in the next Tick. Positions and limits count characters, not bytes, which
 * the tests show with text outside ASCII.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

using Lines = std::vector<std::string>;

GameObject* UiObject(const char* name, Transform* parent, Vector2 size) {
    auto* object = GameObject::CreateWith<RectTransform>(name, parent);
    static_cast<RectTransform*>(object->transform())->SetSizeDelta(size);
    return object;
}

// A 720 x 1280 overlay canvas with an input field of 200 x 40 at its centre (screen 360, 640)
// whose label, a Default text of size 20 anchored upper left, covers it.
struct Scene {
    // Declared first, so that it exists before the constructor creates any object and is destroyed
    // after the other members.
    TestWorld world;
    EventSystem* events = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    Lines journal;

    Scene() {
        auto* root = GameObject::Create("uiroot");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* box = UiObject("input", root->transform(), {200, 40});
        // Gives the box something that a press can hit.
        box->AddComponent<Graphic>();
        field = box->AddComponent<InputField>();
        label = UiObject("label", box->transform(), {200, 40})->AddComponent<Text>();
        label->SetFontSize(20);
        // The label covers the whole box; as a raycast target it would catch the press meant for
        // the field.
        label->SetRaycastTarget(false);
        field->SetTextComponent(label);
        // Both listeners capture this, so a Scene must stay where it was constructed.
        field->onValueChanged.AddListener(
            [this](const std::string& t) { journal.push_back("changed " + t); });
        field->onEndEdit.AddListener([this](const std::string& t) { journal.push_back("end " + t); });
        world.Tick();
    }
    // Queues all keys before a single Tick, so they are handled in order within one frame.
    void Keys(std::initializer_list<KeyEvent> keys) {
        for (const KeyEvent& k : keys) events->InjectKeyEvent(k);
        world.Tick();
    }
};

// A typed character carries no key code, and an editing key carries no character.
KeyEvent Typed(char32_t c) { return {KeyEventType::KeyDown, KeyCode::None, c}; }
KeyEvent Key(KeyCode k) { return {KeyEventType::KeyDown, k, 0}; }

TEST(InputField, CaretSelectionLimitAndNotification) {
    Scene s;
    InputField& f = *s.field;
    f.SetText("abc");
    f.SetText("abc");  // unchanged: nobody hears it
    EXPECT_EQ(s.journal, (Lines{"changed abc"}));
    EXPECT_EQ(s.label->text(), "abc");
    // Caret positions are clamped to 0..length, here 0..3.
    f.SetCaretPosition(10);
    EXPECT_EQ(f.caretPosition(), 3);
    f.SetCaretPosition(-1);
    EXPECT_EQ(f.caretPosition(), 0);
    f.SetSelectionAnchorPosition(1);
    f.SetSelectionFocusPosition(7);
    EXPECT_EQ(f.selectionFocusPosition(), 3);
    f.Append(U'x');  // replaces the selection "bc"
    EXPECT_EQ(f.text(), "ax");
    EXPECT_EQ(f.caretPosition(), 2);

    f.SetCharacterLimit(3);
    f.SetText("\u4E2D\u6587abc");  // the limit counts characters, not bytes
    EXPECT_EQ(f.text(), "\u4E2D\u6587a");
    // The text already holds its three characters, so the append at the end is dropped.
    f.MoveTextEnd(false);
    f.Append(U'd');
    EXPECT_EQ(f.text(), "\u4E2D\u6587a");
    f.SetText("");
    // The caret is pulled back together with the text it stood in.
    EXPECT_EQ(f.caretPosition(), 0);
    f.Append("a\x01\tb");  // controls but tab dropped
    EXPECT_EQ(f.text(), "a\tb");
    // A limit of 0 means none: the text grows to four characters, past the earlier limit of 3.
    f.SetCharacterLimit(0);
    f.Append(char32_t(0xD800));  // a lone surrogate is stored as the replacement it encodes to
    EXPECT_EQ(f.text(), "a\tb\uFFFD");
    EXPECT_EQ(f.textLength(), 4);
}

TEST(InputField, ValidationKindsAndCallback) {
    struct Case {
        InputField::CharacterValidation kind;
        std::string text;
        int caret;
        char32_t ch;
        bool accepted;
    };
    using V = InputField::CharacterValidation;
    // A minus is taken only in front and only once: "12" accepts it at 0 but not at 1, and "-1"
    // refuses a second one. Decimal refuses a second point. Alphanumeric is limited to ASCII, so
    // 0x4E2D is refused although Unicode counts it as a letter.
    const Case cases[] = {
        {V::None, "", 0, U'_', true},
        {V::Integer, "12", 1, U'3', true},
        {V::Integer, "12", 0, U'-', true},
        {V::Integer, "12", 1, U'-', false},
        {V::Integer, "-1", 0, U'-', false},
        {V::Integer, "", 0, U'a', false},
        {V::Decimal, "1", 1, U'.', true},
        {V::Decimal, "1.5", 3, U'.', false},
        {V::Alphanumeric, "", 0, U'Z', true},
        {V::Alphanumeric, "", 0, U'_', false},
        {V::Alphanumeric, "", 0, 0x4E2D, false},
    };
    Scene s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " + " + std::to_string(uint32_t(c.ch)));
        s.field->SetCharacterValidation(c.kind);
        // The text has to be set before the caret, which is clamped to the length of the current
        // text.
        s.field->SetText(c.text);
        s.field->SetCaretPosition(c.caret);
        s.field->Append(c.ch);
        // The byte size of the starting text equals its length in characters because all the case
        // texts are ASCII.
        EXPECT_EQ(s.field->textLength(), int(c.text.size()) + (c.accepted ? 1 : 0));
    }
    // The callback takes over from the kind.
    s.field->SetText("");
    // Returning 0 refuses the character, another value is inserted in its place. For "axb", 'a' at
    // index 0 becomes 'b', 'x' is dropped, and 'b' at index 1 becomes 'c'. An index other than the
    // end of the text would refuse the character too, so the result "bc" also confirms the index
    // passed in.
    s.field->onValidateInput = [](const std::string& text, int index, char32_t c) -> char32_t {
        return c == U'x' || index != int(text.size()) ? 0 : c + 1;
    };
    s.field->Append("axb");
    EXPECT_EQ(s.field->text(), "bc");
    s.field->SetReadOnly(true);
    s.field->onValidateInput = nullptr;
    s.field->SetCharacterValidation(V::None);
    // Neither a callback nor a validation kind is left to refuse the 'z', so only the read-only
    // flag can.
    s.field->Append(U'z');
    EXPECT_EQ(s.field->text(), "bc");
}

TEST(InputField, KeysEditWhileFocusedAndFinish) {
    Scene s;
    s.field->ActivateInputField();
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(s.events->currentSelectedGameObject(), s.field->gameObject());
    s.Keys({Typed(U'a'),
            Typed(0x4E2D),
            Key(KeyCode::Backspace),
            {KeyEventType::KeyUp, KeyCode::None, U'q'},
            Typed(U'c'),
            Key(KeyCode::LeftArrow),
            Typed(U'b')});
    EXPECT_EQ(s.field->text(), "abc");
    EXPECT_EQ(s.field->caretPosition(), 2);
    EXPECT_EQ(s.label->text(), "abc");
    // Moving the caret and releasing a key notify nobody: there are five entries, one per change
    // of the text.
    EXPECT_EQ(s.journal, (Lines{"changed a", "changed a\u4E2D", "changed a", "changed ac", "changed abc"}));

    // Return ends a single-line edit; the keys after it in that frame are not taken.
    s.journal.clear();
    s.Keys({Key(KeyCode::Return), Typed(U'z')});
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.journal, (Lines{"end abc"}));
    // One more frame shows that the 'z' was discarded and not kept for later.
    s.world.Tick();
    EXPECT_EQ(s.field->text(), "abc");

    // Escape ends it too and brings back the text of the activation.
    s.field->ActivateInputField();
    s.journal.clear();
    // The 'd' goes to the end and Delete removes the 'a' from the front, leaving "bcd". Escape
    // then restores "abc", which is reported as a change before the end of the edit.
    s.Keys({Key(KeyCode::End), Typed(U'd'), Key(KeyCode::Home), Key(KeyCode::Delete), Key(KeyCode::Escape)});
    EXPECT_EQ(s.journal, (Lines{"changed abcd", "changed bcd", "changed abc", "end abc"}));

    // A multi-line field takes Return as a line feed; a single-line one drops typed line feeds.
    s.field->SetLineType(InputField::LineType::MultiLineNewline);
    s.field->ActivateInputField();
    s.field->MoveTextEnd(false);
    // The typed carriage return is stored as a line feed as well, hence two of them before the
    // 'e'.
    s.Keys({Key(KeyCode::Return), Typed(U'\r'), Typed(U'e')});
    EXPECT_EQ(s.field->text(), "abc\n\ne");
    EXPECT_TRUE(s.field->isFocused());
    // Line feeds already in the text survive the switch; newly typed ones are dropped, and so is
    // the tab.
    s.field->SetLineType(InputField::LineType::SingleLine);
    s.Keys({Typed(U'\n'), Typed(U'\t')});
    EXPECT_EQ(s.field->text(), "abc\n\ne");

    // Unfocused, the keys are not taken.
    s.field->DeactivateInputField();
    s.Keys({Typed(U'f')});
    EXPECT_EQ(s.field->text(), "abc\n\ne");
}

TEST(InputField, BackspaceDeletesOneCharacterBeforeTheCaret) {
    Scene s;
    struct Probe : InputField {
        using InputField::Backspace;
    };
    s.field->SetText("\u4E2Da\u6587");
    s.field->SetCaretPosition(0);
    // At the start of the text there is nothing before the caret, so nothing is deleted.
    static_cast<Probe*>(s.field)->Backspace();
    EXPECT_EQ(s.field->text(), "\u4E2Da\u6587");
    // The last character takes three bytes in UTF-8; all of them go in one step, and the caret
    // moves back by one.
    s.field->SetCaretPosition(3);
    static_cast<Probe*>(s.field)->Backspace();
    EXPECT_EQ(s.field->text(), "\u4E2Da");
    EXPECT_EQ(s.field->caretPosition(), 2);
}

TEST(InputField, PressPlacesTheCaretAtTheLabelCharacter) {
    Scene s;
    s.field->SetText("ab cd");
    s.world.Tick();  // the label's layout
    // The label's rect spans x -100..100 and y -20..20: "a" -100..-90, "b" ..-80, " " ..-75,
    // "c" ..-65, "d" ..-55.
    struct Case {
        Vector2 local;
        int index;
    };
    const Case single[] = {{{-96, 10}, 0}, {{-94, 10}, 1}, {{-78, 10}, 2},
                           {{-76, 10}, 3}, {{-50, 10}, 5}, {{-300, -100}, 0}};
    // The caret goes to the nearer side of a character: the middle of "a" is -95, so -96 gives 0
    // and -94 gives 1. The space runs from -80 to -75, so -78 is before it and -76 after it.
    // Points beyond the text end up at its nearest end.
    for (const Case& c : single) {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
        EXPECT_EQ(s.field->GetCharacterIndexFromPosition(c.local), c.index);
    }
    s.field->SetText("ab\ncd");
    s.world.Tick();
    const Case twoLines[] = {{{0, 10}, 2}, {{-84, -5}, 5}, {{-94, -5}, 4}, {{-94, -100}, 4}};
    // Lines are 20 high, so y 10 is in the first and y -5 in the second, which starts at index 3.
    // Right of "ab" the caret stops at 2, before the line feed; a point far below still counts for
    // the last line.
    for (const Case& c : twoLines) {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
        EXPECT_EQ(s.field->GetCharacterIndexFromPosition(c.local), c.index);
    }
    // Through the event system: a press on "d" selects and focuses the field, caret before "d".
    s.events->InjectClick({360 - 89, 640 - 5});
    s.world.Tick();
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(s.field->caretPosition(), 4);
}

}  // namespace

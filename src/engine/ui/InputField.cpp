/*
 * Edits a string held twice, as code points in chars_ and as UTF-8 in text_, with Store keeping
 * the two in step. OnUpdateSelected drains the key events, KeyPressed interprets them, and the
 * edit methods change a copy of chars_ that they hand back to Store before sending value changed
 * and refreshing the label. anchor_ and focus_ bound the selection and are equal when nothing is
 * selected; focus_ is the caret. An edit runs from ActivateInputField, which remembers the text
 * for Escape, to DeactivateInputField, which reports the result.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Utf8.h"

namespace Engine {

// The caret, selection, focus and remembered text are left at their defaults, so a copy starts
// unfocused with the caret at 0 even when its source is being edited.
InputField::InputField(const InputField& other)
    : Selectable(other),
      onValidateInput(other.onValidateInput),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      text_(other.text_),
      chars_(other.chars_),
      textComponent_(other.textComponent_),
      characterLimit_(other.characterLimit_),
      validation_(other.validation_),
      readOnly_(other.readOnly_),
      lineType_(other.lineType_) {}

int InputField::Clamp(int position) const { return std::clamp(position, 0, textLength()); }

// Replaces both forms of the text without notifying or touching the label; callers do that. The
// limit cuts the tail, and the positions are clamped last, against the new length: with a limit of
// 3, "abcde" becomes "abc" and a caret at 5 moves to 3.
void InputField::Store(std::u32string chars) {
    for (char32_t& c : chars)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = Utf8::kReplacement;  // as the text encodes it
    if (characterLimit_ > 0 && chars.size() > size_t(characterLimit_)) chars.resize(size_t(characterLimit_));
    chars_ = std::move(chars);
    text_ = Utf8::Encode(chars_);
    anchor_ = Clamp(anchor_);
    focus_ = Clamp(focus_);
}

void InputField::SetText(std::string value) {
    // A copy, as Store overwrites text_. Comparing after the store means a value cut back to the
    // present text sends nothing: with a limit of 3 and "abc" held, setting "abcd" is no change.
    const std::string before = text_;
    Store(Utf8::Decode(value));
    if (text_ == before) return;
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::SetTextWithoutNotify(std::string value) {
    Store(Utf8::Decode(value));
    UpdateLabel();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = Handle<Text>(text);
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) { anchor_ = focus_ = Clamp(position); }

void InputField::MoveTextEnd(bool shift) {
    focus_ = textLength();
    if (!shift) anchor_ = focus_;
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit;
    // Storing the text again applies the new limit at once, with a notification if it was cut.
    // Raising the limit later does not bring cut characters back.
    SetText(text_);
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    if (!focused_) {
        // Set before the object is selected, so an OnSelect arriving from that selection finds the
        // field focused and does not take the remembered text again.
        focused_ = true;
        textAtActivation_ = text_;
    }
    EventSystem* events = EventSystem::current();
    if (events && events->currentSelectedGameObject() != gameObject())
        events->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the signal, so a handler that ends the edit again stops at the guard and end
    // edit is sent once per activation. The object stays selected in the event system.
    focused_ = false;
    anchor_ = focus_;
    onEndEdit.Invoke(text_);
    UpdateLabel();
}

void InputField::OnSelect(BaseEventData& /*data*/) { ActivateInputField(); }
void InputField::OnDeselect(BaseEventData& /*data*/) { DeactivateInputField(); }

void InputField::UpdateLabel() {
    if (Text* label = textComponent()) label->SetText(text_);
}

char32_t InputField::Validate(const std::string& text, int pos, char32_t ch) const {
    const auto digit = [](char32_t c) { return c >= '0' && c <= '9'; };
    // A minus is accepted just at the start, and not before another minus: at index 0 "5" can
    // become "-5", but "-5" refuses a second one.
    const bool minusAllowed = pos == 0 && (text.empty() || text[0] != '-');
    switch (validation_) {
        case CharacterValidation::None:
            return ch;
        case CharacterValidation::Integer:
            return digit(ch) || (ch == '-' && minusAllowed) ? ch : 0;
        case CharacterValidation::Decimal:
            if (digit(ch) || (ch == '-' && minusAllowed)) return ch;
            return ch == '.' && text.find('.') == std::string::npos ? ch : 0;
        case CharacterValidation::Alphanumeric:
            return digit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ? ch : 0;
    }
    return 0;
}

void InputField::Append(char32_t c) {
    if (readOnly_) return;
    if (onValidateInput) {
        c = onValidateInput(text_, focus_, c);
    } else if (validation_ != CharacterValidation::None) {
        c = Validate(text_, focus_, c);
    }
    if (c == 0) return;
    // The selected characters are about to be replaced, so they don't count towards the limit:
    // with a limit of 5, five characters and two selected, 5 - 2 = 3 leaves room. Without this
    // check a character inserted into a full text would make Store cut the last one instead.
    const int selected = std::abs(focus_ - anchor_);
    if (characterLimit_ > 0 && textLength() - selected >= characterLimit_) return;
    Insert(c);
}

// Characters go one by one through the virtual overload, so each is validated at the caret the
// previous one left, and each one inserted sends its own value changed.
void InputField::Append(std::string_view input) {
    if (readOnly_) return;
    for (size_t pos = 0; pos < input.size();) {
        const char32_t c = Utf8::Next(input, pos);
        if (c >= ' ' || c == '\t' || c == '\n' || c == '\r') Append(c);
    }
}

// Answers whether there was a selection. The anchor may lie on either side of the focus: in
// "hello" with anchor 4 and focus 1, characters 1 to 3 go, leaving "ho" and the caret at 1. It
// doesn't notify, so the caller sends one signal for the whole edit.
bool InputField::DeleteSelection() {
    if (anchor_ == focus_) return false;
    const int from = std::min(anchor_, focus_), to = std::max(anchor_, focus_);
    std::u32string chars = chars_;
    chars.erase(size_t(from), size_t(to - from));
    anchor_ = focus_ = from;
    Store(std::move(chars));
    return true;
}

void InputField::Insert(char32_t c) {
    if (readOnly_) return;
    DeleteSelection();
    // Copied after the selection is gone, since DeleteSelection changes both chars_ and focus_.
    std::u32string chars = chars_;
    chars.insert(chars.begin() + focus_, c);
    Store(std::move(chars));
    anchor_ = focus_ = Clamp(focus_ + 1);
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::Backspace() {
    if (readOnly_) return;
    if (!DeleteSelection()) {
        if (focus_ <= 0) return;
        std::u32string chars = chars_;
        // With "abc" and the caret at 2, index 1 goes, leaving "ac" and the caret at 1. At the
        // start of the text nothing changes and no signal is sent.
        chars.erase(size_t(focus_ - 1), 1);
        anchor_ = focus_ = focus_ - 1;
        Store(std::move(chars));
    }
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::ForwardSpace() {
    if (readOnly_) return;
    if (!DeleteSelection()) {
        if (focus_ >= textLength()) return;
        std::u32string chars = chars_;
        // The character after the caret goes, so the caret keeps its index.
        chars.erase(size_t(focus_), 1);
        Store(std::move(chars));
    }
    SendOnValueChanged();
    UpdateLabel();
}

InputField::EditState InputField::KeyPressed(const KeyEvent& event) {
    switch (event.keyCode) {
        case KeyCode::Backspace:
            Backspace();
            return EditState::Continue;
        case KeyCode::Delete:
            ForwardSpace();
            return EditState::Continue;
        case KeyCode::LeftArrow:
            // With a selection, an arrow collapses it to the edge on that side instead of
            // stepping. At either end of the text the clamp absorbs the step, so -1 becomes 0.
            SetCaretPosition(anchor_ != focus_ ? std::min(anchor_, focus_) : focus_ - 1);
            return EditState::Continue;
        case KeyCode::RightArrow:
            SetCaretPosition(anchor_ != focus_ ? std::max(anchor_, focus_) : focus_ + 1);
            return EditState::Continue;
        case KeyCode::Home:
            SetCaretPosition(0);
            return EditState::Continue;
        case KeyCode::End:
            MoveTextEnd(false);
            return EditState::Continue;
        case KeyCode::Escape:
            // Restored before the edit finishes, so value changed is sent first if the text
            // differs, and end edit then carries the restored text.
            SetText(textAtActivation_);
            return EditState::Finish;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // MultiLineSubmit ends the edit here too, although it accepts line breaks arriving as
            // characters below.
            if (lineType_ != LineType::MultiLineNewline) return EditState::Finish;
            Append(U'\n');
            return EditState::Continue;
        default:
            break;
    }
    const char32_t c = event.character;
    if (c == 0) return EditState::Continue;
    if (!multiLine() && (c == '\t' || c == '\r' || c == '\n')) return EditState::Continue;
    // Carriage returns are turned into line feeds, so typed line breaks are stored in one form.
    Append(c == '\r' ? U'\n' : c);
    return EditState::Continue;
}

bool InputField::PopEvent(KeyEvent& event) {
    EventSystem* events = EventSystem::current();
    return events && events->PopKeyEvent(event);
}

void InputField::OnUpdateSelected(BaseEventData& data) {
    if (!isFocused()) return;
    bool handled = false;
    KeyEvent event;
    while (PopEvent(event)) {
        // Events other than key-downs are taken from the queue and dropped.
        if (event.type != KeyEventType::KeyDown) continue;
        handled = true;
        if (KeyPressed(event) == EditState::Finish) {
            DeactivateInputField();
            // Key events still queued after the finishing key are left there.
            break;
        }
    }
    if (handled) UpdateLabel();
    // Marks the update as used even when no key arrived.
    data.Use();
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    const Text* label = textComponent();
    Vector2 local;
    if (!label || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                      label->rectTransform(), data.position, data.pressEventCamera(), local))
        return;
    // The position is in the label's local units, as the lookup expects. Placing the caret also
    // drops the selection.
    SetCaretPosition(GetCharacterIndexFromPosition(local));
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    // Needed besides OnSelect: after Return ends an edit the object can still be selected, and a
    // click then starts a new edit.
    ActivateInputField();
}

int InputField::GetCharacterIndexFromPosition(Vector2 localPoint) const {
    Text* label = textComponent();
    if (!label) return focus_;
    const TextGenerator& g = label->cachedTextGenerator();
    if (g.lineCount() == 0) return 0;
    const float ppu = label->pixelsPerUnit();
    // The generator's lines and characters are measured in pixels, so the local point is scaled to
    // match.
    const Vector2 p{localPoint.x * ppu, localPoint.y * ppu};
    int line = g.lineCount() - 1;
    for (int k = 0; k < g.lineCount(); ++k) {
        const UILineInfo& info = g.lines()[size_t(k)];
        // Y grows upwards and lines run top to bottom, so the first line whose bottom is not above
        // the point is taken. A point above the text gets the first line, one below it the last.
        if (p.y >= info.topY - info.height) {
            line = k;
            break;
        }
    }
    const int start = g.lines()[size_t(line)].startCharIdx;
    const bool last = line + 1 == g.lineCount();
    // The last caret stop on the line: with lines starting at 0 and 6, the first line ends at 5,
    // so a point far to its right does not land on the next line.
    const int end = last ? g.characterCount() - 1 : g.lines()[size_t(line) + 1].startCharIdx - 1;
    for (int i = start; i < end; ++i) {
        const UICharInfo& c = g.characters()[size_t(i)];
        // The midpoint decides the side: for a character at x 10 with width 8, x 13 gives the stop
        // before it and x 15 moves on to the next.
        if (p.x < c.cursorPos.x + c.charWidth / 2) return Clamp(i);
    }
    return Clamp(end);
}

}  // namespace Engine

#pragma once
// A text input: a selectable that edits its text while focused and shows it through a Text
// component (its label). Positions (caret, selection anchor and focus) are character indexes,
// characters being code points, always clamped to the text. Focus comes with selection (or
// ActivateInputField) and goes with deselection (or DeactivateInputField, which reports the end
// of the edit). While focused and selected it takes the frame's key events one at a time: Return
// ends a single-line edit, Escape ends the edit and brings back the text it began with, Backspace
// and Delete delete, the arrows, Home and End move the caret, and a typed character is appended
// through validation and the character limit. A press places the caret at the character of the
// label under it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/KeyEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Text.h"

namespace Engine {

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler {
public:
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class EditState { Continue, Finish };
    // The text, the index the character goes to and the character; answers the character to
    // insert, 0 to drop it.
    using OnValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t added)>;

    InputField() = default;
    InputField(const InputField& other);

    const std::string& text() const { return text_; }
    // Cut to the character limit; value changed and the label follow when the text changes
    // (setting the same text does nothing).
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The length in characters.
    int textLength() const { return int(chars_.size()); }

    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);

    int caretPosition() const { return focus_; }
    // Moves the caret and drops the selection.
    void SetCaretPosition(int position);
    int selectionAnchorPosition() const { return anchor_; }
    void SetSelectionAnchorPosition(int position) { anchor_ = Clamp(position); }
    int selectionFocusPosition() const { return focus_; }
    void SetSelectionFocusPosition(int position) { focus_ = Clamp(position); }
    // The caret to the end of the text; with `shift` the selection grows to it instead.
    void MoveTextEnd(bool shift);

    // Characters at most; 0 or less: no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    CharacterValidation characterValidation() const { return validation_; }
    void SetCharacterValidation(CharacterValidation validation) { validation_ = validation; }
    // Replaces the kind's validation when set.
    OnValidateInput onValidateInput;
    bool readOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType type) { lineType_ = type; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }

    bool isFocused() const { return focused_; }
    // Focuses the field and selects its object; refused while it is not active and interactable.
    void ActivateInputField();
    // Ends the edit: end edit is sent with the text.
    void DeactivateInputField();
    // Writes the text to the label.
    void ForceLabelUpdate() { UpdateLabel(); }

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    // The character of the label at a point in the label's rect (its local units): the caret
    // stop nearest to the point on the line under it.
    int GetCharacterIndexFromPosition(Vector2 localPoint) const;
    // The kind's rule: the character, or 0 when refused at that index.
    char32_t Validate(const std::string& text, int pos, char32_t ch) const;

    // A typed character through validation and the limit, inserted at the caret.
    virtual void Append(char32_t c);
    // Each character that is not a control (tab, line feed and carriage return are kept).
    virtual void Append(std::string_view input);

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnUpdateSelected(BaseEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }

protected:
    // One key: what it does to the text and whether the edit goes on.
    EditState KeyPressed(const KeyEvent& event);
    // The next of this frame's key events.
    static bool PopEvent(KeyEvent& event);
    // Puts one character at the caret, replacing the selection.
    void Insert(char32_t c);
    // Deletes the selection, else the character before the caret.
    void Backspace();
    void UpdateLabel();
    void SendOnValueChanged() { onValueChanged.Invoke(text_); }

private:
    int Clamp(int position) const;
    bool DeleteSelection();
    void ForwardSpace();
    void Store(std::u32string chars);

    std::string text_;
    std::u32string chars_;
    std::string textAtActivation_;
    Handle<Text> textComponent_;
    int anchor_ = 0;
    int focus_ = 0;
    int characterLimit_ = 0;
    CharacterValidation validation_ = CharacterValidation::None;
    bool readOnly_ = false;
    LineType lineType_ = LineType::SingleLine;
    bool focused_ = false;
};

}  // namespace Engine

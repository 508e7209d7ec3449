#pragma once
// The chat input box: an input field whose emoji are written into the text as codes ("[bq05]",
// see EmojiText) and shown by its label, an EmojiText, as one emoji two characters wide. The box
// keeps its own caret, currentPos, in display positions (a code takes two, Begin and End, any
// other character one), treats a code as one unit for clicks and deletes, limits the text by a
// weighted length (2 for a character that is not 7-bit ASCII or is "?", 4 outside the basic
// plane, 1 otherwise) and widens and shifts its rect as the text gets wider. Lua adds emoji,
// deletes, clears and resets the box.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyEvent.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace Corvane {

class MyInputField : public Engine::InputField {
public:
    // One emoji code of the text: the display positions of its two halves and its text.
    struct Node {
        int Begin = 0;
        int End = 0;  // Begin + 1
        std::string Str;
        friend bool operator==(const Node&, const Node&) = default;
    };

    // The page layout the box is made for: its width and height at rest, the x it moves from
    // and its y once wider, the width past which it shifts by every code's offset, the room
    // beside the text.
    static constexpr float kBaseWidth = 426;
    static constexpr float kHeight = 54;
    static constexpr float kShiftedX = 507;
    static constexpr float kShiftedY = -16;
    static constexpr float kWideWidth = 550;
    static constexpr float kPadding = 30;

    std::vector<Node> inputNodeList;
    int currentPos = 0;
    bool isAutoPos = false;
    int MaxFaceCount = 2;  // for the scripts; the box does not read it
    int MyCharacterLimit = 100;
    // The width of "[bq01]" over that of "%%"; 0 until measured.
    int m_EmojiOffset = 0;
    Engine::Handle<Engine::RectTransform> mRect;
    Engine::Vector2 basePos;
    std::shared_ptr<Engine::Font> mFont;
    int fontSize = 0;
    Engine::KeyEvent processingEvent;

    // The weighted length.
    static int GetCharacterLength(std::string_view str);
    // The codes of a text as nodes.
    static std::vector<Node> GetNode(std::string_view text);
    // The display length: the text's characters, a code counting two.
    int GetEndPos() const;
    // The text index of currentPos, by the node list.
    int GetInputPos() const;
    // Finds the codes again, puts the field's caret at currentPos and sizes and places the rect.
    void UpdateNodeList();

    // A typed character, within the weighted limit and validation, inserted at currentPos.
    using Engine::InputField::Append;
    void Append(char32_t c) override;
    // Appends the code of emoji `faceId` ("[bq" with at least two digits "]") when it fits.
    void AddNodeFace(int faceId);
    // Deletes the emoji or the character before currentPos, which moves back over it; always false.
    bool DelNodeFace();
    bool CanInput(std::string_view str) const;
    // The End of the last code starting at or before the field's caret; 0 without one.
    int GetAc() const;
    std::string GetSendStr() const { return {}; }
    // Back to the base position and size, caret 0.
    void Init();
    // Empty text, caret 0.
    void Clear();
    // The field's own delete before its caret (one character).
    void DeleteOne() { Backspace(); }
    // The field's own insert at its caret.
    void InsertOne(char32_t c) { Insert(c); }

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnUpdateSelected(Engine::BaseEventData& data) override;
    void Start() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<MyInputField>(*this); }

private:
    int RawWidth(std::u32string_view text) const;
    // The display position of a text index; one inside a code counts as after its emoji.
    int DisplayPosition(int textIndex) const;
};

}  // namespace Corvane

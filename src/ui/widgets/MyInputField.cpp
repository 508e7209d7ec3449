/*
 * Turns key events, clicks and emoji requests into edits of the text and keeps the node list and
 * caret in step. Two position systems meet here: GetInputPos goes from display positions to text
 * indices, DisplayPosition goes back. An edit maps currentPos to a text index, changes the text,
 * maps the index back and then calls UpdateNodeList. That order matters, because GetInputPos needs
 * nodes that still match the text.
 */
#include "ui/widgets/MyInputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/EmojiText.h"

namespace Corvane {

int MyInputField::GetCharacterLength(std::string_view str) {
    int weight = 0;
    // Next moves pos past the character it returns, so the loop has no step of its own. "a?b"
    // weighs 1 + 2 + 1 = 4.
    for (size_t pos = 0; pos < str.size();) weight += CharacterCheck::Weight(SplitType::ASCII, Engine::Utf8::Next(str, pos));
    return weight;
}

std::vector<MyInputField::Node> MyInputField::GetNode(std::string_view text) {
    const std::u32string chars = Engine::Utf8::Decode(text);
    std::vector<Node> nodes;
    int removed = 0;
    for (const EmojiCode& code : FindEmojiCodes(chars)) {
        // Each earlier code shortens the display by its length less two. In "a[bq01]b[bq02]" the
        // codes start at text indices 1 and 8, so the nodes are 1 to 2 and, with 4 removed, 4 to
        // 5.
        const int begin = code.index - removed;
        removed += code.length - 2;
        nodes.push_back({begin, begin + 1,
                         Engine::Utf8::Encode(std::u32string_view(chars).substr(size_t(code.index), size_t(code.length)))});
    }
    return nodes;
}

int MyInputField::GetEndPos() const {
    int length = textLength();
    for (const EmojiCode& code : FindEmojiCodes(Engine::Utf8::Decode(text()))) length -= code.length - 2;
    return length;
}

int MyInputField::GetInputPos() const {
    int index = currentPos;
    for (const Node& node : inputNodeList) {
        // Only codes that end before the caret add their hidden characters. In "a[bq01]b" display
        // position 3 passes the node 1 to 2 and becomes 3 + 6 - 2 = 7, the index of "b".
        if (node.End >= currentPos) break;
        index += int(node.Str.size()) - 2;  // codes are ASCII: bytes are characters
    }
    return index;
}

int MyInputField::DisplayPosition(int textIndex) const {
    int removed = 0;
    for (const EmojiCode& code : FindEmojiCodes(Engine::Utf8::Decode(text()))) {
        if (code.index >= textIndex) break;
        // In "a[bq01]b" index 4 lies inside the code and gives 1 + 2 = 3; index 7 lies after it
        // and gives 7 - 4 = 3 too.
        if (code.index + code.length > textIndex) return code.index - removed + 2;
        removed += code.length - 2;
    }
    return textIndex - removed;
}

int MyInputField::RawWidth(std::u32string_view chars) const {
    // Without a font m_EmojiOffset stays 0 as well, so UpdateNodeList measures it again on a later
    // call.
    if (!mFont) return 0;
    int width = 0;
    for (const char32_t c : chars) width += mFont->Advance(c, fontSize);
    return width;
}

void MyInputField::UpdateNodeList() {
    inputNodeList = GetNode(text());
    // Append moves the field's caret to a text index for the insertion; this puts it back to the
    // display position.
    SetCaretPosition(currentPos);
    if (m_EmojiOffset == 0) m_EmojiOffset = RawWidth(U"[bq01]") - RawWidth(U"%%");
    Engine::RectTransform* rect = mRect.Get();
    if (!rect) return;  // before the first frame
    const float width = std::max(kBaseWidth, float(RawWidth(Engine::Utf8::Decode(text()))) + kPadding);
    rect->SetSizeDelta({width, kHeight});
    if (width <= kBaseWidth) return;
    const float shift = float(int(inputNodeList.size()) * m_EmojiOffset);
    // Up to kWideWidth the shift cannot exceed the width gained. With one code, an offset of 20
    // and a text 406 wide, the width is 436 and the shift min(20, 10) = 10, so x becomes 517.
    rect->SetAnchoredPosition({kShiftedX + (width > kWideWidth ? shift : std::min(shift, width - kBaseWidth)), kShiftedY});
}

void MyInputField::Append(char32_t c) {
    if (readOnly() || GetCharacterLength(text()) + CharacterCheck::Weight(SplitType::ASCII, c) > MyCharacterLimit) return;
    SetCaretPosition(GetInputPos());
    const int at = caretPosition();
    // onValidateInput replaces the built-in validation instead of adding to it; a result of 0
    // drops the character.
    if (onValidateInput) {
        c = onValidateInput(text(), at, c);
    } else if (characterValidation() != CharacterValidation::None) {
        c = Validate(text(), at, c);
    }
    if (c == 0) return;
    InsertOne(c);
    // Where the caret now shows: one further, or after the emoji the character completed.
    currentPos = DisplayPosition(caretPosition());
    isAutoPos = true;
    UpdateNodeList();
}

void MyInputField::AddNodeFace(int faceId) {
    Engine::Log::Error("AddNodeFace:" + std::to_string(faceId));
    currentPos = GetEndPos();
    // Widened before the sign is turned, since the lowest int has no positive counterpart. 5 gives
    // "[bq05]" and -3 gives "[bq-03]".
    const std::string digits = std::to_string(faceId < 0 ? -int64_t(faceId) : int64_t(faceId));
    const std::string code =
        std::string("[bq") + (faceId < 0 ? "-" : "") + (digits.size() < 2 ? "0" : "") + digits + "]";
    // The code is weighed as a whole before its first character goes in, so the limit does not cut
    // it short; "[bq05]" weighs 6.
    if (GetCharacterLength(text()) + GetCharacterLength(code) > MyCharacterLimit) return;
    Append(std::string_view(code));
    ForceLabelUpdate();
    currentPos = GetEndPos();
    SetCaretPosition(currentPos);
    Engine::Log::Error("AddNodeFace Over:" + std::to_string(faceId));
}

bool MyInputField::DelNodeFace() {
    currentPos = std::min(currentPos, GetEndPos());  // a caret set past the end deletes what is last
    if (currentPos <= 0) return false;
    const int at = std::clamp(GetInputPos(), 0, textLength());
    std::u32string chars = Engine::Utf8::Decode(text());
    // A node counts as deleted when the caret stands right behind it. In "a[bq01]b" with
    // currentPos 3, the text index is 7 and the erase starts at 7 - 6 = 1, which leaves "ab".
    const auto emoji = std::find_if(inputNodeList.rbegin(), inputNodeList.rend(),
                                    [&](const Node& node) { return node.End + 1 == currentPos; });
    const int from = emoji != inputNodeList.rend() ? std::max(0, at - int(emoji->Str.size())) : std::max(0, at - 1);
    chars.erase(size_t(from), size_t(at - from));
    SetText(Engine::Utf8::Encode(chars));
    // Two back after an emoji, else one; or after the emoji the delete joined into a code.
    currentPos = DisplayPosition(from);
    UpdateNodeList();
    return false;
}

bool MyInputField::CanInput(std::string_view str) const {
    return GetCharacterLength(text()) + GetCharacterLength(str) <= MyCharacterLimit;
}

int MyInputField::GetAc() const {
    const int caret = caretPosition();
    if (caret <= 0 || inputNodeList.empty()) return 0;
    int end = 0;
    // Nodes are in text order, so the last match stays: caret 4 with nodes 1 to 2 and 4 to 5 gives
    // 5.
    for (const Node& node : inputNodeList)
        if (node.Begin <= caret) end = node.End;
    return end;
}

// Leaves the text and the node list as they are; basePos is the position Start recorded.
void MyInputField::Init() {
    if (Engine::RectTransform* rect = mRect.Get()) {
        rect->SetAnchoredPosition(basePos);
        rect->SetSizeDelta({kBaseWidth, kHeight});
    }
    currentPos = 0;
    SetCaretPosition(0);
}

void MyInputField::Clear() {
    SetText("");
    currentPos = 0;
    SetCaretPosition(0);
    UpdateNodeList();
}

void MyInputField::OnPointerClick(Engine::PointerEventData& data) {
    if (data.button != Engine::InputButton::Left) return;
    ActivateInputField();
    int at = std::max(0, caretPosition());
    for (const Node& node : inputNodeList) {
        // A caret between the two halves of an emoji snaps to its front: for the node 1 to 2,
        // position 2 becomes 1, while 1 and 3 stay.
        if (node.Begin < at && at <= node.End) {
            at = node.Begin;
            break;
        }
    }
    currentPos = at;
    SetCaretPosition(at);
    isAutoPos = false;
}

void MyInputField::OnUpdateSelected(Engine::BaseEventData& data) {
    if (!isFocused()) return;
    bool handled = false;
    while (PopEvent(processingEvent)) {
        if (processingEvent.type != Engine::KeyEventType::KeyDown) continue;
        // Caught before KeyPressed so that a code is deleted whole. The return leaves events
        // queued behind it unhandled in this call.
        if (processingEvent.keyCode == Engine::KeyCode::Backspace) {
            DelNodeFace();
            ForceLabelUpdate();
            data.Use();
            return;
        }
        if (KeyPressed(processingEvent) == EditState::Finish) {
            DeactivateInputField();
            ForceLabelUpdate();
            data.Use();
            return;
        }
        handled = true;
    }
    if (handled) ForceLabelUpdate();
    data.Use();
}

void MyInputField::Start() {
    mRect = Engine::Handle<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(transform()));
    if (const Engine::RectTransform* rect = mRect.Get()) basePos = rect->anchoredPosition();
    if (const Engine::Text* label = textComponent()) {
        mFont = label->font();
        fontSize = label->fontSize();
    }
}

void MyInputField::Update() {
    // Drops nodes left over when the text was emptied by a route that does not rebuild the list,
    // such as a plain SetText.
    if (text().empty()) UpdateNodeList();
}

}  // namespace Corvane

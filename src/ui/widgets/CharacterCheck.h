#pragma once
// Limits the text of the input field on its object to a weighted length: after every change of
// the text it cuts it to the longest beginning whose weights add up to at most CharacterLimit.
// A character weighs 1 or 2 by the rule of the split type, and 4 when it lies outside the basic
// plane (two 16-bit units of weight 2, under every rule); cuts fall between characters.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class InputField;
}  // namespace Engine

namespace Corvane {

// The weighting rule: 2 for a character that is not 7-bit ASCII or is "?" (ASCII), that takes
// more than one byte in the default text encoding, UTF-8 (GB), whose value is 256 or more
// (Unicode), that takes more than one byte in UTF-8 (UTF8).
enum class SplitType { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };

class CharacterCheck : public Engine::MonoBehaviour {
public:
    // The input field on the same object, taken on the first frame.
    Engine::Handle<Engine::InputField> input;
    int CharacterLimit = 5;
    SplitType m_SplitType = SplitType::ASCII;

    // The weight of one character under a rule (0 for a type that is no rule).
    static int Weight(SplitType rule, char32_t c);

    void Start() override;
    // Sets the field's text to its cut (an unchanged text notifies nobody).
    void Check();
    // The field's first CharacterLimit + 1 characters (logged), cut by the rule; the empty
    // string for a type that is no rule.
    std::string GetSplitName(SplitType checkType) const;
    std::string SplitNameByASCII(std::string_view text) const { return Split(text, SplitType::ASCII); }
    std::string SplitNameByGB(std::string_view text) const { return Split(text, SplitType::GB); }
    std::string SplitNameByUnicode(std::string_view text) const { return Split(text, SplitType::Unicode); }
    // Also logs, for every character it weighs, the text with the character's UTF-8 bytes in
    // binary digits and its byte count.
    std::string SplitNameByUTF8(std::string_view text) const { return Split(text, SplitType::UTF8); }

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<CharacterCheck>(*this); }

private:
    std::string Split(std::string_view text, SplitType rule) const;
};

}  // namespace Corvane

/*
 * Keeps the text of an input field within a weight limit while it is being edited. Start finds the
 * field on the same object and listens for changes; each change runs Check, which writes back the
 * shortened text from GetSplitName. Characters weigh 1, 2 or 4 depending on the chosen rule, and
 * Split keeps the longest prefix whose sum stays within `CharacterLimit`.
 */
#include "ui/widgets/CharacterCheck.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Utf8.h"

namespace Corvane {

int CharacterCheck::Weight(SplitType rule, char32_t c) {
    // Such a character takes two UTF-16 units, and each counts 2 whatever the rule.
    if (c > 0xFFFF) return 4;
    switch (rule) {
        case SplitType::ASCII:
            return c < 0x80 && c != '?' ? 1 : 2;
        case SplitType::GB:
        case SplitType::UTF8:
            return c < 0x80 ? 1 : 2;
        case SplitType::Unicode:
            return c < 0x100 ? 1 : 2;
    }
    return 0;
}

void CharacterCheck::Start() {
    Engine::InputField* field = gameObject()->GetComponent<Engine::InputField>();
    input = Engine::Handle<Engine::InputField>(field);
    if (!field) {
        Engine::Log::Error("CharacterCheck: no input field on " + gameObject()->name());
        return;
    }
    // The listener holds a handle, so a change that arrives after this component is gone does
    // nothing.
    field->onValueChanged.AddListener([self = Engine::Handle<CharacterCheck>(this)](const std::string&) {
        if (CharacterCheck* check = self.Get()) check->Check();
    });
}

void CharacterCheck::Check() {
    // Text that already fits comes back unchanged, so checking the result again does not shorten
    // it further.
    if (Engine::InputField* field = input.Get()) field->SetText(GetSplitName(m_SplitType));
}

std::string CharacterCheck::GetSplitName(SplitType checkType) const {
    const Engine::InputField* field = input.Get();
    const std::u32string all = Engine::Utf8::Decode(field ? field->text() : std::string());
    // Every character weighs at least 1, so one more than the limit is enough to decide the cut.
    // Widening first keeps the addition from overflowing a 32-bit limit, and the clamp turns a
    // negative limit into an empty text.
    const size_t keep = size_t(std::clamp<int64_t>(int64_t(CharacterLimit) + 1, 0, int64_t(all.size())));
    const std::string cut = Engine::Utf8::Encode(std::u32string_view(all).substr(0, keep));
    Engine::Log::Error(cut);
    switch (checkType) {
        case SplitType::ASCII:
            return SplitNameByASCII(cut);
        case SplitType::GB:
            return SplitNameByGB(cut);
        case SplitType::Unicode:
            return SplitNameByUnicode(cut);
        case SplitType::UTF8:
            return SplitNameByUTF8(cut);
    }
    return {};
}

std::string CharacterCheck::Split(std::string_view text, SplitType rule) const {
    int64_t sum = 0;
    size_t taken = 0;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = Engine::Utf8::Next(text, pos);
        // Logs the bits of each byte without leading zeros, 0x61 as 1100001. The byte count does
        // not enter the sum, which uses Weight under this rule too.
        if (rule == SplitType::UTF8) {
            std::string bytes;
            Engine::Utf8::Append(bytes, c);
            std::string line = "[" + std::string(text) + "]";
            for (const unsigned char b : bytes) {
                std::string digits;
                for (unsigned v = b; v; v >>= 1) digits.insert(digits.begin(), char('0' + (v & 1)));
                line += (digits.empty() ? "0" : digits) + "  ";
            }
            Engine::Log::Info(line);
            Engine::Log::Info("字节数=" + std::to_string(bytes.size()));
        }
        sum += Weight(rule, c);
        // With limit 5 under the GB rule, "ab中文" sums to 1, 2, 4, 6 and stops, keeping "ab中".
        // `taken` moves after this test, so the character that passes the limit is left out whole.
        if (sum > CharacterLimit) break;
        taken = pos;
    }
    // Ill-formed bytes kept are written as the replacement character they were read as.
    return Engine::Utf8::Encode(Engine::Utf8::Decode(text.substr(0, taken)));
}

}  // namespace Corvane

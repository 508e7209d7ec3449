#pragma once
// Outside bytes fed to the chat input. The first byte picks the limits; the rest is read three
// ways. As the emoji table's text: every entry kept is finite. As a name cut by each rule of the
// name limiter: the cut is a whole-character beginning of the text within the limit, and the next
// character would pass it. As a sequence of edits of a chat box, one byte each (typed characters
// from a set rich in brackets, emoji, deletes, clicks, clear and reset): after every one the text
// is valid UTF-8 within the weighted limit, the display length is not negative, and the box's
// caret and the field's caret lie within it and the text.
// Shared by the libFuzzer target and the corpus test of the normal suite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/MyInputField.h"

namespace Corvane::FuzzChatInput {

inline void CheckTable(std::string_view text) {
    for (const auto& [code, info] : ParseEmojiTable(text))
        if (!std::isfinite(info.x) || !std::isfinite(info.y) || !std::isfinite(info.size)) std::abort();
}

inline void CheckSplits(Engine::GameObject* object, std::string_view text, int limit) {
    auto* check = object->AddComponent<CharacterCheck>();
    check->CharacterLimit = limit;
    const std::u32string all = Engine::Utf8::Decode(text);
    for (const SplitType rule : {SplitType::ASCII, SplitType::GB, SplitType::Unicode, SplitType::UTF8}) {
        const std::string cut = rule == SplitType::ASCII     ? check->SplitNameByASCII(text)
                                : rule == SplitType::GB      ? check->SplitNameByGB(text)
                                : rule == SplitType::Unicode ? check->SplitNameByUnicode(text)
                                                             : check->SplitNameByUTF8(text);
        const std::u32string kept = Engine::Utf8::Decode(cut);
        if (Engine::Utf8::Encode(kept) != cut || kept != all.substr(0, kept.size())) std::abort();
        int weight = 0;
        for (const char32_t c : kept) weight += CharacterCheck::Weight(rule, c);
        if (weight > std::max(limit, 0)) std::abort();
        if (kept.size() < all.size() && weight + CharacterCheck::Weight(rule, all[kept.size()]) <= limit) std::abort();
    }
}

inline void CheckBox(MyInputField& box) {
    const std::string& text = box.text();
    if (Engine::Utf8::Encode(Engine::Utf8::Decode(text)) != text) std::abort();
    if (MyInputField::GetCharacterLength(text) > box.MyCharacterLimit) std::abort();
    const int shown = box.GetEndPos();
    if (shown < 0 || shown > box.textLength()) std::abort();
    if (box.currentPos < 0 || box.currentPos > shown) std::abort();
    if (box.caretPosition() < 0 || box.caretPosition() > box.textLength()) std::abort();
    if (box.inputNodeList != MyInputField::GetNode(text)) std::abort();
}

inline void Edit(MyInputField& box, std::string_view bytes) {
    static constexpr char32_t kTyped[] = {'a', 'b', '[', ']', 'q', '0', '5', '?', 0x4E2D, 0x1F600, '\t', '\n',
                                          ' ', '-', 'Z', 0xFFFD, '[', ']', 'x', '9', 0xE9, '<', '>', '%',
                                          '[', ']', 'b', 'q', '1', '2', '3', '.'};
    for (const unsigned char b : bytes) {
        const int arg = b >> 3;
        switch (b & 7) {
            case 3:
                box.AddNodeFace(arg % 2 ? arg * 7 : arg);
                break;
            case 4:
                box.DelNodeFace();
                break;
            case 5: {
                // A press gives a caret in the shown text.
                box.SetCaretPosition(arg % (box.GetEndPos() + 1));
                Engine::PointerEventData press;
                box.OnPointerClick(press);
                break;
            }
            case 6:
                if (arg == 0) {
                    box.Clear();
                } else if (arg == 1) {
                    box.Init();
                } else {
                    box.Append(std::string_view("[x]"));  // a code typed by hand
                }
                break;
            default:
                box.Append(kTyped[arg]);
                break;
        }
        CheckBox(box);
    }
}

inline void Run(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t pick = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Engine::LogCapture quiet;
    Engine::TestWorld world;
    CheckTable(rest);
    auto* root = Engine::GameObject::Create("uiroot");
    root->AddComponent<Engine::Canvas>();
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    CheckSplits(Engine::GameObject::Create("name"), rest.substr(0, 64), int(pick % 12) - 2);

    auto* object = Engine::GameObject::CreateWith<Engine::RectTransform>("input", root->transform());
    auto* box = object->AddComponent<MyInputField>();
    box->SetTextComponent(
        Engine::GameObject::CreateWith<Engine::RectTransform>("label", object->transform())->AddComponent<EmojiText>());
    box->MyCharacterLimit = 8 + (pick >> 2) % 40;
    world.Tick();
    Edit(*box, rest.substr(0, 256));
    world.Tick();
    CheckBox(*box);
}

}  // namespace Corvane::FuzzChatInput

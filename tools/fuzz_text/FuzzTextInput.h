#pragma once
// Player text fed to the text generator and to an input field. The first byte picks the layout
// settings; the rest is the text. The generator's result must hold its counting rules (a caret
// stop per code point and one more, a quad per visible character numbered in order, four vertices
// a quad). The same code points typed as key events into a focused input field (those below 8
// pick editing keys) must leave valid UTF-8 within the limit and the caret within the text.
// Shared by the libFuzzer target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Utf8.h"

namespace Engine::FuzzText {

inline void CheckLayout(std::string_view text, uint8_t pick) {
    TextGenerationSettings s;
    s.font = Font::Default();
    s.fontSize = 1 + pick % 40;
    s.richText = (pick & 0x40) == 0;
    s.textAnchor = TextAnchor(pick % 9);
    s.horizontalOverflow = (pick & 0x80) ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    s.verticalOverflow = (pick & 0x20) ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    s.resizeTextForBestFit = (pick & 0x10) != 0;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 24;
    s.lineSpacing = (pick & 0x08) ? 1.5f : 1.0f;
    s.generationExtents = {float(40 + pick), 60};
    TextGenerator g;
    if (!g.Populate(text, s)) std::abort();
    if (size_t(g.characterCount()) != Utf8::Length(text) + 1) std::abort();
    if (g.vertexCount() % 4 != 0 || g.characterCountVisible() > TextGenerator::kMaxQuads) std::abort();
    int next = 0;
    for (const UICharInfo& c : g.characters()) {
        if (c.quad >= 0 && c.quad != next++) std::abort();
        if (c.line < 0 || c.line >= g.lineCount()) std::abort();
    }
    if (next != g.characterCountVisible()) std::abort();
    for (int k = 1; k < g.lineCount(); ++k)
        if (g.lines()[size_t(k)].startCharIdx < g.lines()[size_t(k) - 1].startCharIdx) std::abort();
}

inline void CheckTyping(std::string_view text) {
    static constexpr KeyCode kKeys[] = {KeyCode::Backspace,  KeyCode::Delete, KeyCode::LeftArrow,
                                        KeyCode::RightArrow, KeyCode::Home,   KeyCode::End,
                                        KeyCode::Return,     KeyCode::Escape};
    constexpr int kLimit = 64;
    TestWorld world;
    auto* root = GameObject::Create("uiroot");
    root->AddComponent<Canvas>();
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* object = GameObject::CreateWith<RectTransform>("input", root->transform());
    auto* field = object->AddComponent<InputField>();
    field->SetTextComponent(object->AddComponent<Text>());
    field->SetCharacterLimit(kLimit);
    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->ActivateInputField();
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = Utf8::Next(text, pos);
        if (c < 8) {
            events->InjectKeyDown(kKeys[c]);
        } else {
            events->InjectKeyDown(KeyCode::None, c);
        }
        if (!field->isFocused()) field->ActivateInputField();
    }
    world.Tick();
    const std::string& typed = field->text();
    if (Utf8::Encode(Utf8::Decode(typed)) != typed) std::abort();
    if (field->textLength() > kLimit) std::abort();
    if (field->caretPosition() < 0 || field->caretPosition() > field->textLength()) std::abort();
}

inline void Run(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckLayout(text, data[0]);
    CheckTyping(text);
}

}  // namespace Engine::FuzzText

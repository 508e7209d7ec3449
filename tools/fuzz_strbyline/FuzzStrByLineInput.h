#pragma once
// Line fitting fed outside bytes: the first byte gives the line count (0-7), the next two the
// start width (0-510 by 2), the rest is the text. It ends, never fails hard, and only adds line
// feeds. Shared by the libFuzzer target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "ui/framework/GameUtil.h"

namespace Corvane::FuzzStrByLine {

inline std::u32string WithoutFeeds(std::string_view text) {
    std::u32string out;
    for (char32_t cp : Engine::Utf8::Decode(text))
        if (cp != U'\n') out.push_back(cp);
    return out;
}

inline void Run(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const int maxline = data[0] % 8;
    const float width = float(data[1]) + float(data[2]);
    const std::string_view str(reinterpret_cast<const char*>(data + 3), size - 3);
    Engine::TestWorld world;
    auto* text = Engine::GameObject::Create("label")->AddComponent<Engine::Text>();
    text->SetFontSize(10 + data[0] / 8 % 30);
    GameUtil::SetStrByLine(text, str, maxline, {width, 100});
    if (WithoutFeeds(text->text()) != WithoutFeeds(str)) std::abort();
}

}  // namespace Corvane::FuzzStrByLine

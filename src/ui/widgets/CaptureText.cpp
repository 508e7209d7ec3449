/*
 * Wraps and shortens a string so that it fits the rect of a Text component. SetText stores the
 * string and Set lays it out one character at a time, summing widths along the line and line
 * heights down the rect. When another line would pass the height, the last line is trimmed to make
 * room for three dots. All measuring goes through the same Text, whose font settings therefore
 * decide the result.
 */
#include "ui/widgets/CaptureText.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Corvane {

Engine::RectTransform* CaptureText::myRect() { return dynamic_cast<Engine::RectTransform*>(transform()); }

Engine::Text* CaptureText::myText() {
    if (!text) text = gameObject()->GetComponent<Engine::Text>();
    return text.Get();
}

float CaptureText::GetWidth(const std::string& val) {
    Engine::Text* t = myText();
    if (!t) return 0;
    // Dividing by pixels per unit brings the measure into the units of the rect it is compared
    // with.
    return t->cachedTextGeneratorForLayout().GetPreferredWidth(val, t->GetGenerationSettings({0, 0})) /
           t->pixelsPerUnit();
}

float CaptureText::GetHeight(const std::string& val) {
    Engine::Text* t = myText();
    if (!t) return 0;
    return t->cachedTextGeneratorForLayout().GetPreferredHeight(val, t->GetGenerationSettings({0, 0})) /
           t->pixelsPerUnit();
}

void CaptureText::SetText(std::string value) {
    content = std::move(value);
    if (content.empty()) {
        Engine::Log::Error("null");
        // Cleared here because Set returns at once on empty content and would leave the old text
        // showing.
        if (Engine::Text* t = myText()) t->SetText("");
        return;
    }
    Set();
}

void CaptureText::Set() {
    if (content.empty()) return;
    Engine::Text* t = myText();
    Engine::RectTransform* rect = myRect();
    if (!t || !rect) return;
    const float w = rect->rect().width;
    const float H = rect->rect().height;

    const std::u32string chars = Engine::Utf8::Decode(content);
    const float h = GetHeight(Engine::Utf8::Encode(chars.substr(0, 1)));
    // The first character's height stands for every line. If even one line is too tall, the text
    // shown before stays.
    if (H < h) {
        Engine::Log::Error("一行都放不下");
        return;
    }
    t->SetText("");

    std::u32string result;
    std::vector<float> widths;  // the current line's characters
    float b = 0;
    float a = h;
    const float lineStep = h * t->lineSpacing();

    // Drops characters from the end of the last line until it and three dots fit.
    auto cut = [&] {
        // With w = 100 and dots 4 wide the limit is 88: a line of ten characters, each 10 wide,
        // drops to 90, then 80, and ends at 92 with its dots.
        const float limit = w - 3 * GetWidth(".");
        for (auto it = widths.rbegin(); it != widths.rend(); ++it) {
            result.pop_back();
            b -= *it;
            if (b <= limit) {
                t->SetText(Engine::Utf8::Encode(result) + "...");
                return;
            }
        }
    };

    for (char32_t c : chars) {
        if (c == U'\n') {
            // A line feed ends the line by itself; it is not measured.
            a += lineStep;
            if (a > H) return cut();
            widths.clear();
            result.push_back(c);
            b = 0;
            continue;
        }
        const float cw = GetWidth(Engine::Utf8::Encode(std::u32string(1, c)));
        if (b + cw > w) {
            a += lineStep;
            if (a > H) return cut();
            // Cleared before the break is added, so `widths` never counts the line feed and the
            // trimming cannot remove it.
            widths.clear();
            result.push_back(U'\n');
            b = cw;
        } else {
            b += cw;
        }
        widths.push_back(cw);
        result.push_back(c);
    }
    t->SetText(Engine::Utf8::Encode(result));
}

}  // namespace Corvane

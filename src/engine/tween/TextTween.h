#pragma once
// Typing a text into a Text component: over the tween, the end text replaces the start text
// character by character (characters are code points), from the first. With rich text, tags
// count as no characters and are never cut: a typed prefix holds every tag before its last
// character and the tags right after it, so the shown text's mark-up stays well formed as typed.
#include <string>

#include "engine/tween/Tween.h"

namespace Engine {

class Text;

Tween DOText(Text* target, std::string endValue, float duration, bool richTextEnabled = true);

}  // namespace Engine

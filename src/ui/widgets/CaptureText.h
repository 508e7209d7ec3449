#pragma once
// Fits a string into the rect of its text by measuring each character: a line breaks where the
// next character would pass the width, or at a line feed; when the height runs out the text ends
// with "...". It refits only when SetText or Set is called, not when its rect changes.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Corvane {

class CaptureText : public Engine::MonoBehaviour {
public:
    // The full text to show.
    std::string content;
    // Taken from the own object on first use when not set.
    Engine::Handle<Engine::Text> text;

    // Stores `value`; an empty one logs "null" and clears the text, any other is fitted.
    void SetText(std::string value);
    // Fits `content` into the rect; nothing when it is empty.
    void Set();
    // The preferred width or height of `val` for a zero-sized box, in units.
    float GetWidth(const std::string& val);
    float GetHeight(const std::string& val);

    Engine::RectTransform* myRect();
    Engine::Text* myText();

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<CaptureText>(*this); }
};

}  // namespace Corvane

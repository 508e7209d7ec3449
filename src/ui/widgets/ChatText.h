#pragma once
// Keeps a chat line's text between a minimum and a maximum width. Every frame, with w the text's
// preferred width: a normal text lets its size fitter fit the width up to maxWidth and fixes the
// width at maxWidth beyond it; otherwise the fitter fits widths from minWidth up and a narrower
// text is fixed at minWidth. A fixed width keeps the height; the fitter then leaves the width.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class Text;
}  // namespace Engine

namespace Corvane {

class ChatText : public Engine::MonoBehaviour {
public:
    // The text on the same object when none is set by the first frame.
    Engine::Handle<Engine::Text> text;
    bool IsNormal = true;
    int maxWidth = 720;
    int minWidth = 406;

    void Start() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ChatText>(*this); }
};

}  // namespace Corvane

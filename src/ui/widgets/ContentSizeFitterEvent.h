#pragma once
// A size-change callback for any size-fitted rect: the event component hears its rect's size
// change and passes the new size on; the extension puts one on a fitter's object.
#include <functional>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class ContentSizeFitter;
}  // namespace Engine

namespace Corvane {

class ContentSizeFitterEvent : public Engine::MonoBehaviour {
public:
    using CallBack = std::function<void(Engine::Vector2)>;

    // Hears the rect's size after every change; none set: nothing is called.
    CallBack callBack;

    void OnRectTransformDimensionsChange() override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<ContentSizeFitterEvent>(*this);
    }
};

struct ContentSizeFitterExtensions {
    // Gives the fitter's object an event component (adding one when missing) whose callback
    // becomes `change`, replacing an earlier one. A null fitter is logged and changes nothing.
    static void ChangeCallBack(Engine::ContentSizeFitter* contentSizeFitter,
                               ContentSizeFitterEvent::CallBack change);
};

}  // namespace Corvane

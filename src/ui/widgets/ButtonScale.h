#pragma once
// Shrinks its object while pressed and grows it back on release. The first press makes a hit
// catcher, an invisible graphic as the object's first child that covers the object's full-size
// rect, so a press held over the edge of the shrunk button keeps hitting it; the catcher takes
// hits only while pressed. A release tween does not stop a press tween still running: both write
// the scale, the later one last.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"
#include "ui/framework/TreeRef.h"

namespace Corvane {

class NoDrawingRayCast;

class ButtonScale : public Engine::MonoBehaviour,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler {
public:
    float minScale = 0.8f;
    float duration = 0.05f;  // seconds of each tween
    TreeRef rayCast;         // the hit catcher (a NoDrawingRayCast), made on the first press

    // Makes the hit catcher: a child "NoDrawingRayCast" placed at the object's pivot, as large as
    // the object's rect now, scaled by 1 / minScale, left out of layouts.
    void InitRayCast();

    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    std::unique_ptr<Engine::Component> Clone() const override;

private:
    NoDrawingRayCast* catcher();
    Engine::Handle<Engine::Transform> mTrans_;
};

}  // namespace Corvane

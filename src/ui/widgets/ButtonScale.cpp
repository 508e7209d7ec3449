/*
 * Shrinks a button on press and restores it on release, while a hit catcher keeps the full-size
 * area sensitive. The first press builds the catcher through InitRayCast and stores it in
 * `rayCast`; later presses reuse it and merely switch its raycast target on, and each release
 * switches it off. Both handlers tween the transform that Awake stored, so without Awake nothing
 * is scaled.
 */
#include "ui/widgets/ButtonScale.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/NoDrawingRayCast.h"

namespace Corvane {

void ButtonScale::Awake() { mTrans_ = Engine::Handle<Engine::Transform>(transform()); }

NoDrawingRayCast* ButtonScale::catcher() {
    rayCast.Resolve(transform());
    return rayCast.As<NoDrawingRayCast>();
}

void ButtonScale::InitRayCast() {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("NoDrawingRayCast");
    if (!go) return;
    go->AddComponent<Engine::LayoutElement>()->SetIgnoreLayout(true);
    auto* graphic = go->AddComponent<NoDrawingRayCast>();
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    const auto* own = dynamic_cast<const Engine::RectTransform*>(transform());
    if (own) rect->SetPivot(own->pivot());
    rect->SetParent(transform(), false);
    rect->SetAsFirstSibling();
    rect->SetLocalPosition({0, 0, 0});
    rect->SetLocalRotation(Engine::Quaternion::identity());
    if (own) rect->SetSizeDelta(own->rect().size());
    // The inverse scale cancels the shrink: at 0.8 the catcher gets 1.25, and 0.8 * 1.25 = 1 keeps
    // it at full size while the button is pressed. Zero would divide by zero, and an infinite
    // value would collapse the catcher to scale 0.
    if (minScale > 0 && std::isfinite(minScale)) {
        rect->SetLocalScale(Engine::Vector3::one() * (1 / minScale));
    } else {
        Engine::Log::Error("ButtonScale: minScale " + std::to_string(minScale) + " on " + gameObject()->name() +
                           " is not above 0; the hit catcher is left unscaled");
    }
    rayCast = TreeRef(static_cast<Engine::Component*>(graphic));
}

void ButtonScale::OnPointerDown(Engine::PointerEventData&) {
    if (!catcher()) InitRayCast();
    // Looked up again because InitRayCast may have failed to create the object.
    if (NoDrawingRayCast* c = catcher()) c->SetRaycastTarget(true);
    if (Engine::Transform* t = mTrans_.Get()) Engine::DOScale(t, minScale, duration);
}

void ButtonScale::OnPointerUp(Engine::PointerEventData&) {
    if (NoDrawingRayCast* c = catcher()) c->SetRaycastTarget(false);
    if (Engine::Transform* t = mTrans_.Get()) Engine::DOScale(t, 1.0f, duration);
}

// `mTrans_` is left out; the copy's own Awake sets it.
std::unique_ptr<Engine::Component> ButtonScale::Clone() const {
    auto copy = std::make_unique<ButtonScale>();
    copy->minScale = minScale;
    copy->duration = duration;
    copy->rayCast = rayCast.ForCopy(transform());
    return copy;
}

}  // namespace Corvane

/*
 * Looks up one control component on an object and hands out the address of its event, so callers
 * can add or clear listeners without knowing the component types.
 */
#include "ui/framework/UIControls.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace Corvane::UIControls {

// A destroyed object counts as missing, like a null one. The event pointers built on this point
// into the component, so use them at once and don't store them.
template <class C>
static C* Control(Engine::GameObject* go) {
    return go && !go->isDestroyed() ? go->GetComponent<C>() : nullptr;
}

Engine::Signal<>* ButtonClick(Engine::GameObject* go) {
    auto* c = Control<Engine::Button>(go);
    return c ? &c->onClick : nullptr;
}
Engine::Signal<bool>* ToggleValueChanged(Engine::GameObject* go) {
    auto* c = Control<Engine::Toggle>(go);
    return c ? &c->onValueChanged : nullptr;
}
Engine::Signal<float>* SliderValueChanged(Engine::GameObject* go) {
    auto* c = Control<Engine::Slider>(go);
    return c ? &c->onValueChanged : nullptr;
}
Engine::Signal<Engine::Vector2>* ScrollValueChanged(Engine::GameObject* go) {
    auto* c = Control<Engine::ScrollRect>(go);
    return c ? &c->onValueChanged : nullptr;
}

}  // namespace Corvane::UIControls

/*
 * Connects control events to script functions. Each Add call finds the event through UIControls,
 * checks the function, and adds a listener that goes through UiScript::Call. Toggles and sliders
 * are also entered in static lists shared by the whole program, which ClearAll walks. Buttons and
 * scroll rects are not listed, so they need their own Clear calls.
 */
#include "ui/framework/UIEvent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/UIControls.h"

namespace Corvane {

namespace {

using ObjectHandle = Engine::Handle<Engine::GameObject>;

// Needs a non-null object; callers have already found the control's event on it, which proves
// that.
template <class C>
void Remember(std::vector<Engine::Handle<C>>& list, Engine::GameObject* go) {
    if (C* control = go->GetComponent<C>()) list.emplace_back(control);
}

// Takes out one entry per call. The null check on the control keeps an empty handle in the list
// from being matched and erased.
template <class C>
void Forget(std::vector<Engine::Handle<C>>& list, Engine::GameObject* go) {
    C* control = go->GetComponent<C>();
    const auto it = std::find(list.begin(), list.end(), Engine::Handle<C>(control));
    if (control && it != list.end()) list.erase(it);
}

}  // namespace

void UIEvent::AddButtonClick(Engine::GameObject* go, const ScriptRef& fn) {
    auto* click = UIControls::ButtonClick(go);
    if (!click || !IsAlive(fn)) return;
    // The listener keeps its own copy of the function reference and a handle to the object, which
    // is looked up at click time instead of being held as a raw pointer.
    click->AddListener([fn, obj = ObjectHandle(go)] { UiScript::Call(fn, obj.Get()); });
}

void UIEvent::AddButtonClick(Engine::GameObject* go, int32_t param, const ScriptRef& fn) {
    auto* click = UIControls::ButtonClick(go);
    if (!click || !IsAlive(fn)) return;
    // The number goes to the script as a double, which holds every 32-bit integer exactly.
    click->AddListener([fn, param, obj = ObjectHandle(go)] { UiScript::Call(fn, obj.Get(), double(param)); });
}

void UIEvent::ClearButtonClick(Engine::GameObject* go) {
    if (auto* click = UIControls::ButtonClick(go)) click->RemoveAllListeners();
}

void UIEvent::AddToggleClick(Engine::GameObject* go, const ScriptRef& fn) {
    auto* changed = UIControls::ToggleValueChanged(go);
    if (!changed || !IsAlive(fn)) return;
    changed->AddListener([fn, obj = ObjectHandle(go)](bool isOn) { UiScript::Call(fn, obj.Get(), isOn); });
    Remember(togs, go);
}

void UIEvent::AddToggleClick(Engine::GameObject* go, int32_t param, const ScriptRef& fn) {
    auto* changed = UIControls::ToggleValueChanged(go);
    if (!changed || !IsAlive(fn)) return;
    changed->AddListener([fn, param, obj = ObjectHandle(go)](bool isOn) {
        UiScript::Call(fn, obj.Get(), isOn, double(param));
    });
    Remember(togs, go);
}

void UIEvent::ClearToggleClick(Engine::GameObject* go) {
    auto* changed = UIControls::ToggleValueChanged(go);
    if (!changed) return;
    // Removing the listeners below clears the whole event, including those added by other code at
    // run time.
    Forget(togs, go);
    changed->RemoveAllListeners();
}

// Unlike the Add calls, this does not check the function: an empty or dead reference still
// replaces the previous callback.
void UIEvent::RegistPress(Engine::GameObject* go, const ScriptRef& fn) {
    EventListener* listener = EventListener::Get(go);
    if (!listener) return;
    listener->onPress = [fn](Engine::GameObject*, bool pressed) { UiScript::Call(fn, pressed); };
}

void UIEvent::AddSliderValueChanged(Engine::GameObject* go, const ScriptRef& fn) {
    auto* changed = UIControls::SliderValueChanged(go);
    if (!changed || !IsAlive(fn)) return;
    changed->AddListener(
        [fn, obj = ObjectHandle(go)](float value) { UiScript::Call(fn, obj.Get(), double(value)); });
    Remember(sliders, go);
}

void UIEvent::ClearSliderValueChanged(Engine::GameObject* go) {
    auto* changed = UIControls::SliderValueChanged(go);
    if (!changed) return;
    Forget(sliders, go);
    changed->RemoveAllListeners();
}

void UIEvent::AddScrollRectValueChanged(Engine::GameObject* go, const ScriptRef& fn) {
    auto* changed = UIControls::ScrollValueChanged(go);
    if (!changed || !IsAlive(fn)) return;
    // The two coordinates are passed as separate numbers, so the script needs no vector type.
    changed->AddListener([fn, obj = ObjectHandle(go)](Engine::Vector2 at) {
        UiScript::Call(fn, obj.Get(), double(at.x), double(at.y));
    });
}

void UIEvent::ClearScrollRectValueChanged(Engine::GameObject* go) {
    if (auto* changed = UIControls::ScrollValueChanged(go)) changed->RemoveAllListeners();
}

// Affects the listed controls of every page, not just one. Controls that are gone are skipped, and
// emptying the lists afterwards keeps later calls from visiting old entries.
void UIEvent::ClearAll() {
    for (const auto& slider : sliders) {
        if (Engine::Slider* s = slider.Get()) s->onValueChanged.RemoveAllListeners();
    }
    sliders.clear();
    for (const auto& toggle : togs) {
        if (Engine::Toggle* t = toggle.Get()) t->onValueChanged.RemoveAllListeners();
    }
    togs.clear();
}

}  // namespace Corvane

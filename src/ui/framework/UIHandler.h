/*
 * Receives the engine's pointer and drag callbacks and passes each one on to a matching signal.
 * C++ code can listen on the public signals directly, while scripts come in through the Add
 * members, which share one private helper. Both kinds of listener run inside the engine's
 * callback, before it returns.
 */
#pragma once
// Pointer and drag events of its object as eight events carrying the pointer data; the Add
// members put script functions on them. Listeners accumulate for the life of the component.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"
#include "ui/framework/UiScript.h"

namespace Corvane {

// Each base interface supplies one callback, and each callback has one signal and one Add member;
// a new event needs all four parts.
class UIHandler : public Engine::MonoBehaviour,
                  public Engine::IBeginDragHandler,
                  public Engine::IDragHandler,
                  public Engine::IEndDragHandler,
                  public Engine::IPointerClickHandler,
                  public Engine::IPointerDownHandler,
                  public Engine::IPointerEnterHandler,
                  public Engine::IPointerExitHandler,
                  public Engine::IPointerUpHandler {
public:
    using PointerEvent = Engine::Signal<const Engine::PointerEventData&>;
    PointerEvent onBeginDrag;
    PointerEvent onDrag;
    PointerEvent onEndDrag;
    PointerEvent onPointerClick;
    PointerEvent onPointerDown;
    PointerEvent onPointerEnter;
    PointerEvent onPointerExit;
    PointerEvent onPointerUp;

    // fn(pointerData) on each event; nothing when the reference is empty or dead at call time.
    void AddBeginDragEvent(const ScriptRef& fn) { Add(onBeginDrag, fn); }
    void AddDragEvent(const ScriptRef& fn) { Add(onDrag, fn); }
    void AddEndDragEvent(const ScriptRef& fn) { Add(onEndDrag, fn); }
    void AddPointerClick(const ScriptRef& fn) { Add(onPointerClick, fn); }
    void AddPointerDownEvent(const ScriptRef& fn) { Add(onPointerDown, fn); }
    void AddPointerEnterEvent(const ScriptRef& fn) { Add(onPointerEnter, fn); }
    void AddPointerExitEvent(const ScriptRef& fn) { Add(onPointerExit, fn); }
    void AddPointerUpEvent(const ScriptRef& fn) { Add(onPointerUp, fn); }

    // The engine hands over data that can be changed, but the signals pass it on as const, so
    // listeners can read the event and not alter it.
    void OnBeginDrag(Engine::PointerEventData& data) override { onBeginDrag.Invoke(data); }
    void OnDrag(Engine::PointerEventData& data) override { onDrag.Invoke(data); }
    void OnEndDrag(Engine::PointerEventData& data) override { onEndDrag.Invoke(data); }
    void OnPointerClick(Engine::PointerEventData& data) override { onPointerClick.Invoke(data); }
    void OnPointerDown(Engine::PointerEventData& data) override { onPointerDown.Invoke(data); }
    void OnPointerEnter(Engine::PointerEventData& data) override { onPointerEnter.Invoke(data); }
    void OnPointerExit(Engine::PointerEventData& data) override { onPointerExit.Invoke(data); }
    void OnPointerUp(Engine::PointerEventData& data) override { onPointerUp.Invoke(data); }

    // Uses the implicit copy constructor, so what a copy keeps of the listeners depends on how
    // Signal copies itself.
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIHandler>(*this); }

private:
    // The function is not checked here, unlike in UIEvent, so a dead reference still adds a
    // listener. The lambda copies the reference because the argument may be gone by the time the
    // event fires. The script receives a pointer to the caller's data, which it must not keep
    // after the call. Adding the same function twice makes it run twice per event.
    static void Add(PointerEvent& event, const ScriptRef& fn) {
        event.AddListener([fn](const Engine::PointerEventData& data) { UiScript::Call(fn, &data); });
    }
};

}  // namespace Corvane

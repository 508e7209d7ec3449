#pragma once
// The world's pointer input for the UI. Pointer events are injected (tests, the headless client)
// here or through the engine's Input, which holds them and the input state (button down or up
// this frame, held, position) for every reader; the event system handles the pointer events the
// next frame's Input phase applied (button 0's presses; moves and scrolls of any), those injected
// since it was last enabled. For each event the pointer is raycast against every enabled
// graphic raycaster, nearest first (higher canvas sorting order, then front-most):
//   enter and exit go to the objects the pointer comes onto and leaves, up to the common ancestor;
//   down first clears the selection unless the hit's select handler is the selected object, then
//     goes to the first down handler at or above the hit (else the first click handler takes the
//     press); a press on the same handler within 0.3 s of unscaled time of the last counts up the
//     click count, else it is 1; the drag handler of the hit hears initialize-potential-drag;
//   moving a press 10 px or more from where it began starts a drag on the first drag handler at
//     or above the pressed hit (begin drag, drag), and the press can no longer click;
//   up goes to the press handler, then click when the first click handler at or above the release
//     point is the press handler, then drop to the first drop handler at or above the release
//     point and end drag, when dragging;
//   scroll goes to the first scroll handler at or above the hit.
// Key events are injected the same way; in the next Input phase they become that frame's key
// events, which the selected object pops one at a time while it hears update-selected (those it
// leaves are dropped at the next Input phase).
// The selected object hears select and deselect as the selection changes, and update-selected in
// every Input phase. The used flag of the event data is cleared before each event.
// One event system acts: the first enabled one of the current world. A disabled one drops what
// was injected and handles nothing.
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/KeyEvent.h"

namespace Engine {

class EventSystem : public MonoBehaviour {
public:
    static constexpr double kClickInterval = 0.3;  // seconds
    static constexpr float kDragThreshold = 10;    // pixels

    EventSystem() = default;
    // A copy starts with no pointer state, no queued input and no frame hook of its own yet.
    EventSystem(const EventSystem& other) : MonoBehaviour(other) {}

    static EventSystem* current();

    // Through Input; refused while the event system is not active and enabled.
    void InjectPointerDown(Vector2 screen) { Queue(PointerEventKind::Down, screen); }
    void InjectPointerUp(Vector2 screen) { Queue(PointerEventKind::Up, screen); }
    void InjectPointerMove(Vector2 screen) { Queue(PointerEventKind::Move, screen); }
    void InjectScroll(Vector2 screen, Vector2 delta) { Queue(PointerEventKind::Scroll, screen, delta); }
    // Down and up at one point, handled in the same frame.
    void InjectClick(Vector2 screen) {
        InjectPointerDown(screen);
        InjectPointerUp(screen);
    }

    void InjectKeyEvent(KeyEvent event);
    void InjectKeyDown(KeyCode key, char32_t character = 0) {
        InjectKeyEvent({KeyEventType::KeyDown, key, character});
    }
    // The next of this frame's key events; false when none is left.
    bool PopKeyEvent(KeyEvent& out);

    // Every hit under the screen point, nearest first.
    void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) const;

    // Input's state of button 0, as set by the last Input phase.
    bool GetMouseButtonDown() const { return Input::GetMouseButtonDown(0); }
    bool GetMouseButtonUp() const { return Input::GetMouseButtonUp(0); }
    bool GetMouseButton() const { return Input::GetMouseButton(0); }
    Vector2 mousePosition() const { return Input::mousePosition(); }

    const PointerEventData& pointer() const { return pointer_; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (null: none). Selecting the selected object
    // does nothing; a change asked for while one is being made is refused (logged).
    void SetSelectedGameObject(GameObject* selected);

    void OnEnable() override;
    void OnDisable() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<EventSystem>(*this); }

private:
    void Queue(PointerEventKind kind, Vector2 position, Vector2 scroll = {});
    void ProcessInput();
    void Move(Vector2 position);
    void EnterExit(GameObject* target);
    void Drag();
    void Press();
    void Release();
    void Scroll(Vector2 delta);
    void UpdateSelected();

    // Events of a lower sequence number were injected before the last enable: dropped.
    uint64_t acceptFrom_ = 0;
    size_t nextKey_ = 0;
    PointerEventData pointer_;
    BaseEventData selectionData_;
    Handle<GameObject> selected_;
    bool selecting_ = false;
    bool held_ = false;  // button 0 as this event system's walk of the events has it
    World::HookId inputHook_ = 0;
};

}  // namespace Engine

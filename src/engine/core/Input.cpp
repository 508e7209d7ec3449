/*
 * Queues injected pointer, key and axis input on the current world's InputState and answers
 * queries from what the last Apply took over. Injecting only appends to the queued lists, so a
 * query sees nothing of it until Apply has run. Pointer and key events share one counter, so their
 * sequence numbers give the order across both lists.
 */
#include "engine/core/Input.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

// The current world's input; outside any world a state of its own, never applied.
InputState& State() {
    static InputState none;
    World* world = World::Current();
    return world ? world->input() : none;
}

// Refusing a bad button before it is queued is what lets Apply index the button arrays without a
// check of its own.
bool ValidButton(int button, const char* what) {
    if (button >= 0 && button < InputState::kButtons) return true;
    Log::Error(std::string("Input.") + what + ": no mouse button " + std::to_string(button));
    return false;
}

void QueuePointer(PointerEventKind kind, Vector2 position, Vector2 scroll, int button) {
    InputState& s = State();
    s.queuedPointer.push_back({kind, position, scroll, button, s.nextSequence++});
}

// Queries accept any int: the range test comes first, so the short circuit keeps a bad button from
// indexing the array. Unlike ValidButton it logs nothing.
bool Flag(const std::array<bool, InputState::kButtons>& flags, int button) {
    return button >= 0 && button < InputState::kButtons && flags[size_t(button)];
}

}  // namespace

void Input::InjectPointerDown(Vector2 screen, int button) {
    if (ValidButton(button, "InjectPointerDown")) QueuePointer(PointerEventKind::Down, screen, {}, button);
}

void Input::InjectPointerUp(Vector2 screen, int button) {
    if (ValidButton(button, "InjectPointerUp")) QueuePointer(PointerEventKind::Up, screen, {}, button);
}

// Button 0 is only a filler for moves and scrolls; Apply changes flags for Down and Up alone.
void Input::InjectPointerMove(Vector2 screen) { QueuePointer(PointerEventKind::Move, screen, {}, 0); }

void Input::InjectScroll(Vector2 screen, Vector2 delta) { QueuePointer(PointerEventKind::Scroll, screen, delta, 0); }

void Input::InjectKeyEvent(KeyEvent event) {
    InputState& s = State();
    s.queuedKeys.push_back({event, s.nextSequence++});
}

void Input::SetAxisRaw(std::string name, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Input.SetAxisRaw: axis \"" + name + "\" refused a value that is not finite");
        return;
    }
    // Kept as pairs in call order, so that the later of two values for one axis wins in Apply.
    State().queuedAxes.emplace_back(std::move(name), value);
}

Vector2 Input::mousePosition() { return State().position; }
bool Input::GetMouseButton(int button) { return Flag(State().held, button); }
bool Input::GetMouseButtonDown(int button) { return Flag(State().down, button); }
bool Input::GetMouseButtonUp(int button) { return Flag(State().up, button); }

bool Input::GetKeyDown(KeyCode key) {
    // Looks for the event, not a held state: a key kept down without a new event reads false.
    for (const KeyInput& k : State().frameKeys)
        if (k.event.type == KeyEventType::KeyDown && k.event.keyCode == key) return true;
    return false;
}

float Input::GetAxisRaw(std::string_view name) {
    const auto& axes = State().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

const std::vector<PointerInput>& Input::pointerEvents() { return State().framePointer; }
const std::vector<KeyInput>& Input::keyEvents() { return State().frameKeys; }
uint64_t Input::nextSequence() { return State().nextSequence; }

void Input::Apply(InputState& s) {
    s.framePointer = std::move(s.queuedPointer);
    // A moved-from vector has unspecified contents; the clear is what guarantees an empty queue.
    s.queuedPointer.clear();
    s.frameKeys = std::move(s.queuedKeys);
    s.queuedKeys.clear();
    // Presses and releases last one frame, while held carries over until a release.
    s.down = {};
    s.up = {};
    for (const PointerInput& e : s.framePointer) {
        s.position = e.position;
        const size_t b = size_t(e.button);
        // Flags add up over the frame: a Down then an Up of button 0 leaves down and up both true
        // and held false.
        if (e.kind == PointerEventKind::Down) {
            s.down[b] = true;
            s.held[b] = true;
        } else if (e.kind == PointerEventKind::Up) {
            s.up[b] = true;
            s.held[b] = false;
        }
    }
    // Axes not queued this frame keep their earlier value.
    for (auto& [name, value] : s.queuedAxes) s.axes[name] = value;
    s.queuedAxes.clear();
}

}  // namespace Engine

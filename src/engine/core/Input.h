#pragma once
// The pointer and keyboard of the current world, one source for every reader (the UI's event
// system walks the same pointer events). The client program and tests inject input between
// frames; the next frame's Input phase applies it, before the phase's hooks: the frame's pointer
// and key events become the injected ones in order, the pointer stands where the last of them
// put it, a button pressed or released by any of them is down or up for this frame, and raw
// axes take the last value set. Main thread.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/core/Vector2.h"

namespace Engine {

enum class PointerEventKind { Down, Up, Move, Scroll };

// One injected pointer event; `sequence` counts every injected pointer and key event of the
// world from 1 (a reader enabled later skips those injected before it).
struct PointerInput {
    PointerEventKind kind = PointerEventKind::Move;
    Vector2 position;
    Vector2 scroll;
    int button = 0;
    uint64_t sequence = 0;
};

struct KeyInput {
    KeyEvent event;
    uint64_t sequence = 0;
};

// A world's input: what waits for the next Input phase and what the last one applied.
struct InputState {
    static constexpr int kButtons = 3;

    std::vector<PointerInput> queuedPointer;
    std::vector<KeyInput> queuedKeys;
    std::vector<std::pair<std::string, float>> queuedAxes;
    uint64_t nextSequence = 1;

    std::vector<PointerInput> framePointer;
    std::vector<KeyInput> frameKeys;
    Vector2 position;
    std::array<bool, kButtons> held{};
    std::array<bool, kButtons> down{};
    std::array<bool, kButtons> up{};
    std::map<std::string, float, std::less<>> axes;
};

class Input {
public:
    // Buttons 0 (primary, the touch), 1 and 2; another button is refused with a log line.
    static void InjectPointerDown(Vector2 screen, int button = 0);
    static void InjectPointerUp(Vector2 screen, int button = 0);
    static void InjectPointerMove(Vector2 screen);
    static void InjectScroll(Vector2 screen, Vector2 delta);
    static void InjectKeyEvent(KeyEvent event);
    static void InjectKeyDown(KeyCode key, char32_t character = 0) {
        InjectKeyEvent({KeyEventType::KeyDown, key, character});
    }
    // A raw axis (a stick, a key pair) at `value` from the next Input phase on, until set again;
    // NaN and infinite values are refused with a log line.
    static void SetAxisRaw(std::string name, float value);

    // State as the last Input phase applied it; false for a button out of range.
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // A key-down event of that key came this frame.
    static bool GetKeyDown(KeyCode key);
    // 0 for an axis never set.
    static float GetAxisRaw(std::string_view name);

    // This frame's events, in injection order.
    static const std::vector<PointerInput>& pointerEvents();
    static const std::vector<KeyInput>& keyEvents();
    // The sequence number the next injected event gets.
    static uint64_t nextSequence();

    // The Input phase's first step; the world runs it.
    static void Apply(InputState& state);
};

}  // namespace Engine

#pragma once
// A keyboard event: the key, and the character it types (0 for keys that type none).
namespace Engine {

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    // Letters by their lower-case character.
    A = 97,
    B = 98,
    C = 99,
    G = 103,
    P = 112,
    S = 115,
    T = 116,
    V = 118,
    Delete = 127,
    KeypadEnter = 271,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
};

enum class KeyEventType { KeyDown, KeyUp };

struct KeyEvent {
    KeyEventType type = KeyEventType::KeyDown;
    KeyCode keyCode = KeyCode::None;
    char32_t character = 0;
};

}  // namespace Engine

#pragma once
// The scripts' own reactions on controls: each Add call puts one more run-time listener on the
// control's event that calls a script function; the Clear calls remove the control's run-time
// listeners (node-table routing included). Toggles and sliders given a value callback are
// remembered so ClearAll can clear them. The Add calls ignore a missing object, a dead or missing
// function and an object without the control. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "ui/framework/UiScript.h"

namespace Engine {
class GameObject;
class Slider;
class Toggle;
}  // namespace Engine

namespace Corvane {

class UIEvent {
public:
    // Every registration since the last clear, a control registered twice listed twice.
    static inline std::vector<Engine::Handle<Engine::Toggle>> togs;
    static inline std::vector<Engine::Handle<Engine::Slider>> sliders;

    // fn(object) / fn(object, param)
    static void AddButtonClick(Engine::GameObject* go, const ScriptRef& fn);
    static void AddButtonClick(Engine::GameObject* go, int32_t param, const ScriptRef& fn);
    static void ClearButtonClick(Engine::GameObject* go);
    // fn(object, isOn) / fn(object, isOn, param)
    static void AddToggleClick(Engine::GameObject* go, const ScriptRef& fn);
    static void AddToggleClick(Engine::GameObject* go, int32_t param, const ScriptRef& fn);
    static void ClearToggleClick(Engine::GameObject* go);
    // fn(pressed): replaces the object's press callback (its EventListener is added when missing).
    static void RegistPress(Engine::GameObject* go, const ScriptRef& fn);
    // fn(object, value)
    static void AddSliderValueChanged(Engine::GameObject* go, const ScriptRef& fn);
    static void ClearSliderValueChanged(Engine::GameObject* go);
    // fn(object, x, y): the normalised position
    static void AddScrollRectValueChanged(Engine::GameObject* go, const ScriptRef& fn);
    static void ClearScrollRectValueChanged(Engine::GameObject* go);
    static void ClearAll();
};

}  // namespace Corvane

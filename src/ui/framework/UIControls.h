#pragma once
// The events of the selectable controls on an object, as the node tables and the UI events use
// them: null when the object lacks the control.
#include "engine/core/Vector3.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class GameObject;
}

namespace Corvane::UIControls {

Engine::Signal<>* ButtonClick(Engine::GameObject* go);
Engine::Signal<bool>* ToggleValueChanged(Engine::GameObject* go);
Engine::Signal<float>* SliderValueChanged(Engine::GameObject* go);
Engine::Signal<Engine::Vector2>* ScrollValueChanged(Engine::GameObject* go);

}  // namespace Corvane::UIControls

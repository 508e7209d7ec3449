#include "ui/framework/UIControls.h"

#include "engine/core/GameObject.h"

namespace Corvane::UIControls {

Engine::Signal<>* ButtonClick(Engine::GameObject*) { return nullptr; }
Engine::Signal<bool>* ToggleValueChanged(Engine::GameObject*) { return nullptr; }
Engine::Signal<float>* SliderValueChanged(Engine::GameObject*) { return nullptr; }
Engine::Signal<Engine::Vector2>* ScrollValueChanged(Engine::GameObject*) { return nullptr; }

}  // namespace Corvane::UIControls

#pragma once
// Plays the click sound of a button or toggle: on a click, while the selectable control of its
// object is interactable, the effect `sounds` + `suffix` through the sound manager.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"
#include "ui/framework/ClickType.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class Selectable;
}

namespace Corvane {

class UIButtonSound : public Engine::MonoBehaviour, public Engine::IPointerClickHandler {
public:
    UIButtonSound() = default;
    UIButtonSound(const UIButtonSound& other);

    Engine::Handle<Engine::Transform> thisTf;
    Engine::Handle<Engine::GameObject> thisObj;
    TreeRef button;  // authored: a button
    TreeRef tog;     // authored: a toggle
    std::string sounds = "sound_click";
    std::string suffix = ".audio";
    ClickType type = ClickType::None;
    Engine::Handle<Engine::Selectable> selectable;

    void Awake() override;
    void OnPointerClick(Engine::PointerEventData& data) override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIButtonSound>(*this);
    }
};

}  // namespace Corvane

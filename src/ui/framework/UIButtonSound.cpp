/*
 * The copy constructor records the authored references as places in the tree, Awake resolves them
 * and looks up the control, and clicks then depend on that control alone.
 */
#include "ui/framework/UIButtonSound.h"

#include "engine/ui/Selectable.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/sound/SoundManager.h"

namespace Corvane {

// The cached handles are left empty, not copied, since they would point at the original's objects;
// Awake fills them. A source without an object has no transform, so its references are copied as
// they are.
UIButtonSound::UIButtonSound(const UIButtonSound& other)
    : Engine::MonoBehaviour(other),
      button(other.button.ForCopy(other.gameObject() ? other.transform() : nullptr)),
      tog(other.tog.ForCopy(other.gameObject() ? other.transform() : nullptr)),
      sounds(other.sounds),
      suffix(other.suffix),
      type(other.type) {}

void UIButtonSound::Awake() {
    // Must come before the alive() checks below, because a pending reference counts as not alive.
    button.Resolve(transform());
    tog.Resolve(transform());
    thisTf = Engine::Handle<Engine::Transform>(transform());
    thisObj = Engine::Handle<Engine::GameObject>(gameObject());
    // An authored type is kept; otherwise a live button wins over a live toggle.
    if (type == ClickType::None) {
        if (button.alive()) {
            type = ClickType::Button;
        } else if (tog.alive()) {
            type = ClickType::Toggle;
        }
    }
    selectable = Engine::Handle<Engine::Selectable>(GetComponent<Engine::Selectable>());
}

void UIButtonSound::OnPointerClick(Engine::PointerEventData&) {
    Engine::Selectable* control = selectable.Get();
    if (!control || !control->IsInteractable()) return;
    if (auto* sound = AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound)) {
        sound->PlaySoundEffect(sounds + suffix);
    }
}

}  // namespace Corvane

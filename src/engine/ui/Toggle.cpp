/*
 * Flips a stored on/off state, lets an active group refuse or spread the change, then updates the
 * check graphic and any listeners. Clicks and both setters share one path through Set. Disabling
 * leaves the group but keeps its handle, so enabling can rejoin it.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

ToggleGroup* Toggle::group() const { return group_.Get(); }

Graphic* Toggle::graphic() const { return graphic_.Get(); }

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    // Stored before the group is asked, because AnyTogglesOn must see the new state: turning off
    // the only toggle on finds none, and it goes back on.
    isOn_ = value;
    ToggleGroup* g = group();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowCheck();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = this->group()) old->UnregisterToggle(this);
    group_ = group;
    if (IsActive()) JoinGroup(group);
}

void Toggle::JoinGroup(ToggleGroup* group) {
    if (!group) return;
    // Must come first: NotifyToggleOn refuses a toggle that has not joined.
    group->RegisterToggle(this);
    if (isOn_ && group->isActiveAndEnabled()) group->NotifyToggleOn(this);
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ShowCheck();
}

void Toggle::ShowCheck() {
    if (Graphic* check = graphic()) check->CrossFadeAlpha(isOn_ ? 1 : 0, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& /*data*/) {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    JoinGroup(group());
    ShowCheck();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group()) g->UnregisterToggle(this);
}

}  // namespace Engine

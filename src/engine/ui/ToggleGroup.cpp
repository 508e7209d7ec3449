/*
 * Holds handles to the joined toggles and enforces the group's rule by calling their setters.
 * Those setters call back into the group: a toggle going off asks AnyTogglesOn, and one going on
 * calls NotifyToggleOn. The order of changes therefore decides whether a switch-off is refused.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    const Handle<Toggle> handle(toggle);
    if (std::find(toggles_.begin(), toggles_.end(), handle) == toggles_.end()) toggles_.push_back(handle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    if (toggle) std::erase(toggles_, Handle<Toggle>(toggle));
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Handle<Toggle>& h : toggles_) {
        if (Toggle* t = h.Get()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    const auto joined = toggles();
    if (std::find(joined.begin(), joined.end(), toggle) == joined.end()) {
        Log::Error("ToggleGroup \"" + name() + "\": the toggle is not in the group");
        return;
    }
    // Loops over a copy, since listeners run by SetIsOn may make toggles join or leave. Each
    // handle is resolved at its turn, so a toggle destroyed meanwhile is skipped. Toggles already
    // off return early from Set and tell no listeners.
    for (const Handle<Toggle>& h : std::vector<Handle<Toggle>>(toggles_)) {
        Toggle* other = h.Get();
        if (!other || other == toggle) continue;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Without this, the last toggle on would be refused and turn itself back on.
    allowSwitchOff = true;
    for (const Handle<Toggle>& h : std::vector<Handle<Toggle>>(toggles_)) {
        Toggle* t = h.Get();
        if (!t) continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    const auto joined = toggles();
    if (!allowSwitchOff && !AnyTogglesOn() && !joined.empty()) joined.front()->SetIsOn(true);
    const auto on = ActiveToggles();
    if (on.size() <= 1) return;
    // The first stays on, so the group does not refuse the rest: with A, B and C on, B and then C
    // go off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace Engine

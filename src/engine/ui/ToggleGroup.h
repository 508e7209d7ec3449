#pragma once
// Keeps at most one of its toggles on. Toggles join it while they are active and enabled. Unless
// switching off is allowed, one of them is always on: when the group starts or is enabled with
// none on, the first joined one is turned on; with several on, all but the first are turned off.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {

class Toggle;

class ToggleGroup : public MonoBehaviour {
public:
    bool allowSwitchOff = false;

    // Joining twice or leaving when not joined changes nothing.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // `toggle` was turned on: turns the other joined toggles off, telling their listeners when
    // `notify`. A toggle that has not joined is refused (logged).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    // The joined toggles that are on, in joining order.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns every joined toggle off, also when switching off is not allowed.
    void SetAllTogglesOff(bool notify = true);
    void EnsureValidState();
    // The live joined toggles in joining order.
    std::vector<Toggle*> toggles() const;

    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

    ToggleGroup() = default;
    // A copy starts with no toggles: its own toggles join it when they are enabled.
    ToggleGroup(const ToggleGroup& other) : MonoBehaviour(other), allowSwitchOff(other.allowSwitchOff) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<ToggleGroup>(*this); }

private:
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace Engine

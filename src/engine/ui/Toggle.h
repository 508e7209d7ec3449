#pragma once
// An on/off control. A click (or SetIsOn) flips it and tells the onValueChanged listeners the new
// state; SetIsOnWithoutNotify changes it silently. The check graphic is shown while on and faded
// out while off.
//
// In a toggle group (while both are active and enabled) turning one on turns the group's others
// off. Turning the group's last one off is refused unless the group allows switching off: the
// toggle stays on, and the listeners are still told "on", as a click on the chosen tab of a tab
// bar reports it chosen again.
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace Engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const;
    // Leaves the old group and joins the new one (null: none); an active toggle that is on then
    // turns the new group's others off.
    void SetGroup(ToggleGroup* group);
    Graphic* graphic() const;
    void SetGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

    Toggle() = default;
    Toggle(const Toggle& other)
        : Selectable(other),
          onValueChanged(other.onValueChanged),
          isOn_(other.isOn_),
          group_(other.group_),
          graphic_(other.graphic_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Toggle>(*this); }

private:
    void Set(bool value, bool notify);
    void JoinGroup(ToggleGroup* group);
    void ShowCheck();

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
};

}  // namespace Engine

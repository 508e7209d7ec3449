#pragma once
// A drop-down list stand-in: a list of option texts, the selected index and its change event.
// Nothing is drawn; the caption text, when given, shows the selected option's text.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace Engine {

class Text;

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
    };

    std::vector<OptionData> options;
    Handle<Text> captionText;
    Signal<int> onValueChanged;

    int value() const { return value_; }
    // Selects `index` (clamped to the options); the change event runs when the index changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    // Shows the selected option's text in the caption.
    void RefreshShownValue();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Dropdown>(*this); }

private:
    int Clamp(int index) const;
    int value_ = 0;
};

}  // namespace Engine

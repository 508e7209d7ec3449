/*
 * Keeps the selected index within the option list and the caption in step with it, telling
 * listeners only through SetValue.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace Engine {

int Dropdown::Clamp(int index) const {
    // Empty is handled apart because std::clamp needs its upper bound, here -1, not to be below
    // the lower.
    return options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    const int next = Clamp(index);
    if (next == value_) return;
    value_ = next;
    // Index and caption are both updated before listeners run, so they see the new selection.
    RefreshShownValue();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options.push_back({text});
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (caption == nullptr) return;
    caption->SetText(options.empty() ? std::string() : options[size_t(value_)].text);
}

}  // namespace Engine

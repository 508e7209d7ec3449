/*
 * Stores hand-set layout sizes and marks the rect for rebuild when one really changes. The setters
 * share Set, which ends in SetDirty.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

template <class T>
void LayoutElement::Set(T& field, T value) {
    // Setting the same value again costs no rebuild.
    if (field == value) return;
    field = value;
    SetDirty();
}

void LayoutElement::SetDirty() {
    // The cast gives null when the object's transform is not a RectTransform, and that null is
    // passed on.
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

void LayoutElement::SetIgnoreLayout(bool value) { Set(ignoreLayout_, value); }
void LayoutElement::SetMinWidth(float value) { Set(minWidth_, value); }
void LayoutElement::SetMinHeight(float value) { Set(minHeight_, value); }
void LayoutElement::SetPreferredWidth(float value) { Set(preferredWidth_, value); }
void LayoutElement::SetPreferredHeight(float value) { Set(preferredHeight_, value); }
void LayoutElement::SetFlexibleWidth(float value) { Set(flexibleWidth_, value); }
void LayoutElement::SetFlexibleHeight(float value) { Set(flexibleHeight_, value); }
void LayoutElement::SetLayoutPriority(int value) { Set(layoutPriority_, value); }

}  // namespace Engine

/*
 * Keeps a page's canvases at their own order plus a shared base, finding them again through tree
 * references after the page is copied.
 */
#include "ui/framework/UISortOrder.h"

#include "engine/ui/Canvas.h"

namespace Corvane {

UISortOrder::UISortOrder(const UISortOrder& other)
    : Engine::MonoBehaviour(other), baseOrder(other.baseOrder) {
    // The references are converted relative to the source's root; GetUiNodeArray later resolves
    // them against the copy's own transform.
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    for (const UICanvasInfo& info : other.uiNodeArray)
        uiNodeArray.push_back({info.canvas.ForCopy(root), info.order});
}

const std::vector<UICanvasInfo>& UISortOrder::GetUiNodeArray() {
    for (UICanvasInfo& info : uiNodeArray) info.canvas.Resolve(transform());
    return uiNodeArray;
}

void UISortOrder::SetBaseOrder(int32_t value) {
    baseOrder = value;
    for (const UICanvasInfo& info : GetUiNodeArray()) {
        // Entries without a canvas are skipped. The sum is formed in 64 bits so that it cannot
        // overflow: order 3 on base 100 gives 103.
        if (auto* canvas = info.canvas.As<Engine::Canvas>())
            canvas->SetSortingOrder(int32_t(int64_t(info.order) + value));
    }
}

}  // namespace Corvane

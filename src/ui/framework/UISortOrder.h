#pragma once
// A page's base sort order: every authored canvas of the page draws at its own order within the
// page plus the base, which the UI manager sets when it places the page.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/framework/TreeRef.h"

namespace Corvane {

struct UICanvasInfo {
    TreeRef canvas;     // a canvas of the page (it overrides sorting)
    int32_t order = 0;  // its order within the page
};

class UISortOrder : public Engine::MonoBehaviour {
public:
    UISortOrder() = default;
    UISortOrder(const UISortOrder& other);

    std::vector<UICanvasInfo> uiNodeArray;
    int32_t baseOrder = 0;

    int32_t BaseOrder() const { return baseOrder; }
    // Stores the base and sets each entry's canvas to entry order + base, in order.
    void SetBaseOrder(int32_t value);
    const std::vector<UICanvasInfo>& GetUiNodeArray();
    void AddTrans() {}

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UISortOrder>(*this); }
};

}  // namespace Corvane

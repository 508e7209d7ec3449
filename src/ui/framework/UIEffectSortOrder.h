#pragma once
// An effect's base sort order and its place under a page's effect mask. Its renderers draw at
// their own order plus the base. While enabled it is registered with the nearest effect mask at
// or above it, which shows or hides it by moving every object it recorded (itself and everything
// below, inactive ones included) to the UI layer or to the layer the UI camera does not draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/framework/TreeRef.h"

namespace Corvane {

class UIEffectMask;

struct UIRendererInfo {
    TreeRef renderer;   // a renderer of the effect
    int32_t order = 0;  // its order within the effect
};

class UIEffectSortOrder : public Engine::MonoBehaviour {
public:
    static constexpr int UI_LAYER = 5;
    static constexpr int OUTUI_LAYER = 12;

    UIEffectSortOrder() = default;
    UIEffectSortOrder(const UIEffectSortOrder& other);

    std::vector<UIRendererInfo> uiNodeArray;
    int32_t baseOrder = 0;
    Engine::Handle<UIEffectMask> effectMask;
    Engine::Handle<Engine::Transform> tf;
    Engine::Handle<Engine::GameObject> go;
    int childCount = 0;
    std::vector<Engine::Handle<Engine::GameObject>> childList;

    int32_t BaseOrder() const { return baseOrder; }
    void SetBaseOrder(int32_t value);
    // Puts every recorded object on the UI layer when shown, else on the hidden one.
    void SetState(bool shown);
    const std::vector<UIRendererInfo>& GetUiNodeArray();
    void AddTrans() {}

    // Finds its mask again when none is recorded, or when the recorded one is gone or no longer
    // at or above it (a pooled effect moved to another page), then registers with it.
    void OnEnable() override;
    void OnDisable() override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIEffectSortOrder>(*this);
    }
};

}  // namespace Corvane

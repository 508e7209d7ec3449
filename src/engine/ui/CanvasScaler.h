#pragma once
// Sets the scale factor of the root canvas on its object, each Update and when enabled: a constant
// factor, or the screen against a reference resolution, matching width (0), height (1) or a
// logarithmic blend of the two.
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class CanvasScaler : public MonoBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    // The factor the current screen asks for.
    float ComputeScaleFactor() const;

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<CanvasScaler>(*this); }

private:
    void Apply();
};

}  // namespace Engine

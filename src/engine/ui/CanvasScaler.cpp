/*
 * Derives a scale factor from the screen size and hands it to the canvas beside it, leaving nested
 * canvases alone.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace Engine {

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    const float width = std::log2(float(Screen::width()) / referenceResolution.x);
    const float height = std::log2(float(Screen::height()) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms averages ratios: twice the reference width at equal height, matched at
    // 0.5, gives 2^0.5, about 1.41, not 1.5.
    return std::exp2(width + (height - width) * match);
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    canvas->SetScaleFactor(ComputeScaleFactor());
}

}  // namespace Engine

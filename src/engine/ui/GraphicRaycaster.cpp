#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

void GraphicRaycaster::Raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    lastHits_.clear();
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    const std::vector<Graphic*> graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    const int order = canvas->sortingOrder();
    for (int depth = int(graphics.size()) - 1; depth >= 0; --depth) {
        Graphic* graphic = graphics[size_t(depth)];
        if (!graphic->isActiveAndEnabled() || !graphic->raycastTarget()) continue;
        const RectTransform* rect = graphic->rectTransform();
        if (!rect || !RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera)) continue;
        if (!CanvasGroup::AllowsRaycasts(graphic->gameObject())) continue;
        if (!graphic->Raycast(screen, camera)) continue;
        RaycastResult hit;
        hit.gameObject = graphic->gameObject();
        hit.graphic = graphic;
        hit.eventCamera = camera;
        hit.sortingOrder = order;
        hit.depth = depth;
        hit.screenPosition = screen;
        lastHits_.push_back(hit);
    }
    out.insert(out.end(), lastHits_.begin(), lastHits_.end());
}

}  // namespace Engine

/*
 * Turns a screen point into a front-first list of hit graphics on one canvas, and keeps one
 * process-wide list of enabled raycasters. OnEnable and OnDisable edit that list and mark its
 * sorted form stale; EnabledInOrder sorts it again on demand for the current world. Raycast walks
 * the draw order from GraphicRegistry backwards, so what is drawn last is hit first.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TreeOrder.h"

namespace Engine {

namespace {

struct Enabled {
    std::vector<GraphicRaycaster*> all;  // every world's, in enable order
    std::vector<GraphicRaycaster*> ordered;
    // The world and hierarchy version `ordered` was built for; a difference in either forces a new
    // sort even while `valid` is true.
    const World* orderedWorld = nullptr;
    uint64_t orderedVersion = 0;
    bool valid = false;
};

Enabled& registry() {
    static Enabled e;
    return e;
}

}  // namespace

void GraphicRaycaster::OnEnable() {
    registry().all.push_back(this);
    registry().valid = false;
}

void GraphicRaycaster::OnDisable() {
    std::erase(registry().all, this);
    registry().valid = false;
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::EnabledInOrder() {
    Enabled& e = registry();
    const World* world = World::Current();
    const uint64_t version = world ? world->hierarchyVersion() : 0;
    if (e.valid && e.orderedWorld == world && e.orderedVersion == version) return e.ordered;
    std::vector<std::pair<std::vector<int>, GraphicRaycaster*>> keyed;
    for (GraphicRaycaster* r : e.all) {
        if (r->gameObject()->world() == world) keyed.emplace_back(TreePath(r->transform()), r);
    }
    // The stable sort keeps enable order for raycasters with equal paths, which are those on the
    // same object.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    e.ordered.clear();
    for (auto& entry : keyed) e.ordered.push_back(entry.second);
    e.orderedWorld = world;
    e.orderedVersion = version;
    e.valid = true;
    return e.ordered;
}

void GraphicRaycaster::Raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    // Cleared before the early return, so a missing or disabled canvas leaves no hits of an
    // earlier call behind.
    lastHits_.clear();
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    // A copy: a raycast filter may change registrations.
    const std::vector<Graphic*> graphics = GraphicRegistry::GraphicsInDrawOrder(canvas);
    const int order = canvas->sortingOrder();
    for (int depth = int(graphics.size()) - 1; depth >= 0; --depth) {
        Graphic* graphic = graphics[size_t(depth)];
        // Tested here, not once up front, because a filter run earlier in this loop may have
        // disabled a graphic still in the copy.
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
        // The index in the whole draw order, skipped graphics included, so the depths of
        // successive hits fall but may have gaps.
        hit.depth = depth;
        hit.screenPosition = screen;
        lastHits_.push_back(hit);
    }
    out.insert(out.end(), lastHits_.begin(), lastHits_.end());
}

}  // namespace Engine

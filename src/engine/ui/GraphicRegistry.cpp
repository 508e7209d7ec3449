/*
 * Keeps each canvas's raycast targets as handles stored on the canvas itself, and derives their
 * draw order lazily. Registering and unregistering only edit the handle list and clear the valid
 * flag; the next query sorts by tree path and caches the result with the world's hierarchy
 * version.
 */
#include "engine/ui/GraphicRegistry.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TreeOrder.h"

namespace Engine {

std::vector<int> TreePath(const Transform* t) {
    std::vector<int> path;
    // Indices are gathered from the object up to its root, then reversed so the root's leads: the
    // third child of the first root gives {0, 2}.
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!canvas || !graphic) return;
    const Handle<Graphic> handle(graphic);
    auto& list = canvas->raycastGraphics_;
    if (std::find(list.begin(), list.end(), handle) == list.end()) {
        list.push_back(handle);
        canvas->drawOrderValid_ = false;
    }
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!canvas || !graphic) return;
    // Only an actual removal makes the cached order stale; a miss costs no new sort.
    if (std::erase(canvas->raycastGraphics_, Handle<Graphic>(graphic))) canvas->drawOrderValid_ = false;
}

std::vector<Graphic*> GraphicRegistry::GetGraphicsForCanvas(const Canvas* canvas) {
    return GraphicsInDrawOrder(canvas);
}

const std::vector<Graphic*>& GraphicRegistry::GraphicsInDrawOrder(const Canvas* canvas) {
    static const std::vector<Graphic*> none;
    if (!canvas || !canvas->gameObject() || !canvas->gameObject()->world()) return none;
    auto* c = const_cast<Canvas*>(canvas);
    const uint64_t version = canvas->gameObject()->world()->hierarchyVersion();
    if (c->drawOrderValid_ && c->drawOrderVersion_ == version) return c->drawOrder_;
    std::vector<std::pair<std::vector<int>, Graphic*>> keyed;
    for (const Handle<Graphic>& handle : canvas->raycastGraphics_) {
        // A handle whose graphic is gone yields null and is left out of the order.
        if (Graphic* graphic = handle.Get()) keyed.emplace_back(TreePath(graphic->transform()), graphic);
    }
    // A shorter path sorts before its extensions, {0} before {0, 2} before {1}, so parents come
    // before their children; graphics on one object keep registration order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    c->drawOrder_.clear();
    for (auto& entry : keyed) c->drawOrder_.push_back(entry.second);
    c->drawOrderVersion_ = version;
    c->drawOrderValid_ = true;
    return c->drawOrder_;
}

}  // namespace Engine

#include "engine/ui/GraphicRegistry.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {

// Sibling indices from the root down to the object: comparing these orders objects as a
// depth-first walk of the tree meets them.
std::vector<int> TreePath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!canvas || !graphic) return;
    const Handle<Graphic> handle(graphic);
    auto& list = canvas->raycastGraphics_;
    if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic) {
    if (!canvas || !graphic) return;
    std::erase(canvas->raycastGraphics_, Handle<Graphic>(graphic));
}

std::vector<Graphic*> GraphicRegistry::GetGraphicsForCanvas(const Canvas* canvas) {
    if (!canvas) return {};
    std::vector<std::pair<std::vector<int>, Graphic*>> keyed;
    for (const Handle<Graphic>& handle : canvas->raycastGraphics_) {
        if (Graphic* graphic = handle.Get()) keyed.emplace_back(TreePath(graphic->transform()), graphic);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Graphic*> out;
    out.reserve(keyed.size());
    for (auto& entry : keyed) out.push_back(entry.second);
    return out;
}

}  // namespace Engine

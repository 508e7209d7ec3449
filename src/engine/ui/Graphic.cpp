/*
 * Keeps a UI element's mesh and its canvas registration up to date. Setters mark what changed and
 * queue the graphic on its cached canvas, and Rebuild later refills the mesh through
 * OnPopulateMesh. Attach and Detach tie that cache, the raycast registration and the queue mark to
 * enabling, disabling and reparenting.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The canvas, queue mark and meshes are not taken over; the copy finds its own canvas when
// enabled.
Graphic::Graphic(const Graphic& other)
    : MonoBehaviour(other),
      color_(other.color_),
      material_(other.material_),
      raycastTarget_(other.raycastTarget_),
      rendererAlpha_(other.rendererAlpha_) {}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::string name) {
    if (name == material_) return;
    material_ = std::move(name);
    SetMaterialDirty();
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == raycastTarget_) return;
    raycastTarget_ = value;
    // While disabled only the flag changes; Attach reads it on the next enable.
    if (!isActiveAndEnabled()) return;
    if (raycastTarget_) {
        GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    } else {
        GraphicRegistry::UnregisterGraphicForCanvas(canvas(), this);
    }
}

// The alpha applies at once, whatever the duration, and needs no rebuild because the vertices
// carry color_ alone.
void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) {
    rendererAlpha_ = alpha;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    QueueRebuild();
}

void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
    QueueRebuild();
}

void Graphic::QueueRebuild() {
    Canvas* c = canvas();
    // queuedOn_ keeps a graphic dirtied several times to one entry per canvas. While disabled it
    // only stays marked, and Attach queues it.
    if (!c || !isActiveAndEnabled() || queuedOn_ == canvas_) return;
    c->dirtyGraphics_.push_back(Handle<Graphic>(this));
    queuedOn_ = canvas_;
}

void Graphic::Rebuild() {
    queuedOn_.Reset();
    if (!isActiveAndEnabled()) return;  // stays dirty; queued again when enabled
    // The mesh stays readable while the new one is built (a graphic may keep its last quads).
    VertexHelper vh(std::move(spare_));
    OnPopulateMesh(vh);
    // The two meshes swap roles: the replaced one becomes the spare handed to the next build.
    spare_ = std::move(mesh_);
    mesh_ = vh.TakeMesh();
    verticesDirty_ = false;
    materialDirty_ = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rect = rectTransform();
    if (!rect) return;
    AddQuad(vh, rect->rect(), {0, 0, 1, 1});
}

// Corners run (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin), each paired with the same
// corner of uv.
void Graphic::AddQuad(VertexHelper& vh, Rect r, Rect uv) const {
    vh.AddUIVertexQuad({{
        {{r.xMin(), r.yMin(), 0}, color_, {uv.xMin(), uv.yMin()}, {}},
        {{r.xMin(), r.yMax(), 0}, color_, {uv.xMin(), uv.yMax()}, {}},
        {{r.xMax(), r.yMax(), 0}, color_, {uv.xMax(), uv.yMax()}, {}},
        {{r.xMax(), r.yMin(), 0}, color_, {uv.xMax(), uv.yMin()}, {}},
    }});
}

// Walks up to the root, and one refusing filter rejects the point. An enabled canvas that
// overrides sorting ends the walk, but only after all filters on its own object were asked,
// whatever the component order.
bool Graphic::Raycast(Vector2 screen, const Camera* eventCamera) const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        const GameObject* object = t->gameObject();
        bool lastLevel = false;
        for (size_t i = 0; i < object->componentCount(); ++i) {
            Component* c = object->GetComponentAt(i);
            if (auto* canvas = dynamic_cast<const Canvas*>(c); canvas && canvas->isActiveAndEnabled())
                lastLevel = lastLevel || canvas->overrideSorting();
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            if (auto* b = dynamic_cast<const Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(screen, eventCamera)) return false;
        }
        if (lastLevel) return true;
    }
    return true;
}

void Graphic::Attach() {
    // Must come first, since registering and queueing both go by the cached canvas.
    canvas_ = Canvas::NearestAtOrAbove(gameObject());
    if (raycastTarget_) GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    SetAllDirty();
}

void Graphic::Detach() {
    // Needs the old canvas, so it precedes the reset. Clearing queuedOn_ lets a later Attach queue
    // again, even on the same canvas.
    GraphicRegistry::UnregisterGraphicForCanvas(canvas(), this);
    canvas_.Reset();
    queuedOn_.Reset();
}

void Graphic::OnEnable() { Attach(); }

void Graphic::OnDisable() {
    Detach();
    // A group placing it places the others without it.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnTransformParentChanged() {
    if (!isActiveAndEnabled()) return;
    Detach();
    Attach();
}

void Graphic::OnCanvasHierarchyChanged() {
    // Reattaches only if the nearest canvas really changed, which spares a needless full rebuild.
    if (isActiveAndEnabled() && canvas() != Canvas::NearestAtOrAbove(gameObject()))
        OnTransformParentChanged();
}

}  // namespace Engine

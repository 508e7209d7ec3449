/*
 * Resolves which canvas governs an object by walking up its parents, and keeps a root canvas's
 * rect matched to the screen or to a camera's view. Inherited values are looked up through the
 * enclosing canvases on every read, so a change above needs no pushing down. The setters that
 * shape the rect end in Refit, which does nothing for a nested, disabled or world-space canvas.
 * While enabled, a Layout frame hook settles pending layout and then rebuilds the queued graphics.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <numbers>

#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Copies the settings only. The graphic lists and the hook id stay with the source: with a copied
// id, OnEnable would add no hook for the copy and OnDisable would remove the source's.
Canvas::Canvas(const Canvas& other)
    : MonoBehaviour(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      overrideSorting_(other.overrideSorting_),
      sortingOrder_(other.sortingOrder_),
      pixelPerfect_(other.pixelPerfect_),
      scaleFactor_(other.scaleFactor_) {}

Canvas* Canvas::NearestAtOrAbove(const GameObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (Canvas* canvas : t->gameObject()->GetComponents<Canvas>()) {
            if (canvas->isActiveAndEnabled()) return canvas;
        }
    }
    return nullptr;
}

int Canvas::SortingOrderAt(const GameObject* object) {
    const Canvas* canvas = NearestAtOrAbove(object);
    return canvas ? canvas->sortingOrder() : 0;
}

Canvas* Canvas::enclosingCanvas() const {
    const Transform* parent = transform()->parent();
    return parent ? NearestAtOrAbove(parent->gameObject()) : nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* canvas = this;
    while (const Canvas* up = canvas->enclosingCanvas()) canvas = up;
    return const_cast<Canvas*>(canvas);
}

int Canvas::sortingOrder() const {
    // An override ends the climb here, so canvases nested below inherit this order: under a root
    // of 0, an override of 5 gives 5 to its plain descendants.
    if (overrideSorting_) return sortingOrder_;
    const Canvas* up = enclosingCanvas();
    return up ? up->sortingOrder() : sortingOrder_;
}

bool Canvas::pixelPerfect() const {
    if (overrideSorting_) return pixelPerfect_;
    const Canvas* up = enclosingCanvas();
    return up ? up->pixelPerfect() : pixelPerfect_;
}

// overrideSorting_ plays no part here: a nested canvas takes the root's scale even when it sorts
// by itself.
float Canvas::scaleFactor() const {
    const Canvas* up = enclosingCanvas();
    return up ? up->scaleFactor() : scaleFactor_;
}

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    Refit();
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    Refit();
}

void Canvas::SetPlaneDistance(float distance) {
    planeDistance_ = distance;
    Refit();
}

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0)) return;  // a zero, negative or NaN factor would collapse the rect
    scaleFactor_ = factor;
    Refit();
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::Awake() {
    // A canvas needs a rect transform, as on the engine where adding one adds the other.
    gameObject()->UpgradeTransform<RectTransform>();
}

void Canvas::OnEnable() {
    // The id doubles as the "already hooked" flag. The hook captures this, so OnDisable has to
    // remove it.
    if (World* world = gameObject()->world(); world && !layoutHook_) {
        layoutHook_ = world->AddFrameHook(FramePhase::Layout, [this] { RebuildDirtyGraphics(); });
    }
    Refit();
    TellGraphicsBelow();
}

void Canvas::OnDisable() {
    if (layoutHook_ && gameObject()->world()) gameObject()->world()->RemoveFrameHook(layoutHook_);
    layoutHook_ = 0;
    TellGraphicsBelow();
}

void Canvas::TellGraphicsBelow() {
    // Graphics enabled before this canvas, or left by it, belong to another canvas now.
    for (Graphic* graphic : GetComponentsInChildren<Graphic>()) graphic->OnCanvasHierarchyChanged();
}

void Canvas::Update() { Refit(); }

void Canvas::Refit() {
    RectTransform* rect = rectTransform();
    if (!rect || !isActiveAndEnabled() || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    const float width = float(Screen::width()), height = float(Screen::height());
    const float s = scaleFactor_;
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // With both anchors at one point the size delta is the whole size. A 1920x1080 screen at scale
    // 2 gives 960x540 units, which the local scale of 2 brings back to 1920x1080.
    rect->SetSizeDelta({width / s, height / s});
    const Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    if (!camera) {
        rect->SetLocalRotation(Quaternion::identity());
        rect->SetLocalScale({s, s, s});
        rect->SetPosition({width * 0.5f, height * 0.5f, 0});
        return;
    }
    const Transform* view = camera->transform();
    const Vector3 forward = view->rotation() * Vector3{0, 0, 1};
    const float viewHeight = camera->orthographic
                                 ? 2 * camera->orthographicSize
                                 : 2 * planeDistance_ *
                                       std::tan(camera->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    // World units per canvas unit. The rect is height / s units tall, so k makes it exactly
    // viewHeight tall whatever s is: at distance 100 and 60 degrees that is about 115.5. A zero
    // screen height gives 0 instead of a division by zero.
    const float k = height > 0 ? viewHeight / height * s : 0;
    rect->SetRotation(view->rotation());
    rect->SetLocalScale({k, k, k});
    rect->SetPosition(view->position() + forward * planeDistance_);
}

void Canvas::RebuildDirtyGraphics() {
    // Layout first: the rects it places are the ones the meshes are built from.
    LayoutRebuilder::RebuildPending();
    // Taken out first, so a graphic queued during a Rebuild lands in the emptied member and waits
    // for the next pass instead of disturbing this loop.
    auto dirty = std::move(dirtyGraphics_);
    dirtyGraphics_.clear();
    for (const Handle<Graphic>& handle : dirty) {
        if (Graphic* graphic = handle.Get()) graphic->Rebuild();
    }
}

}  // namespace Engine

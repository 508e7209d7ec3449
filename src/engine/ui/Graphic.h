#pragma once
// Base of everything a canvas shows. A graphic belongs to the nearest enabled canvas at or above
// it (resolved when enabled and when its object moves); while enabled and a raycast target it is
// in that canvas's raycast registry. Changes mark it dirty; the canvas rebuilds the mesh of its
// dirty graphics in the frame's Layout phase through OnPopulateMesh, whose default is the rect as
// one quad (bottom-left, top-left, top-right, bottom-right) in the graphic's colour. The mesh is
// kept for reading (headless, nothing is drawn).
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Color.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {

class RectTransform;

class Graphic : public MonoBehaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    Color color() const { return color_; }
    void SetColor(Color color);
    // The material by name; empty for the default one.
    const std::string& material() const { return material_; }
    void SetMaterial(std::string name);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);
    // The alpha it is drawn with over its colour's (a toggle's check mark is faded by it).
    // Headless, a cross-fade takes its end value at once.
    float rendererAlpha() const { return rendererAlpha_; }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The canvas it belongs to; null while disabled or outside any canvas.
    Canvas* canvas() const { return canvas_.Get(); }
    RectTransform* rectTransform() const;

    // Layout, vertices and material.
    void SetAllDirty();
    // Marks its rect for the layout pass (it may report other sizes now).
    void SetLayoutDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    bool verticesDirty() const { return verticesDirty_; }
    bool materialDirty() const { return materialDirty_; }
    // The mesh of the last rebuild.
    const Mesh& mesh() const { return mesh_; }
    // Builds the mesh now (the canvas calls it in the Layout phase).
    void Rebuild();
    // Whether the raycast filters at or above it accept the screen point (the rect test is the
    // raycaster's).
    bool Raycast(Vector2 screen, const Camera* eventCamera) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    // A canvas at or above it was enabled or disabled: finds its canvas again.
    void OnCanvasHierarchyChanged();
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Graphic>(*this); }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);
    // One quad over `r` (bottom-left, top-left, top-right, bottom-right) in the graphic's colour,
    // its uvs spanning `uv`.
    void AddQuad(VertexHelper& vh, Rect r, Rect uv) const;

private:
    void Attach();
    void Detach();
    void QueueRebuild();

    Color color_ = Color::white();
    std::string material_;
    bool raycastTarget_ = true;
    float rendererAlpha_ = 1;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    Handle<Canvas> canvas_;
    Handle<Canvas> queuedOn_;
    Mesh mesh_;
    Mesh spare_;  // the buffers of the mesh before, filled at the next rebuild (no allocation)
};

}  // namespace Engine

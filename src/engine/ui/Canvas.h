#pragma once
// The root of a UI tree, or a nested part of one with its own sorting.
//
// A root canvas sizes its own rect: for a screen-space overlay (and a screen-space camera canvas
// without a camera) the screen divided by the scale factor, centred on the screen and scaled by the
// scale factor, so screen pixels are world units; for a screen-space camera canvas the same rect
// planeDistance in front of the camera, scaled to fill its view; a world-space canvas is left where
// it is. It refits when enabled, when one of those settings changes and in each Update.
//
// A nested canvas (an enabled canvas above it) reads the sorting order, pixel perfect flag and
// scale factor of the enclosing canvas unless it overrides sorting, then it has its own sorting
// order. Each canvas keeps the registry of its raycastable graphics and rebuilds the meshes of its
// dirty graphics in the frame's Layout phase.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"
#include "engine/ui/Camera.h"

namespace Engine {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public MonoBehaviour {
public:
    Canvas() = default;
    Canvas(const Canvas& other);

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);

    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // Own value on a root canvas or one that overrides sorting; else the enclosing canvas's.
    int sortingOrder() const;
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool pixelPerfect() const;
    void SetPixelPerfect(bool value) { pixelPerfect_ = value; }
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    bool isRootCanvas() const { return enclosingCanvas() == nullptr; }
    // The nearest enabled canvas above this one's object; null for a root.
    Canvas* enclosingCanvas() const;
    Canvas* rootCanvas() const;
    // The nearest enabled canvas on the object or above it; null when none.
    static Canvas* NearestAtOrAbove(const GameObject* object);
    // That canvas's sorting order; 0 without a canvas.
    static int SortingOrderAt(const GameObject* object);

    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Canvas>(*this); }

private:
    friend class GraphicRegistry;
    friend class Graphic;
    void Refit();
    void RebuildDirtyGraphics();
    void TellGraphicsBelow();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float planeDistance_ = 100;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    bool pixelPerfect_ = false;
    float scaleFactor_ = 1;

    std::vector<Handle<Graphic>> raycastGraphics_;  // registration order
    // The registered graphics in draw order, valid while nothing registers or unregisters and
    // the world's tree is unchanged.
    std::vector<Graphic*> drawOrder_;
    uint64_t drawOrderVersion_ = 0;
    bool drawOrderValid_ = false;
    std::vector<Handle<Graphic>> dirtyGraphics_;
    World::HookId layoutHook_ = 0;
};

}  // namespace Engine

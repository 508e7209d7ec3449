#pragma once
// Registers the UI's prefab parts with PrefabComponents: the rect transform of nodes that have a
// rect, and the component types of pages ("Canvas", "CanvasScaler", "CanvasGroup",
// "GraphicRaycaster", "EventSystem", "Graphic", "Image", "RawImage", "SpriteRenderer",
// "SpriteMask", "ParticleSystemRenderer", "PolygonCollider2D", "Button", "Toggle", "ToggleGroup",
// "Slider") with their fields. Call once at start-up (the asset components' registration does).
//
// Fields by type (all optional): graphics "color" [r, g, b, a], "raycastTarget", "material";
// selectables "interactable", "targetGraphic" (a reference); "Toggle" "isOn", "graphic" and
// "group" (references); "Slider" "minValue", "maxValue", "wholeNumbers", "value"; "Image" "type",
// "fillAmount", "preserveAspect"; "RawImage" "uvRect" [x, y, width, height]; renderers
// "sortingOrder", "sortingLayerName"; "ParticleSystemRenderer" "maskInteraction" (0-2);
// "PolygonCollider2D" "points" [[x, y], ...], "offset" [x, y]; "Canvas" "renderMode",
// "sortingOrder", "overrideSorting", "pixelPerfect"; "CanvasScaler" "uiScaleMode", "scaleFactor",
// "referenceResolution" [w, h], "matchWidthOrHeight"; "CanvasGroup" "alpha", "interactable",
// "blocksRaycasts", "ignoreParentGroups".
namespace Engine {

class UiPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

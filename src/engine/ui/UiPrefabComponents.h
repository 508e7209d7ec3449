#pragma once
// Registers the UI's prefab parts with PrefabComponents: the rect transform of nodes that have a
// rect, and the component types of pages ("Canvas", "CanvasScaler", "CanvasGroup",
// "GraphicRaycaster", "EventSystem", "Graphic", "Image", "RawImage", "SpriteRenderer",
// "SpriteMask", "ParticleSystemRenderer", "PolygonCollider2D", "Button", "Dropdown", "Toggle",
// "ToggleGroup", "Slider", "ScrollRect", "GridLayoutGroup", "HorizontalLayoutGroup",
// "VerticalLayoutGroup", "ContentSizeFitter", "LayoutElement") with their fields. Call once at start-up (the asset
// components' registration does).
//
// Fields by type (all optional): graphics "color" [r, g, b, a], "raycastTarget", "material";
// selectables "interactable", "targetGraphic" (a reference); "Dropdown" the selectable's fields and
// "captionText" (a reference to a Text); "Toggle" "isOn", "graphic" and
// "group" (references); "Slider" "minValue", "maxValue", "wholeNumbers", "value"; "Image" "type",
// "fillAmount", "preserveAspect"; "RawImage" "uvRect" [x, y, width, height]; renderers
// "sortingOrder", "sortingLayerName"; "ParticleSystemRenderer" "maskInteraction" (0-2);
// "PolygonCollider2D" "points" [[x, y], ...], "offset" [x, y]; "Canvas" "renderMode",
// "sortingOrder", "overrideSorting", "pixelPerfect"; "CanvasScaler" "uiScaleMode", "scaleFactor",
// "referenceResolution" [w, h], "matchWidthOrHeight"; "CanvasGroup" "alpha", "interactable",
// "blocksRaycasts", "ignoreParentGroups"; "ScrollRect" "content" and "viewport" (references),
// "horizontal", "vertical", "movementType", "inertia", "decelerationRate"; layout groups "padding"
// [left, right, top, bottom], "childAlignment"; "GridLayoutGroup" "cellSize" [w, h], "spacing"
// [x, y], "startCorner", "startAxis", "constraint", "constraintCount"; horizontal and vertical
// groups "spacing", "childControlWidth", "childControlHeight", "childForceExpandWidth",
// "childForceExpandHeight"; "ContentSizeFitter" "horizontalFit", "verticalFit"; "LayoutElement"
// "ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight", "flexibleWidth",
// "flexibleHeight", "layoutPriority"; "Text" the graphic's fields and "text", "font" (a registered
// font's name), "fontSize", "fontStyle" (0-3), "lineSpacing", "supportRichText", "alignment" (0-8),
// "horizontalOverflow" and "verticalOverflow" (0-1), "resizeTextForBestFit", "resizeTextMinSize",
// "resizeTextMaxSize"; "Outline" "effectColor", "effectDistance" [x, y], "useGraphicAlpha";
// "InputField" the selectable's fields and "text", "textComponent" (a reference to a Text),
// "characterLimit", "characterValidation" (0-3), "lineType" (0-2), "readOnly".
#include <nlohmann/json_fwd.hpp>

namespace Engine {

class InputField;
class Renderer;
class Text;

class UiPrefabComponents {
public:
    static void Register();
    // The fields of a text and of an input field, for the types built on them.
    static void ReadText(Text& text, const nlohmann::json& fields);
    static void ReadInputField(InputField& field, const nlohmann::json& fields);
    // A renderer's "sortingOrder" and "sortingLayerName", for renderer types of other libraries.
    static void ReadRenderer(Renderer& renderer, const nlohmann::json& fields);
};

}  // namespace Engine

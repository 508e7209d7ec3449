#pragma once
// What a pointer does to the UI, and the interfaces of the components that answer it. A component
// takes part by deriving from the handler interfaces it needs beside MonoBehaviour.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class GameObject;
class Graphic;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    int sortingOrder = 0;  // of the graphic's canvas
    int depth = 0;         // draw-order place within the canvas; higher is in front
    Vector2 screenPosition;
    GameObject* object() const { return gameObject.Get(); }
};

struct PointerEventData {
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int clickCount = 0;
    double clickTime = 0;  // unscaled engine time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnter;     // the object under the pointer
    Handle<GameObject> pointerPress;     // the handler that took the press
    Handle<GameObject> rawPointerPress;  // the object hit by the press
    Handle<GameObject> lastPress;        // the press handler of the previous press
    Handle<GameObject> pointerDrag;      // the drag handler of the press
    std::vector<Handle<GameObject>> hovered;
};

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine

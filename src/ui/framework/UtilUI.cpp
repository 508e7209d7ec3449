/*
 * Switches UI roots on and off, leaving the object active when it hides one. FastShowHideUIRoot
 * picks a route at each call, either a layer move with a raycaster switch or a canvas group, and
 * adds the components that route needs on first use.
 */
#include "ui/framework/UtilUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Corvane {

void UtilUI::SetLayerRecursive(Engine::Transform* trans, int layer) {
    if (!trans) return;
    trans->gameObject()->SetLayer(layer);
    for (Engine::Transform* child : trans->children()) SetLayerRecursive(child, layer);
}

void UtilUI::SafeDestroy(Engine::Component* component) {
    if (component) Engine::Object::Destroy(component);
}

namespace {

template <class T>
T* Ensure(Engine::GameObject* obj) {
    T* c = obj->GetComponent<T>();
    return c ? c : obj->AddComponent<T>();
}

// A nested canvas draws in the mode of its root canvas.
bool DrawnThroughCamera(const Engine::GameObject* obj) {
    // Once a window has been given a canvas of its own, that canvas is the nearest one. Taking the
    // mode from its root keeps later calls on the same route as the first.
    Engine::Canvas* nearest = Engine::Canvas::NearestAtOrAbove(obj);
    return nearest && nearest->rootCanvas()->renderMode() != Engine::RenderMode::ScreenSpaceOverlay;
}

}  // namespace

void UtilUI::FastShowHideUIRoot(Engine::GameObject* obj, bool show, bool /*isPanel*/) {
    if (!obj) return;
    if (show && !obj->activeSelf()) obj->SetActive(true);
    if (obj->GetComponent<XUIBaseWindow>() && DrawnThroughCamera(obj)) {
        Ensure<Engine::Canvas>(obj);
        auto* raycaster = Ensure<Engine::GraphicRaycaster>(obj);
        SetLayerRecursive(obj->transform(), show ? kShownLayer : kHiddenLayer);
        raycaster->SetEnabled(show);
        return;
    }
    auto* group = Ensure<Engine::CanvasGroup>(obj);
    group->alpha = show ? 1.0f : 0.0f;
    group->blocksRaycasts = show;
}

}  // namespace Corvane

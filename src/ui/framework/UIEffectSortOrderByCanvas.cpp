/*
 * Finds the nearest canvas when the effect is enabled or moved, then passes that canvas's sorting
 * order to SetBaseOrder once the frame ends.
 */
#include "ui/framework/UIEffectSortOrderByCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Corvane {

void UIEffectSortOrderByCanvas::OnEnable() { Follow(); }

void UIEffectSortOrderByCanvas::OnDisable() { StopAllCoroutines(); }

void UIEffectSortOrderByCanvas::OnTransformParentChanged() {
    // An inactive effect can wait, since OnEnable looks up the canvas again.
    if (gameObject()->activeInHierarchy()) Follow();
}

void UIEffectSortOrderByCanvas::Follow() {
    canvas = Engine::Handle<Engine::Canvas>(Engine::Canvas::NearestAtOrAbove(gameObject()));
    if (canvas.Get()) StartCoroutine(TakeBaseAtEndOfFrame());
}

Engine::Routine UIEffectSortOrderByCanvas::TakeBaseAtEndOfFrame() {
    co_await Engine::WaitForEndOfFrame{};
    // Reading the order here picks up changes made to it during the frame.
    if (Engine::Canvas* c = canvas.Get()) SetBaseOrder(c->sortingOrder());
}

}  // namespace Corvane

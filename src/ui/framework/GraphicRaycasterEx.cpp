/*
 * A thin forward to the raycaster's own clearing, with a null check in front.
 */
#include "ui/framework/GraphicRaycasterEx.h"

#include "engine/ui/GraphicRaycaster.h"

namespace Corvane {

void GraphicRaycasterEx::ClearRaycastResults(Engine::GraphicRaycaster* raycaster) {
    if (raycaster) raycaster->ClearLastHits();
}

}  // namespace Corvane

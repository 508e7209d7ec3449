#pragma once
// Empties a raycaster's kept hits of its last raycast, so they hold no graphic of a page that is
// going away.
namespace Engine {
class GraphicRaycaster;
}

namespace Corvane {

class GraphicRaycasterEx {
public:
    // Nothing for a null raycaster.
    static void ClearRaycastResults(Engine::GraphicRaycaster* raycaster);
};

}  // namespace Corvane

#pragma once
// Small static helpers of the UI.
namespace Engine {
class Component;
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {

class UtilUI {
public:
    // Sets the layer of the transform's object and of every object below it, depth first.
    static void SetLayerRecursive(Engine::Transform* trans, int layer);
    // Destroys the component when there is one.
    static void SafeDestroy(Engine::Component* component);
    // Shows or hides a UI root without deactivating it. A window drawn through a camera (its
    // nearest canvas is not a screen overlay) gets a canvas and raycaster of its own and moves,
    // with everything below it, between the layer 5 (shown) and 31 (hidden), its raycaster
    // following; anything else, a window without a canvas above it included, is faded by a canvas
    // group (alpha 1 and raycast blocking shown, alpha 0 and none hidden). Showing activates the
    // object. `isPanel` is not used.
    static void FastShowHideUIRoot(Engine::GameObject* obj, bool show, bool isPanel);

    static constexpr int kShownLayer = 5;
    static constexpr int kHiddenLayer = 31;
};

}  // namespace Corvane

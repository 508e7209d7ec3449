#pragma once
// Small static helpers of the UI.
namespace Engine {
class Component;
class Transform;
}  // namespace Engine

namespace Corvane {

class UtilUI {
public:
    // Sets the layer of the transform's object and of every object below it, depth first.
    static void SetLayerRecursive(Engine::Transform* trans, int layer);
    // Destroys the component when there is one.
    static void SafeDestroy(Engine::Component* component);
};

}  // namespace Corvane

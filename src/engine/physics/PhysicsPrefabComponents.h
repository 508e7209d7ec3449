#pragma once
// Registers the physics prefab component types with PrefabComponents: "BoxCollider" (centre,
// size, isTrigger, enabled). Once at start-up.
namespace Engine {

class PhysicsPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

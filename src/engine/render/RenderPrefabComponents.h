#pragma once
// Registers the render prefab component types with PrefabComponents: "ParticleSystem" (duration,
// loop, playOnAwake, startLifetime, startDelay, simulationSpeed, rateOverTime), "Animator"
// (speed), "LineRenderer" (startWidth, endWidth, useWorldSpace, loop), "TrailRenderer" (time,
// emitting), "MeshFilter", "MeshRenderer" and "SkinnedMeshRenderer"; every renderer also reads
// its sorting ("sortingOrder", "sortingLayerName").
// Once at start-up.
namespace Engine {

class RenderPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

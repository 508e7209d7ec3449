#pragma once
// The effect and model component types as effect and model prefabs name them: "BattleEffect",
// "DelayEffect", "DelayEffectSound", "BattleSceneCtrl", "EffectSettings", "SkeletonPointFollow",
// "CollisionCollect", "CombineOpMesh", "DarkenEffect" and "ParticleAtlases". References into the
// prefab are {"ref": "<path>"} fields.
namespace Corvane {

class EntityPrefabTypes {
public:
    // Registers every type once; again does nothing more.
    static void Register();
};

}  // namespace Corvane

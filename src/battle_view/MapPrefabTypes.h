#pragma once
// The battle map and role model component types as point scenes, maps and models name them:
// "SceneConfig" (its formation lists, "center" and "obj" as {"ref": "<path>"} fields, "side",
// "baseY"), "Grid3D" ("eff"), "ShakeCamera" (its tuning values) and "RoleSettings"
// ("roleHeadPoint": records of "skinName" and "point").
namespace Corvane {

class MapPrefabTypes {
public:
    // Registers every type once; again does nothing more.
    static void Register();
};

}  // namespace Corvane

#pragma once
// The 3D map of the current battle or formation screen: map and point scene from the object
// pool, the twelve formation points and their slot markers, the camera's base and formation
// positions, the battle bounds role positions are clamped to, and the camera shake. Main thread.
#include <cstdint>
#include <string>

#include "engine/core/Vector3.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class SceneConfig;

class BattleMapManager : public Singleton<BattleMapManager> {
public:
    void LoadBattleMap(int32_t type, const std::string& name, const std::string& point);
    // Formation view on or off.
    void View(bool look);
    // Returns both pooled objects.
    void Clear();
    // Clamps a point into the bounds at ground height.
    Engine::Vector3 CheckRolePoint(Engine::Vector3 point);

    SceneConfig* sceneConfig = nullptr;
};

}  // namespace Corvane

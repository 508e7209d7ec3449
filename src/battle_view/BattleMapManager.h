#pragma once
// The 3D map of the current battle or formation screen: map and point scene from the object
// pool, the twelve formation points and their slot markers, the camera's base and formation
// positions, the battle bounds role positions are clamped to, and the camera shake. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Vector2.h"
#include "framework/core/Singleton.h"

namespace Engine {
class Camera;
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {

class Grid3D;
class SceneConfig;
class ShakeCamera;

// The payload of DEBUG_SKILL_RANGE: the area a skill reaches.
struct SkillRange {
    int32_t type = 0;  // 1 rectangle, 2 circle
    Engine::Vector3 center;
    Engine::Vector3 dir;
    Engine::Vector2 size;
    float angle = 0;
};

class BattleMapManager : public Singleton<BattleMapManager> {
public:
    static constexpr int32_t kSlots = 6;
    // The battle type whose second left row serves the later waves.
    static constexpr int32_t kDeadRisingType = 2;
    static constexpr float kViewY = 9;
    static constexpr float kViewZ = -33.4f;

    void Initialise() override;
    using Singleton<BattleMapManager>::Dispose;

    void LoadBattleMap(int32_t type, const std::string& name, const std::string& point);
    // Formation view on or off.
    void View(bool look);
    // Returns both pooled objects.
    void Clear();
    // The left row in use: the second one in DeadRising once the first team is set.
    const std::vector<Engine::Transform*>& leftarryList() const;
    // Halos of the left rows from the current hero core.
    void SetLeftHalo();
    // Halos of the right row from six qualities.
    void SetRightHale(const std::vector<int32_t>& qs);
    // Plays the placement effect on left marker `index` of the first row (type 1) or the second.
    void LightGrid(int32_t index, int32_t type);
    // Bounds of the battles that are not stage battles, every value moved by `offset`.
    void SetPlayeMapSide(const std::array<float, 4>& side, float y, int32_t offset);
    // Clamps a point into the bounds at ground height.
    Engine::Vector3 CheckRolePoint(Engine::Vector3 point);
    // Whether a point lies inside the bounds widened by `offset`.
    bool OnBattlefield(Engine::Vector3 point, float offset);
    // The camera of the object tagged "MainCamera", looked up again when the cache went.
    Engine::Camera* MainCamera();
    Engine::Transform* CacheTransform();
    Engine::GameObject* CacheGameObject();

    // Handler of BATTLE_SHAKESCENE: shakes the map camera in a stage battle.
    void ShakeScene(const std::any& data);
    // Handler of DEBUG_SKILL_RANGE: draws the SkillRange passed with the manager's line renderer.
    void OnDebugSkillRange(const std::any& data);

    Engine::Handle<Engine::Camera> mainCamera;
    Engine::Handle<Engine::GameObject> cameraGo;
    std::array<float, 4> playMapSide{};
    float playMapBaseY = 0;
    Engine::Handle<Engine::GameObject> mapObj;
    Engine::Handle<Engine::GameObject> scene_2d;
    SceneConfig* sceneConfig = nullptr;
    Engine::Handle<Engine::Transform> cameraTrans;
    Engine::Handle<ShakeCamera> shake;
    Engine::Vector3 basePos;
    // 0..5 the left row, 6..11 the right row.
    std::array<Engine::Handle<Engine::GameObject>, 2 * kSlots> points{};
    std::array<int32_t, kSlots> lQuality{};
    std::array<Engine::Handle<Grid3D>, kSlots> lGrids{};
    std::array<Engine::Handle<Grid3D>, kSlots> rGrids{};
    std::array<Engine::Handle<Engine::GameObject>, kSlots> lPoints2{};
    std::array<Engine::Handle<Grid3D>, kSlots> lGrids2{};
    int32_t type = 0;
    Engine::Transform* mTrans = nullptr;
    Engine::GameObject* mGo = nullptr;
    Engine::Transform* scene_2d_tf = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    // The second left row is in use (DeadRising, a later team).
    bool SecondRow() const;
    // The bounds and ground height of the running battle; false without a scene record in a
    // stage battle.
    bool Bounds(std::array<float, 4>& side, float& y);
    bool missingSceneLogged_ = false;
};

}  // namespace Corvane

#pragma once
// A test-scene component for trying things by key: a hit number (A) and a state mark (B) over
// `targe` through the real HUD pages, re-parenting (C, V), vector dots (S), the battle random
// generator (P), a full collection of the script state (G) and a Lua notification (T); and
// operations a test scene binds to its buttons for skeletal animations and effects. Nothing in
// the game's flow creates it. A missing target, skeleton, effect or page is one log line and the
// action is skipped. Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/CampType.h"
#include "battle_view/BattleHud.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace Engine {
class Camera;
class GameObject;
class RawImage;
class SkeletonAnimation;
class Transform;
}  // namespace Engine

namespace Corvane {

class Inputtest : public Engine::MonoBehaviour {
public:
    // What the P key's generator is made with.
    static constexpr int64_t kRandomSeed = 478682297;
    static constexpr int32_t kRandomMax = 10000;
    static constexpr int32_t kDrawsPerTime = 10000;
    static constexpr int32_t kBelow = 5000;
    static constexpr int64_t kHurtValue = 1000;

    HurtType hurtType = HurtType::Normal;
    StateType stateType = StateType::Kill;
    CampType stateCamp = CampType::Atk;
    int32_t stateValue = 1;
    Engine::Handle<Engine::Transform> targe;
    Engine::Handle<Engine::SkeletonAnimation> sangshi1;
    Engine::Handle<Engine::SkeletonAnimation> sangshi2;
    Engine::Handle<Engine::GameObject> effectGo;
    Engine::Handle<Engine::Transform> transform1;
    Engine::Handle<Engine::Transform> transform2;
    // Ten thousand draws per time; each P press draws one time more than the last.
    int32_t randomTimes = 1;

    // Editor fields carried with the scene; nothing reads them.
    Engine::Handle<Engine::Transform> uiRoot;
    Engine::Handle<UIHurt> hurt;
    Engine::Handle<Engine::GameObject> tween;
    Engine::Handle<Engine::Camera> uiCamera;
    Engine::Handle<Engine::RawImage> rawImage;
    float max = 1.5f;
    float min = 0.5f;
    float time = 0.1f;
    int32_t times = 4;

    // "Skill1" once on track 0 of `sangshi1`, each of its key events logging "----------".
    void TestAnim1();
    // `sangshi2` plays "bianshen" far off the view; after the end of the frame `sangshi1` plays
    // "Getup", whose completion brings `sangshi2` back to the origin, enabled, and hides
    // `sangshi1`'s object.
    Engine::Routine TestAnim2();
    // An effect from the object pool (a spare copy stays idle), deactivated; null (logged) when
    // the pool has none. `position` and `autoRemove` are not used.
    Engine::GameObject* CreateEffect(const std::string& name, Engine::Vector3 position, bool autoRemove);
    // Waits one frame.
    Engine::Routine WaitOneFrame();
    // Every behaviour under `effectGo` (inactive ones too) enabled or disabled with `state`;
    // its particle systems played or paused.
    void OnPause(bool state);
    // The skeleton back to its set-up pose and `name` queued alone on track 0 without delay; the
    // routine ends after the end of the frame.
    Engine::Routine PlayAnim(Engine::SkeletonAnimation* skeleton, std::string name, bool loop);

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<Inputtest>(*this); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowHurt();
    void ShowState();
    void Reparent(bool explicitForm);
    void LogDots();
    void DrawRandom();
    void Collect();
    void SendNotification();
};

}  // namespace Corvane

/*
 * Shakes a model by walking its local position through a queue of offsets. SetShake fills the
 * queue and enables the component, TakePoint turns the front entry into a destination and
 * direction, and Update moves there until it is passed. Disabling drops the queue and puts the
 * model back at the centre.
 */
#include "battle_view/BattleInjured.h"

#include <nlohmann/json.hpp>

#include "battle_view/ViewVectors.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvane {

namespace V = ViewVectors;

void BattleInjured::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using P = Engine::PrefabComponents;
    P::RegisterType<BattleInjured>("BattleInjured", [](BattleInjured& b, const nlohmann::json& f) {
        P::Read(f, "speed", b.speed);
        P::Read(f, "shakeLevel", b.shakeLevel);
        P::Read(f, "times", b.times);
    });
}

void BattleInjured::Start() {
    mTrans = transform();
    SetEnabled(false);
    isStart = true;
}

void BattleInjured::SetShake(bool value) {
    if (!isStart) return;
    if (!value) {
        points.clear();
        SetEnabled(false);
        return;
    }
    const Engine::Vector3 f = V::Forward(*mTrans);
    const Engine::Vector3 back = f * -shakeLevel, forth = f * shakeLevel;
    points = {back, Engine::Vector3::zero()};
    // With times at 2 and shakeLevel at 0.02 the path is -0.02, 0, +0.02, -0.02, 0 along forward;
    // times at 1 leaves only -0.02 and 0.
    for (int i = 1; i < times; ++i) points.insert(points.end(), {forth, back, Engine::Vector3::zero()});
    if (TakePoint()) SetEnabled(true);
}

bool BattleInjured::TakePoint() {
    if (points.empty()) return false;
    dest = points.front();
    points.erase(points.begin());
    dir = V::Normalized(dest - mTrans->localPosition());
    return true;
}

void BattleInjured::Update() {
    if (dir == Engine::Vector3::zero()) return;
    const Engine::Vector3 at = mTrans->localPosition();
    // A negative dot product means the last step went past dest.
    if (V::Dot(dest - at, dir) < 0) {
        if (!TakePoint()) SetEnabled(false);
        return;
    }
    mTrans->SetLocalPosition(at + dir * (speed * Engine::Time::deltaTime()));
}

void BattleInjured::OnDisable() {
    if (!isStart) return;
    points.clear();
    mTrans->SetLocalPosition(Engine::Vector3::zero());
    dir = Engine::Vector3::zero();
}

}  // namespace Corvane

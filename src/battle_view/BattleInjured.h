#pragma once
// Makes a hit role's model jolt back and forth: from its rest position back along the model's
// forward, to the centre, forward, back and to the centre again at `speed` units per second of
// frame time, then still. Disabled, it rests exactly at the centre.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Corvane {

class BattleInjured : public Engine::MonoBehaviour {
public:
    // The prefab component type "BattleInjured" a model asset carries, with its fields "speed",
    // "shakeLevel" and "times"; registered once, again does nothing more.
    static void Register();

    // Starts (true) or stops (false) a jolt; nothing before the component's first frame.
    void SetShake(bool value);

    float speed = 10;
    float shakeLevel = 0.02f;
    int times = 2;
    Engine::Transform* mTrans = nullptr;
    // Local offsets still to visit.
    std::vector<Engine::Vector3> points;
    Engine::Vector3 dir{};
    Engine::Vector3 dest{};
    bool isStart = false;

    BattleInjured() = default;
    BattleInjured(const BattleInjured& other)
        : MonoBehaviour(other), speed(other.speed), shakeLevel(other.shakeLevel), times(other.times) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BattleInjured>(*this); }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // The next point becomes the destination; false when none is left.
    bool TakePoint();
};

}  // namespace Corvane

#pragma once
// The length of an effect object in seconds (particles, animator clips, delayed parts, skeletal
// animations), which also scales the object; and the timing its creator derives from it.
#include <cstdint>
#include <optional>

namespace Engine {
class GameObject;
}

namespace Corvane {

class PSScale {
public:
    // Multiplies the object's local scale by `psScaleFloat` and answers its length: the longest
    // of its particle systems (start delay + the longer of start lifetime and duration, or the
    // lifetime alone when the rate over time is negative), the clip lengths of its first
    // animator and its skeletal animations on track 0, plus its longest delayed part.
    // Null: 0, logged.
    static float Reset(Engine::GameObject* effect, float psScaleFloat);

    // Seconds of battle view time after which an effect of `length` calls back: (length −
    // `earlyAttack`, BattleManager.EarlyAttack) / q, q being the whole-number part of the role's
    // quicken. None for q of 0 or less: such a callback is never scheduled.
    static std::optional<float> CallbackDelay(float length, float earlyAttack, int32_t q);
    // Seconds of the effect's own time before a self-removing effect goes.
    static float RemoveDelay(float length) { return length + 0.2f; }
};

}  // namespace Corvane

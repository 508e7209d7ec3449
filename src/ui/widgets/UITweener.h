#pragma once
// Authored tweens of a UI object: each kind puts its value to `from` and tweens it to `to` when the
// object is enabled, or plays the same on another transform when a scroll list animates its items.
// Disabling the object kills every tween tagged with this component, without completing.
#include <cstdint>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace UITween {

class UITweener : public Engine::MonoBehaviour {
public:
    Engine::Tween tween;  // made by the last play
    float time = 1;       // seconds
    Engine::Ease ease = Engine::Ease::Unset;  // Unset: the tween package's default
    Engine::AnimationCurve curve;             // the ease when isCurve is set
    bool isCurve = false;
    Engine::LoopType loopType = Engine::LoopType::Restart;
    int32_t loopCount = 0;  // 0: no loops set
    float delay = 0;        // seconds
    bool isRelative = false;  // a relative tween ends at its start value plus `to`

    // Plays on the own object.
    virtual void Play() {}
    // Plays on `tran`; with isRelative, `from` is first recomputed as (current value - to).
    virtual void Play(Engine::Transform* tran) { (void)tran; }
    // The common settings onto `tween`: ease or curve, loops, delay, relative flag, this as its id.
    // An ease or loop type out of range is logged and leaves that setting at its default.
    void Set();

    void OnEnable() override;
    void OnDisable() override;

protected:
    UITweener() = default;
    UITweener(const UITweener&) = default;
    // False, logged, without a target or when `time` or a value is not finite: nothing is touched
    // then.
    bool Playable(const Engine::Transform* target, bool valuesFinite) const;
};

// A kind with its `from` and `to`: both plays go to the kind's PlayOn(target, recompute).
template <class Kind, class V>
class TweenerOf : public UITweener {
public:
    V from{};
    V to{};

    void Play() override { static_cast<Kind*>(this)->PlayOn(transform(), false); }
    void Play(Engine::Transform* tran) override { static_cast<Kind*>(this)->PlayOn(tran, isRelative); }

    std::unique_ptr<Engine::Component> Clone() const override {
        auto copy = std::make_unique<Kind>(static_cast<const Kind&>(*this));
        copy->tween = {};
        return copy;
    }
};

}  // namespace UITween

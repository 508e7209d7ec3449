/*
 * Gives scripts a chainable handle to tweens whose records live in the TweenManager. A Tween holds
 * no playback state: its methods either find the record through core() and read or change it, or
 * pass the handle on to the manager. When core() finds no record, queries return false or 0 and
 * setters change nothing, yet still return the tween so a chain goes on. Settings that shape the
 * timeline are accepted only until the tween has begun. Sequence adds calls that place other
 * tweens and callbacks on its own record.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

Tween Tween::Make(std::unique_ptr<TweenPlugin> plugin, float duration) {
    return Tween(TweenManager::Get().Make(std::move(plugin), duration));
}

// The getter and setter move into the plugin, so whatever they capture must stay valid for as long
// as the plugin may call them.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return Make(std::make_unique<ValuePlugin<float>>(std::move(getter), std::move(setter), end), duration);
}

Tween Tween::To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    return Make(std::make_unique<IntPlugin>(std::move(getter), std::move(setter), end), duration);
}

Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                float duration) {
    return Make(std::make_unique<ValuePlugin<Vector2>>(std::move(getter), std::move(setter), end), duration);
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration) {
    return Make(std::make_unique<ValuePlugin<Vector3>>(std::move(getter), std::move(setter), end), duration);
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return Make(std::make_unique<ValuePlugin<Color>>(std::move(getter), std::move(setter), end), duration);
}

// Looked up anew on each call and null once the manager no longer finds the handle, so callers
// test the result before using it.
TweenManager::Core* Tween::core() const { return TweenManager::Get().Find(handle_); }

bool Tween::IsActive() const { return core() != nullptr; }
bool Tween::IsPlaying() const {
    auto* c = core();
    // The playing flag can still be set on a completed tween, so completion is tested too.
    return c && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
    auto* c = core();
    return c && c->complete;
}
bool Tween::IsBackwards() const {
    auto* c = core();
    return c && c->backwards;
}
float Tween::Duration(bool includeLoops) const {
    auto* c = core();
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    // -1 stands for endless loops, which have no total length.
    return c->loops < 0 ? -1.0f : float(c->Total());
}
float Tween::Elapsed(bool includeLoops) const {
    auto* c = core();
    if (!c) return 0;
    if (includeLoops || c->duration <= 0) return float(c->position);
    // position runs on across loops, so the finished cycles are taken off: with duration 2 and
    // cycle 1, position 3 gives 1. A zero duration has no cycles to take off and returns position
    // as it is.
    return float(c->position - double(c->cycle) * c->duration);
}
float Tween::Delay() const {
    auto* c = core();
    return c ? c->delay : 0;
}
int Tween::CompletedLoops() const {
    auto* c = core();
    if (!c) return 0;
    // At or past the end the set count is returned directly, without relying on the division.
    if (c->loops >= 0 && c->position >= c->Total()) return c->loops;
    // With duration 2, position 5 gives floor(2.5) = 2 loops. A zero duration is kept out of the
    // division.
    return c->duration > 0 ? int(std::floor(c->position / c->duration)) : 0;
}

Tween& Tween::SetEase(int ease) {
    // The number must be checked before the cast, since the enum overload takes its value
    // unchecked.
    if (!IsValidEase(ease)) {
        Log::Error("tween: no ease " + std::to_string(ease) + "; the ease is unchanged");
        return *this;
    }
    return SetEase(Ease(ease));
}

Tween& Tween::SetEase(Ease ease) {
    // Changes the curve alone; an overshoot, amplitude or period set earlier stays in force.
    if (auto* c = core()) c->ease = ease;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    auto* c = core();
    if (!c) return *this;
    // Both numbers are checked before anything is stored, so a refused call leaves the old ease
    // and its settings whole.
    if (!std::isfinite(overshootOrAmplitude) || !std::isfinite(period)) {
        Log::Error("tween: non-finite ease settings are refused");
        return *this;
    }
    c->ease = ease;
    c->easeParams.overshootOrAmplitude = overshootOrAmplitude;
    c->easeParams.period = period;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* c = core()) {
        c->ease = Ease::INTERNAL_Custom;
        // The record keeps its own copy, so the caller's curve may go away. The pointer must aim
        // at that copy and not at the argument.
        c->curve = curve;
        c->easeParams.curve = &*c->curve;  // records never move
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, int loopType) {
    if (loopType < 0 || loopType > 2) {
        Log::Error("tween: no loop type " + std::to_string(loopType) + "; the loops are unchanged");
        return *this;
    }
    return SetLoops(loops, LoopType(loopType));
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    auto* c = core();
    // Once the tween has begun, the call is ignored without a message.
    if (!c || c->begun) return *this;
    // A sequence has to know the length of what it holds, and an endless tween has none.
    if (c->parent != 0 && loops < 0) {
        Log::Error("tween: a nested tween cannot loop forever");
        return *this;
    }
    // Any negative count becomes -1, the one value for endless, and 0 becomes 1: -5 gives -1, 0
    // gives 1 and 3 stays 3.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = loopType;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* c = core();
    if (!c || c->begun) return *this;
    // Tested before the clamp, which would let infinity through. A negative delay then becomes 0.
    if (!std::isfinite(seconds)) {
        Log::Error("tween: a non-finite delay is refused");
        return *this;
    }
    c->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = core(); c && !c->begun) c->relative = relative;
    return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
    if (auto* c = core(); c && !c->begun) c->speedBased = speedBased;
    return *this;
}
Tween& Tween::SetSnapping(bool snapping) {
    if (auto* c = core()) c->snapping = snapping;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = core()) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetId(TweenId id) {
    // Goes through the manager by handle, unlike the plain settings, which are written straight
    // into the record.
    TweenManager::Get().SetId(handle_, std::move(id));
    return *this;
}
Tween& Tween::SetTarget(const GameObject* target) {
    // The target holds two ids, game object first and component second; each overload fills its
    // own and leaves the other empty.
    TweenManager::Get().SetTarget(handle_, TweenTarget{IdOf(target), {}});
    return *this;
}
Tween& Tween::SetTarget(const Component* target) {
    TweenManager::Get().SetTarget(handle_, TweenTarget{{}, IdOf(target)});
    return *this;
}
Tween& Tween::OnStart(TweenCallback callback) {
    // Each event has one slot, so a second call replaces the earlier callback; the other On
    // methods work the same way.
    if (auto* c = core()) c->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback callback) {
    if (auto* c = core()) c->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback callback) {
    if (auto* c = core()) c->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto* c = core()) c->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(TweenCallback callback) {
    if (auto* c = core()) c->onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    // A nested tween has a parent and ignores this, as it does the other play and pause calls,
    // because its sequence drives it.
    if (auto* c = core(); c && c->parent == 0) c->playing = false;
}
void Tween::Play() {
    if (auto* c = core(); c && c->parent == 0) c->playing = true;
}
void Tween::PlayForward() {
    if (auto* c = core(); c && c->parent == 0) {
        // Only the direction and the playing flag change; the position stays, so play goes on from
        // where it is.
        c->backwards = false;
        c->playing = true;
    }
}
void Tween::PlayBackwards() {
    if (auto* c = core(); c && c->parent == 0) {
        c->backwards = true;
        c->playing = true;
    }
}
void Tween::TogglePause() {
    if (auto* c = core(); c && c->parent == 0) c->playing = !c->playing;
}
// From here on the manager does the work, as these calls move or end the tween and do not just set
// a flag.
void Tween::Goto(float position, bool andPlay) { TweenManager::Get().Goto(handle_, position, andPlay); }
void Tween::Restart() { TweenManager::Get().Restart(handle_); }
void Tween::Complete() { TweenManager::Get().Complete(handle_); }
void Tween::Kill(bool complete) { TweenManager::Get().Kill(handle_, complete); }

// Makes its record at once, so an empty sequence already has a valid handle to build on.
Sequence::Sequence() : Tween(TweenManager::Get().MakeSequence()) {}

Sequence& Sequence::Append(const Tween& tween) {
    TweenManager::Get().Append(handle_, tween.handle());
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    TweenManager::Get().Join(handle_, tween.handle());
    return *this;
}
Sequence& Sequence::Insert(float time, const Tween& tween) {
    TweenManager::Get().Insert(handle_, time, tween.handle(), true);
    return *this;
}
Sequence& Sequence::AppendInterval(float interval) {
    TweenManager::Get().AppendInterval(handle_, interval);
    return *this;
}
Sequence& Sequence::AppendCallback(TweenCallback callback) {
    auto* c = core();
    // The sequence's current duration is its end as built so far, so the callback lands after what
    // was added before it: with 3 seconds in place, at 3. The record is looked up first because
    // that duration is needed.
    if (c) TweenManager::Get().InsertCallback(handle_, c->duration, std::move(callback));
    return *this;
}
Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    TweenManager::Get().InsertCallback(handle_, time, std::move(callback));
    return *this;
}

}  // namespace Engine

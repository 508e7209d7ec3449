/*
 * Forwards each call to the tween a handle stands for, to the tween manager, or to the engine's
 * shortcut that builds a tween. Handles come in by value and the settings hand one back, so calls
 * can be chained; the control members return nothing. The makers test their target first and
 * answer an empty tween for null, so callers need no test of their own. Eases and loop types pass
 * through as plain numbers, while rotate modes are turned into the engine's enum here.
 */
#include "script_bridge/TweenUtil.h"

#include <utility>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

namespace Corvane {

namespace {
Engine::RotateMode ModeOf(int number) {
    // Fast is set first because it is what remains when the number is rejected: 7 is logged and
    // the rotation still runs as Fast.
    Engine::RotateMode mode = Engine::RotateMode::Fast;
    Engine::RotateModeOf(number, &mode);  // logs a number outside 0-3
    return mode;
}
}  // namespace

Engine::Sequence TweenUtil::GetSequence() { return Engine::Sequence(); }
// The sequence parameter is a handle, not the sequence itself. The Lua binding ignores this result
// and goes on using its own handle after the append.
Engine::Sequence TweenUtil::Append(Engine::Sequence sequence, const Engine::Tween& tween) {
    return sequence.Append(tween);
}
Engine::Sequence TweenUtil::AppendInterval(Engine::Sequence sequence, float time) {
    return sequence.AppendInterval(time);
}
// The callback is taken by value and moved on, so the function and what it captures are not copied
// a second time.
Engine::Sequence TweenUtil::AppendCallback(Engine::Sequence sequence, Call call) {
    return sequence.AppendCallback(std::move(call));
}
Engine::Sequence TweenUtil::Join(Engine::Sequence sequence, const Engine::Tween& tween) {
    return sequence.Join(tween);
}

Engine::Tween TweenUtil::SetDelay(Engine::Tween tween, float time) { return tween.SetDelay(time); }
Engine::Tween TweenUtil::SetEase(Engine::Tween tween, int ease) { return tween.SetEase(ease); }
Engine::Tween TweenUtil::SetRelative(Engine::Tween tween) { return tween.SetRelative(); }
Engine::Tween TweenUtil::SetSpeedBased(Engine::Tween tween) { return tween.SetSpeedBased(); }
// Both numbers go on unchecked; the tween itself judges the loop type, unlike the rotate modes,
// which ModeOf converts before the engine sees them.
Engine::Tween TweenUtil::SetLoops(Engine::Tween tween, int loopCount, int loopType) {
    return tween.SetLoops(loopCount, loopType);
}
Engine::Tween TweenUtil::OnComplete(Engine::Tween tween, Call call) { return tween.OnComplete(std::move(call)); }
Engine::Tween TweenUtil::OnUpdate(Engine::Tween tween, Call call) { return tween.OnUpdate(std::move(call)); }
Engine::Tween TweenUtil::OnKill(Engine::Tween tween, Call call) { return tween.OnKill(std::move(call)); }
Engine::Tween TweenUtil::SetID(Engine::Tween tween, Engine::TweenId id) { return tween.SetId(std::move(id)); }

void TweenUtil::SetAutoKill(Engine::Tween tween, bool state) { tween.SetAutoKill(state); }
void TweenUtil::GoTo(Engine::Tween tween, float to, bool andPlay) { tween.Goto(to, andPlay); }
void TweenUtil::PlayBackwards(Engine::Tween tween) { tween.PlayBackwards(); }
void TweenUtil::PlayForward(Engine::Tween tween) { tween.PlayForward(); }
void TweenUtil::Pause(Engine::Tween tween) { tween.Pause(); }
void TweenUtil::Play(Engine::Tween tween) { tween.Play(); }
void TweenUtil::KillTween(Engine::Tween tween, bool complete) { tween.Kill(complete); }
// Works without a handle: the manager looks the id up, so one call can end several tweens that
// share it, and the count tells the caller how many.
int TweenUtil::KillTweenByID(const Engine::TweenId& id, bool complete) {
    return Engine::TweenManager::Get().KillById(id, complete);
}
void TweenUtil::StopAll() { Engine::TweenManager::Get().KillAll(false); }

// The null test comes before the shortcut is called, so a missing target yields an empty tween,
// which the binding turns into nil. The other makers with a target keep the same rule.
Engine::Tween TweenUtil::DOMove(Engine::Transform* target, Engine::Vector3 endPos, float time) {
    return target ? Engine::DOMove(target, endPos, time) : Engine::Tween();
}
Engine::Tween TweenUtil::DOLocalMove(Engine::Transform* target, Engine::Vector3 endPos, float time) {
    return target ? Engine::DOLocalMove(target, endPos, time) : Engine::Tween();
}
Engine::Tween TweenUtil::DOScale(Engine::Transform* target, Engine::Vector3 endScale, float time) {
    return target ? Engine::DOScale(target, endScale, time) : Engine::Tween();
}
// ModeOf runs only when there is a target, so a bad mode number passed with a null target is not
// logged.
Engine::Tween TweenUtil::DORotate(Engine::Transform* target, Engine::Vector3 endEul, float time, int rotateMode) {
    return target ? Engine::DORotate(target, endEul, time, ModeOf(rotateMode)) : Engine::Tween();
}
Engine::Tween TweenUtil::DOLocalRotate(Engine::Transform* target, Engine::Vector3 endEul, float time,
                                       int rotateMode) {
    return target ? Engine::DOLocalRotate(target, endEul, time, ModeOf(rotateMode)) : Engine::Tween();
}
Engine::Tween TweenUtil::DOAnchorPos(Engine::RectTransform* target, Engine::Vector2 endPos, float time) {
    return target ? Engine::DOAnchorPos(target, endPos, time) : Engine::Tween();
}
Engine::Tween TweenUtil::DOSizeDelta(Engine::RectTransform* target, Engine::Vector2 endSizeDelta, float time) {
    return target ? Engine::DOSizeDelta(target, endSizeDelta, time) : Engine::Tween();
}
Engine::Tween TweenUtil::DoGraphicFade(Engine::Graphic* target, float end, float time) {
    return target ? Engine::DOFade(target, end, time) : Engine::Tween();
}
// Shares the name Engine::DOFade with the graphic fade above; the pointer's type picks the
// overload.
Engine::Tween TweenUtil::DOCanvasGroupFade(Engine::CanvasGroup* target, float end, float time) {
    return target ? Engine::DOFade(target, end, time) : Engine::Tween();
}
Engine::Tween TweenUtil::DOColor(Engine::Graphic* target, Engine::Color end, float time) {
    return target ? Engine::DOColor(target, end, time) : Engine::Tween();
}
// One strength serves both axes: 10 becomes {10, 10}, so the shake has the same reach across and
// up.
Engine::Tween TweenUtil::DOShakeAnchorPos(Engine::RectTransform* target, float time, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    if (!target) return Engine::Tween();
    return Engine::DOShakeAnchorPos(target, time,
                                    Engine::ShakeOptions{{strength, strength}, vibrato, randomness, snapping, fadeOut});
}
// The caller's function is wrapped because calling an empty std::function throws. With no function
// the tween still runs for its full time and just reports to nobody.
Engine::Tween TweenUtil::ToFloat(float start, float end, float time, std::function<void(float)> call) {
    return Engine::DOFloat(start, end, time, [call = std::move(call)](float v) {
        if (call) call(v);
    });
}
// Same guard as ToFloat, but the engine's integer tween supplies the steps, so the callback
// receives whole numbers and needs no rounding of its own.
Engine::Tween TweenUtil::ToInt(int start, int end, float time, std::function<void(int)> call) {
    return Engine::DOInt(start, end, time, [call = std::move(call)](int v) {
        if (call) call(v);
    });
}

}  // namespace Corvane

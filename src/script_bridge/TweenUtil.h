#pragma once
// The scripts' direct access to tweens: sequences, settings, control and the tween makers, with
// eases, loop types and rotate modes by number. It holds nothing: tweens live in the tween
// manager, their callbacks as long as they do. A member given a dead tween (killed, or completed
// with auto-kill) does nothing and answers a dead one; a member given no target makes no tween.
// Bound for Lua by TweenUtilBinding. Main thread only.
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "engine/ui/Color.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Corvane {

class TweenUtil {
public:
    using Call = std::function<void()>;

    // Sequences; each answers the sequence.
    static Engine::Sequence GetSequence();
    static Engine::Sequence Append(Engine::Sequence sequence, const Engine::Tween& tween);
    static Engine::Sequence AppendInterval(Engine::Sequence sequence, float time);
    static Engine::Sequence AppendCallback(Engine::Sequence sequence, Call call);
    // At the start of the element added last, so the two play together.
    static Engine::Sequence Join(Engine::Sequence sequence, const Engine::Tween& tween);

    // Settings; each answers the tween.
    static Engine::Tween SetDelay(Engine::Tween tween, float time);
    // 0-37 (0: the default ease); another number is logged and ignored.
    static Engine::Tween SetEase(Engine::Tween tween, int ease);
    static Engine::Tween SetRelative(Engine::Tween tween);
    static Engine::Tween SetSpeedBased(Engine::Tween tween);
    // Count (-1 forever) and type 0 restart, 1 yoyo, 2 incremental; another type is logged and ignored.
    static Engine::Tween SetLoops(Engine::Tween tween, int loopCount, int loopType);
    static Engine::Tween OnComplete(Engine::Tween tween, Call call);
    static Engine::Tween OnUpdate(Engine::Tween tween, Call call);
    static Engine::Tween OnKill(Engine::Tween tween, Call call);
    static Engine::Tween SetID(Engine::Tween tween, Engine::TweenId id);

    // Control.
    static void SetAutoKill(Engine::Tween tween, bool state);
    static void GoTo(Engine::Tween tween, float to, bool andPlay);
    static void PlayBackwards(Engine::Tween tween);
    static void PlayForward(Engine::Tween tween);
    static void Pause(Engine::Tween tween);
    static void Play(Engine::Tween tween);
    // With complete, the tween first jumps to its end and its completion runs.
    static void KillTween(Engine::Tween tween, bool complete);
    // The number of tweens killed (an id no tween has: 0).
    static int KillTweenByID(const Engine::TweenId& id, bool complete);
    // Every tween of the world, the system's own included, without completing them.
    static void StopAll();

    // Tween makers; each answers the tween, started.
    static Engine::Tween DOMove(Engine::Transform* target, Engine::Vector3 endPos, float time);
    static Engine::Tween DOLocalMove(Engine::Transform* target, Engine::Vector3 endPos, float time);
    static Engine::Tween DOScale(Engine::Transform* target, Engine::Vector3 endScale, float time);
    // Rotate modes 0 shortest, 1 full turn, 2 world-axis add, 3 local-axis add; another is logged
    // and the shortest turn is taken.
    static Engine::Tween DORotate(Engine::Transform* target, Engine::Vector3 endEul, float time, int rotateMode);
    static Engine::Tween DOLocalRotate(Engine::Transform* target, Engine::Vector3 endEul, float time, int rotateMode);
    static Engine::Tween DOAnchorPos(Engine::RectTransform* target, Engine::Vector2 endPos, float time);
    static Engine::Tween DOSizeDelta(Engine::RectTransform* target, Engine::Vector2 endSizeDelta, float time);
    static Engine::Tween DoGraphicFade(Engine::Graphic* target, float end, float time);
    static Engine::Tween DOCanvasGroupFade(Engine::CanvasGroup* target, float end, float time);
    static Engine::Tween DOColor(Engine::Graphic* target, Engine::Color end, float time);
    static Engine::Tween DOShakeAnchorPos(Engine::RectTransform* target, float time, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut);
    // A plain number from start to end, handed to call on every update; no target.
    static Engine::Tween ToFloat(float start, float end, float time, std::function<void(float)> call);
    // Whole numbers, rounded to the nearest.
    static Engine::Tween ToInt(int start, int end, float time, std::function<void(int)> call);
};

}  // namespace Corvane

#pragma once
// A tween or a sequence, through its handle: a small value to copy and keep. Every call through a
// dead handle (killed, or completed with auto-kill) does nothing and the getters answer their
// defaults. Setters answer the handle so calls chain:
//
//   Engine::DOAnchorPos(rect, {0, 100}, 0.3f).SetEase(27).SetDelay(0.1f).OnComplete(done);
#include <string>

#include "engine/tween/TweenManager.h"

namespace Engine {

class GameObject;
class Component;

enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

class Tween {
public:
    Tween() = default;
    explicit Tween(TweenHandle handle) : handle_(handle) {}
    TweenHandle handle() const { return handle_; }

    // A tween of any value through a getter and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    static Tween Make(std::unique_ptr<TweenPlugin> plugin, float duration);

    bool IsActive() const;  // alive: neither killed nor auto-killed
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration(bool includeLoops = true) const;  // -1 for endless loops with includeLoops
    float Elapsed(bool includeLoops = true) const;
    float Delay() const;
    int CompletedLoops() const;

    // Ease by number 0-37; anything else is logged and leaves the ease unchanged.
    Tween& SetEase(int ease);
    Tween& SetEase(Ease ease);
    // Back overshoot, elastic amplitude and period, flash blinks.
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // Ease 37 along the curve.
    Tween& SetEase(const AnimationCurve& curve);
    // Count (-1 forever) and type 0-2; a type outside is logged and leaves the type unchanged.
    Tween& SetLoops(int loops, int loopType);
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetRelative(bool relative = true);
    // The duration given is a speed in units per second (ignored inside a sequence).
    Tween& SetSpeedBased(bool speedBased = true);
    Tween& SetSnapping(bool snapping = true);
    Tween& SetAutoKill(bool autoKill = true);
    Tween& SetId(TweenId id);
    Tween& SetTarget(const GameObject* target);
    Tween& SetTarget(const Component* target);
    Tween& OnStart(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    Tween& OnStepComplete(TweenCallback callback);
    Tween& OnComplete(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);

    void Pause();
    void Play();
    void PlayForward();
    void PlayBackwards();
    void TogglePause();
    // Jumps to a time over all loops (clamped), then plays or stays paused.
    void Goto(float position, bool andPlay = false);
    void Restart();
    // Jumps to the end of the last loop (of the current one for endless loops).
    void Complete();
    void Kill(bool complete = false);

protected:
    TweenManager::Core* core() const;
    TweenHandle handle_{};
};

class Sequence : public Tween {
public:
    Sequence();  // a new, empty sequence
    explicit Sequence(TweenHandle handle) : Tween(handle) {}
    // At the end of the sequence so far.
    Sequence& Append(const Tween& tween);
    // At the start of the element added last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float interval);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float time, TweenCallback callback);
};

}  // namespace Engine

#pragma once
// Base of every scripted component. The world calls the hooks in this order:
//   Awake      when the component is added to an object active in the hierarchy, or when its
//              object first becomes active (deferred while inactive); once.
//   OnEnable   each time it becomes enabled on an active object (right after Awake the first time).
//   Start      once, in the frame's start phase, before its first Update.
//   FixedUpdate, Update, LateUpdate   every frame while enabled and started (see World::Tick).
//   OnGUI      once per frame while enabled and started, in the immediate-mode GUI pass (GuiPass).
//   OnDisable  each time it stops being enabled on an active object, and before OnDestroy.
//   OnDestroy  when it or its object is destroyed, if it was woken.
//   OnApplicationPause(paused), OnApplicationQuit   from Application.
//   OnTransformParentChanged, OnTransformChildrenChanged   after Transform::SetParent.
//   OnRectTransformDimensionsChange   when the object's rect transform changes size.
// An exception escaping a hook is logged at error level; the frame goes on.
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace Engine {

class MonoBehaviour : public Behaviour {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // After SetParent: to the enabled behaviours of the moved subtree, and of the old and new
    // parent objects (children changed).
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    // To the enabled behaviours of an object whose rect transform changed size (at once).
    virtual void OnRectTransformDimensionsChange() {}

    // Starts a routine owned by this component; its first step runs before this returns.
    // Refused (logged, answers none) when the object is inactive or the component destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Calls `call` after `time` seconds of scaled frame time, then every `repeatRate` seconds
    // (once when repeatRate <= 0), while this behaviour is active and enabled (see InvokeRunner).
    uint64_t InvokeRepeating(std::function<void()> call, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(uint64_t id);
    bool IsInvoking() const;

    // True once Awake has run.
    bool awoken() const { return awoken_; }
    // True once Start has run.
    bool started() const { return started_; }

protected:
    MonoBehaviour() = default;
    MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}

private:
    friend class World;
    bool awoken_ = false;
    bool started_ = false;
    bool activeEnabled_ = false;  // OnEnable ran and OnDisable has not yet
    bool updatable_ = false;      // activeEnabled_ && started_: takes part in the update phases
    int64_t listIndex_ = -1;      // place in the world's behaviour list
};

}  // namespace Engine

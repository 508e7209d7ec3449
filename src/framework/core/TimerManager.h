#pragma once
// The global frame timer: a component singleton that the frame steps. Its Update advances the
// timer by the engine's frame time (the battle play speed does not apply); its LateUpdate fires
// what is due, after all of the frame's updates. The start-up adds it to "GameManager" (as
// "TimeManager"), where Instance() adopts it.
#include <cstdint>

#include "framework/core/Singleton.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class TimerManager : public Singleton<TimerManager> {
public:
    int32_t DelayCall(float dtime, CallBack hander) { return timer.DelayCall(dtime, std::move(hander)); }
    void Remove(int32_t id) { timer.Remove(id); }
    void RemoveAll() { timer.RemoveAll(); }

    void Update() override;
    void LateUpdate() override;

    XTimer timer;
};

}  // namespace Corvane

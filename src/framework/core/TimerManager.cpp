/*
 * Hands the engine's two frame callbacks on to the timer.
 */
#include "framework/core/TimerManager.h"

#include "engine/core/Time.h"

namespace Corvane {

void TimerManager::Update() { timer.Update(Engine::Time::deltaTime()); }

void TimerManager::LateUpdate() { timer.LateUpdate(); }

}  // namespace Corvane

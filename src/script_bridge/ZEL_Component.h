#pragma once
// ZEL_Component: the scripts' calls on one component of an object. Each member takes the component
// of its kind from go itself (not its children) and makes one call on it. A nil or destroyed go,
// and a go without that component, throw std::invalid_argument naming the member and the
// component (the binding turns it into a Lua error); only ZEL_UITimer_Init and
// ZEL_CharacterCheck_CharacterLimit do nothing when the component is missing. No state. Main
// thread.
#include <cstdint>
#include <string>

#include "engine/core/Vector3.h"
#include "engine/lua/LuaFunction.h"
#include "framework/core/CallBack.h"
#include "ui/framework/UiScript.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane::ZEL_Component {

// Scripts may construct the class, which holds nothing; every member is static.
struct Instance {};

// UIHandler: func(pointerData) on each event of that kind; listeners accumulate.
void ZEL_UIHandler_AddBeginDragEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddDragEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddEndDragEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddPointerClick(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddPointerDownEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddPointerEnterEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddPointerExitEvent(Engine::GameObject* go, const ScriptRef& func);
void ZEL_UIHandler_AddPointerUpEvent(Engine::GameObject* go, const ScriptRef& func);

// EventTriggerCsListener, whose trigger is added to go when missing; an id outside 0-16 throws.
void ZEL_EventTriggerCsListener_AddTriggerEntry(int32_t eventTriggerId, Engine::GameObject* go,
                                                const ScriptRef& func);
void ZEL_EventTriggerCsListener_ReMove(int32_t eventTriggerId, Engine::GameObject* go);

void ZEL_TrunNumber_Value(Engine::GameObject* go, int32_t value);
void ZEL_TrunNumber_ValueTo(Engine::GameObject* go, int32_t start, int32_t end);
// Sets SpriteNumber's value (and rebuilds it).
void ZEL_SpriteNumber_Value(Engine::GameObject* go, std::string value);

void ZEL_UIProgress_LerpValue(Engine::GameObject* go, float value);
void ZEL_UIProgress_TimeValue(Engine::GameObject* go, float leftTime, float timeCount, float callTime,
                              Engine::LuaFunction call);
// Sets UIProgress's fill amount (switching it to its plain mode).
void ZEL_UIProgress_fillAmount(Engine::GameObject* go, float value);

// Nothing when go has no UITimer.
void ZEL_UITimer_Init(Engine::GameObject* go, int64_t serverTime, int64_t endTime, int32_t index,
                      Engine::LuaFunction func);
// Sets CharacterCheck's limit; nothing when go has no CharacterCheck.
void ZEL_CharacterCheck_CharacterLimit(Engine::GameObject* go, int32_t limit);

// SText's link-click callback: func(linkName); the remove clears it.
void ZEL_SText_AddClickEvent(Engine::GameObject* go, Engine::LuaFunction func);
void ZEL_SText_RemoveClickEvent(Engine::GameObject* go);

void ZEL_CaptureText_SetText(Engine::GameObject* go, std::string content);
void ZEL_FollowTarget_SetTarget(Engine::GameObject* go, Engine::Transform* target, Engine::Vector3 offest);
void ZEL_Fly_Play(Engine::GameObject* go, Engine::Transform* end, int32_t type);
void ZEL_RotateList_Rerotate(Engine::GameObject* go, bool state);
void ZEL_PoolGet_LoadPrefab(Engine::GameObject* go, const std::string& prefabName);

// Stores callback (called when the video ends) and prepareCallBack (kept, never called) on go's
// VideoPlay, then plays url.
void ZEL_PlayVideo(Engine::GameObject* go, const std::string& url, CallBack callback, CallBack prepareCallBack);

}  // namespace Corvane::ZEL_Component

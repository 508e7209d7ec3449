/*
 * Forwards calls from scripts to a component on the object they name. A call narrows down in
 * steps: `Live` rejects a nil or destroyed object, `Find` looks the component up, and `Need` also
 * rejects a missing one. Every check comes before the component is touched, so a refused call
 * changes nothing. The member and component names are passed as plain text for the error messages,
 * and nothing ties them to the function or the template argument, so a rename has to change both.
 * Values taken by copy are moved on into the component.
 */
#include "script_bridge/ZEL_Component.h"

#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"
#include "framework/assets/PoolGet.h"
#include "framework/startup/VideoPlay.h"
#include "ui/framework/EventTriggerCsListener.h"
#include "ui/framework/UIHandler.h"
#include "ui/widgets/CaptureText.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/Fly.h"
#include "ui/widgets/LayoutComponents.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/SText.h"
#include "ui/widgets/TrunNumber.h"

namespace Corvane::ZEL_Component {

namespace {

// Gives the name shown in errors: "ZEL_Fly_Play" becomes "ZEL_Component.ZEL_Fly_Play".
std::string Member(const char* member) { return std::string("ZEL_Component.") + member; }

// go itself, live; a nil or destroyed one throws.
Engine::GameObject& Live(Engine::GameObject* go, const char* member) {
    // The null test must stay first, because `isDestroyed` is called through the pointer.
    if (go == nullptr || go->isDestroyed()) throw std::invalid_argument(Member(member) + ": go is nil or destroyed");
    return *go;
}

// The component of go itself, or null.
template <class C>
C* Find(Engine::GameObject* go, const char* member) {
    // A null result means only that the component is missing. A nil or destroyed object has
    // already thrown, so even the members that tolerate a missing component still refuse a bad
    // object.
    return Live(go, member).GetComponent<C>();
}

// The component of go itself; a missing one throws, naming the member and the component.
template <class C>
C& Need(Engine::GameObject* go, const char* member, const char* component) {
    C* c = Find<C>(go, member);
    // The object's name can be read for the message because `Find` has already established that go
    // is live.
    if (c == nullptr)
        throw std::invalid_argument(Member(member) + ": the object '" + go->name() + "' has no " + component);
    return *c;
}

}  // namespace

// Builds one member per pointer event. NAME gives both the function's suffix and, joined to the
// prefix as text, its name in errors, so those two cannot drift apart; CALL is the `UIHandler`
// method and may differ from NAME.
#define CORVANE_UIHANDLER_MEMBER(NAME, CALL)                                     \
    void ZEL_UIHandler_##NAME(Engine::GameObject* go, const ScriptRef& func) {   \
        Need<UIHandler>(go, "ZEL_UIHandler_" #NAME, "UIHandler").CALL(func);     \
    }
CORVANE_UIHANDLER_MEMBER(AddBeginDragEvent, AddBeginDragEvent)
CORVANE_UIHANDLER_MEMBER(AddDragEvent, AddDragEvent)
CORVANE_UIHANDLER_MEMBER(AddEndDragEvent, AddEndDragEvent)
CORVANE_UIHANDLER_MEMBER(AddPointerClick, AddPointerClick)
CORVANE_UIHANDLER_MEMBER(AddPointerDownEvent, AddPointerDownEvent)
CORVANE_UIHANDLER_MEMBER(AddPointerEnterEvent, AddPointerEnterEvent)
CORVANE_UIHANDLER_MEMBER(AddPointerExitEvent, AddPointerExitEvent)
CORVANE_UIHANDLER_MEMBER(AddPointerUpEvent, AddPointerUpEvent)
#undef CORVANE_UIHANDLER_MEMBER

void ZEL_EventTriggerCsListener_AddTriggerEntry(int32_t eventTriggerId, Engine::GameObject* go,
                                                const ScriptRef& func) {
    constexpr const char* member = "ZEL_EventTriggerCsListener_AddTriggerEntry";
    // Called only for its throw. The listener returns quietly for a missing object, so without
    // this line the script would get no error.
    Live(go, member);
    // Refused here, before anything is added: the listener itself only logs an unknown id.
    if (!Engine::EventTrigger::IsTriggerId(eventTriggerId))
        throw std::invalid_argument(Member(member) + ": no event kind " + std::to_string(eventTriggerId));
    // A func that is no longer alive passes the checks above; the listener then drops it without
    // an error or an entry.
    EventTriggerCsListener::AddTriggerEntry(eventTriggerId, go, func);
}

void ZEL_EventTriggerCsListener_ReMove(int32_t eventTriggerId, Engine::GameObject* go) {
    // The id is not checked: one that no entry carries simply removes nothing.
    EventTriggerCsListener::ReMove(eventTriggerId, &Live(go, "ZEL_EventTriggerCsListener_ReMove"));
}

void ZEL_TrunNumber_Value(Engine::GameObject* go, int32_t value) {
    Need<TrunNumber>(go, "ZEL_TrunNumber_Value", "TrunNumber").Value(value);
}

void ZEL_TrunNumber_ValueTo(Engine::GameObject* go, int32_t start, int32_t end) {
    Need<TrunNumber>(go, "ZEL_TrunNumber_ValueTo", "TrunNumber").ValueTo(start, end);
}

void ZEL_SpriteNumber_Value(Engine::GameObject* go, std::string value) {
    Need<SpriteNumber>(go, "ZEL_SpriteNumber_Value", "SpriteNumber").SetValue(std::move(value));
}

void ZEL_UIProgress_LerpValue(Engine::GameObject* go, float value) {
    Need<UIProgress>(go, "ZEL_UIProgress_LerpValue", "UIProgress").LerpValue(value);
}

void ZEL_UIProgress_TimeValue(Engine::GameObject* go, float leftTime, float timeCount, float callTime,
                              Engine::LuaFunction call) {
    Need<UIProgress>(go, "ZEL_UIProgress_TimeValue", "UIProgress")
        .TimeValue(leftTime, timeCount, callTime, std::move(call));
}

void ZEL_UIProgress_fillAmount(Engine::GameObject* go, float value) {
    Need<UIProgress>(go, "ZEL_UIProgress_fillAmount", "UIProgress").SetFillAmount(value);
}

void ZEL_UITimer_Init(Engine::GameObject* go, int64_t serverTime, int64_t endTime, int32_t index,
                      Engine::LuaFunction func) {
    // Without a `UITimer`, func is released uncalled and the script gets no error.
    if (UITimer* timer = Find<UITimer>(go, "ZEL_UITimer_Init"))
        timer->Init(serverTime, endTime, index, std::move(func));
}

void ZEL_CharacterCheck_CharacterLimit(Engine::GameObject* go, int32_t limit) {
    // Written straight into the field, with no range check here.
    if (CharacterCheck* check = Find<CharacterCheck>(go, "ZEL_CharacterCheck_CharacterLimit"))
        check->CharacterLimit = limit;
}

void ZEL_SText_AddClickEvent(Engine::GameObject* go, Engine::LuaFunction func) {
    Need<SText>(go, "ZEL_SText_AddClickEvent", "SText").AddListener(std::move(func));
}

void ZEL_SText_RemoveClickEvent(Engine::GameObject* go) {
    Need<SText>(go, "ZEL_SText_RemoveClickEvent", "SText").ClearListener();
}

void ZEL_CaptureText_SetText(Engine::GameObject* go, std::string content) {
    Need<CaptureText>(go, "ZEL_CaptureText_SetText", "CaptureText").SetText(std::move(content));
}

void ZEL_FollowTarget_SetTarget(Engine::GameObject* go, Engine::Transform* target, Engine::Vector3 offest) {
    // Only go is checked; target reaches the component as the script gave it.
    Need<FollowTarget>(go, "ZEL_FollowTarget_SetTarget", "FollowTarget").SetTarget(target, offest);
}

void ZEL_Fly_Play(Engine::GameObject* go, Engine::Transform* end, int32_t type) {
    Need<Fly>(go, "ZEL_Fly_Play", "Fly").Play(end, type);
}

void ZEL_RotateList_Rerotate(Engine::GameObject* go, bool state) {
    Need<RotateList>(go, "ZEL_RotateList_Rerotate", "RotateList").Rerotate(state);
}

void ZEL_PoolGet_LoadPrefab(Engine::GameObject* go, const std::string& prefabName) {
    Need<PoolGet>(go, "ZEL_PoolGet_LoadPrefab", "PoolGet").LoadPrefab(prefabName);
}

void ZEL_PlayVideo(Engine::GameObject* go, const std::string& url, CallBack callback, CallBack prepareCallBack) {
    VideoPlay& video = Need<VideoPlay>(go, "ZEL_PlayVideo", "VideoPlay");
    // Both callbacks are in place before `Play`, so nothing it starts can meet those of the
    // previous video. Each call overwrites both, so passing an empty one also clears what was
    // stored earlier.
    video.CallBack = std::move(callback);
    video.prepareCallBack = std::move(prepareCallBack);
    video.Play(url);
}

}  // namespace Corvane::ZEL_Component

/*
 * Carries script calls to the engine and its managers: a member checks its target and the object
 * arguments it cannot do without, makes the forwarding call and hands back the result. Three
 * guards do the checking, and short lookup functions built on one of them fetch a manager by
 * reference, so a member can chain straight onto it. No state is kept here between calls. Manager
 * members fail when their manager is missing, while those that go to LuaUtil and GameUtil only
 * check arguments. ZEL_Instantiate and ZEL_RedirectClickEvent first clear bundle names, before the
 * object reaches LuaUtil.
 */
#include "script_bridge/FacadeUi.h"

#include <stdexcept>
#include <utility>

#include "battle_view/SimulateManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/language/LanguageManager.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/lua/LuaHelper.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/Launch.h"
#include "framework/update/DownloadManager.h"
#include "script_bridge/LuaUtil.h"
#include "ui/framework/GameUtil.h"
#include "ui/framework/XUIManager.h"

namespace Corvane::ZEL_IOSUtils {

namespace {

// The target, or an error naming the member and what it lacks.
template <class T>
T& Need(T* target, const char* member, const char* what) {
    // A missing target is a matter of program state and not of a bad argument, hence
    // runtime_error. ZEL_ShowSimulate without its manager gives "ZEL_ShowSimulate: no
    // SimulateManager". Wrapping member in std::string first is what lets + join the plain C
    // strings.
    if (target == nullptr) throw std::runtime_error(std::string(member) + ": no " + what);
    return *target;
}

// Hands the same pointer back, so the check can sit inside the argument list of a forwarding call:
// evaluating the arguments throws before the callee is entered. ZEL_Move with a null go gives
// "ZEL_Move: go is nil".
template <class T>
T* Arg(T* value, const char* member, const char* name) {
    if (value == nullptr) throw std::invalid_argument(std::string(member) + ": " + name + " is nil");
    return value;
}

// A component argument that must be of one kind.
template <class T>
T* ArgAs(Engine::Component* value, const char* member, const char* name, const char* kind) {
    // Arg goes first because dynamic_cast turns null into null, and a nil argument would then be
    // reported as the wrong kind. Types derived from T pass as well. A plain transform given to
    // ZEL_DOMoveTo ends in "ZEL_DOMoveTo: target is not a rect transform".
    auto* typed = dynamic_cast<T*>(Arg(value, member, name));
    if (typed == nullptr) throw std::invalid_argument(std::string(member) + ": " + name + " is not " + kind);
    return typed;
}

// These lookups ask for the manager anew on each call, so a member works on whatever instance
// exists at that moment. Keeping the reference in a static would break that. The member argument
// is only text for the error.
XUIManager& Ui(const char* member) { return Need(XUIManager::Instance(), member, "XUIManager"); }
SimulateManager& Simulate(const char* member) { return Need(SimulateManager::Instance(), member, "SimulateManager"); }
Launch& TheLaunch(const char* member) { return Need(Launch::Instance(), member, "Launch"); }
// The download and sound managers come from LuaHelper, the others in this group from their own
// Instance().
DownloadManager& Downloads(const char* member) {
    return Need(LuaHelper::GetDownloadManager(), member, "DownloadManager");
}
SoundManager& Sound(const char* member) { return Need(LuaHelper::GetSoundManager(), member, "SoundManager"); }
LanguageManager& Language(const char* member) { return Need(LanguageManager::Instance(), member, "LanguageManager"); }
LoadingSystemManager& Loading(const char* member) {
    return Need(LoadingSystemManager::Instance(), member, "LoadingSystemManager");
}

}  // namespace

// ---- scene, pages and UI effects ----

void ZEL_SetScene(const std::string& name) {
    // Scripts cannot pass a completion callback through this member, so SetScene gets a
    // default-constructed one.
    Need(GameSceneManager::Instance(), "ZEL_SetScene", "GameSceneManager").SetScene(name, CallBack{});
}
Engine::GameObject* ZEL_SyncLoadUIEffect(const std::string& name, Engine::GameObject* root, bool isSelf) {
    // root is not checked here, nor in ZEL_AsyncLoadUIEffect: a null root goes on to XUIManager as
    // it is.
    return Ui("ZEL_SyncLoadUIEffect").SyncLoadUIEffect(name, root, isSelf);
}
void ZEL_AsyncLoadUIEffect(const std::string& name, Engine::GameObject* root, const ScriptRef& func, bool isSelf) {
    Ui("ZEL_AsyncLoadUIEffect").AsyncLoadUIEffect(name, root, func, isSelf);
}
void ZEL_ReturnUIEffect(Engine::GameObject* go, const std::string& key) {
    // The manager is fetched in a statement of its own, so when both it and go are missing, the
    // error names the manager.
    XUIManager& ui = Ui("ZEL_ReturnUIEffect");
    ui.ReturnUIEffect(Arg(go, "ZEL_ReturnUIEffect", "go"), key);
}
ScriptRef ZEL_LoadUI(const std::string& name, bool isSelf) { return Ui("ZEL_LoadUI").LoadUI(name, isSelf); }
// This overload returns nothing and gives call to the manager; the one above takes no callback and
// returns a ScriptRef instead. The battle pair below is split the same way.
void ZEL_LoadUI(const std::string& name, const ScriptRef& call, bool isSelf) { Ui("ZEL_LoadUI").LoadUI(name, call, isSelf); }
ScriptRef ZEL_LoadBattleUI(const std::string& name, bool isSelf) {
    return Ui("ZEL_LoadBattleUI").LoadBattleUI(name, isSelf);
}
void ZEL_LoadBattleUI(const std::string& name, const ScriptRef& call, bool isSelf) {
    Ui("ZEL_LoadBattleUI").LoadBattleUI(name, call, isSelf);
}
void ZEL_ClearUI(const std::string& name, bool gc) { Ui("ZEL_ClearUI").ClearUI(name, gc); }
void ZEL_ReturnUI(Engine::GameObject* go) {
    XUIManager& ui = Ui("ZEL_ReturnUI");
    ui.ReturnUI(Arg(go, "ZEL_ReturnUI", "go"));
}
void ZEL_ReturnAllUI() { Ui("ZEL_ReturnAllUI").ReturnAllUI(); }
Engine::Vector2 ZEL_GetClickPosition() { return Ui("ZEL_GetClickPosition").GetClickPosition(); }
// A null root is not an error here: it is returned as it is, and the binding answers nil for it.
Engine::Transform* ZEL_TopRoot() { return Ui("ZEL_TopRoot").TopRoot.Get(); }
// Writes the manager's field directly. There is no getter of this name, which is why the binding
// registers it as write-only.
void ZEL_ClickEffect(bool value) { Ui("ZEL_ClickEffect").clickEffect = value; }

// ---- idle battle and application listeners ----

void ZEL_RegisterNext(Engine::LuaFunction callback) { Simulate("ZEL_RegisterNext").RegistNext(std::move(callback)); }
void ZEL_ShowSimulate() { Simulate("ZEL_ShowSimulate").Show(); }
void ZEL_HideSimulate() { Simulate("ZEL_HideSimulate").Hide(); }
void ZEL_AddListenerApplicationPause(const std::string& listener) {
    // Launch receives only the text of the path. This layer passes no Lua function for a listener,
    // unlike ZEL_RegisterNext, which hands over a LuaFunction.
    TheLaunch("ZEL_AddListenerApplicationPause").AddListenerApplicationPause(listener);
}
void ZEL_AddListenerApplicationQuit(const std::string& listener) {
    TheLaunch("ZEL_AddListenerApplicationQuit").AddListenerApplicationQuit(listener);
}

// ---- downloads, sound, language, loading ----

bool ZEL_PauseDownload() { return Downloads("ZEL_PauseDownload").Pause(); }
// Getter and setter share the name and differ by argument: without one, the overload above answers
// with Pause(); with a bool, this one calls SetPause.
void ZEL_PauseDownload(bool value) { Downloads("ZEL_PauseDownload").SetPause(value); }
void ZEL_CheckDownload(std::function<void(bool, int32_t)> callback) {
    // Callbacks here are taken by value and moved on, so forwarding them adds no further copy of
    // the function object.
    Downloads("ZEL_CheckDownload").CheckDownload(std::move(callback));
}
void ZEL_UpdateResource(Call finish, std::function<void(float)> progress) {
    Downloads("ZEL_UpdateResource").UpdateResource(std::move(finish), std::move(progress));
}
float ZEL_BackSoundVolume() { return Sound("ZEL_BackSoundVolume").BackSoundVolume(); }
void ZEL_BackSoundVolume(float value) { Sound("ZEL_BackSoundVolume").SetBackSoundVolume(value); }
float ZEL_SoundEffectVolume() { return Sound("ZEL_SoundEffectVolume").effVolume; }
// The effect volume is read and written as a plain field of the manager, with no range check at
// this level; the background volume goes through the manager's own methods.
void ZEL_SoundEffectVolume(float value) { Sound("ZEL_SoundEffectVolume").effVolume = value; }
void ZEL_PlaySoundEffect(const std::string& name) { Sound("ZEL_PlaySoundEffect").PlaySoundEffect(name); }
void ZEL_PlayBackSound(const std::string& name) { Sound("ZEL_PlayBackSound").PlayBacksound(name); }
// The clip comes back as a shared_ptr, so the caller has a share in its lifetime, unlike the raw
// GameObject pointers other members return.
std::shared_ptr<Engine::AudioClip> ZEL_LoadAudioClip(const std::string& path) {
    return Sound("ZEL_LoadAudioClip").LoadAudioClip(path);
}
int32_t ZEL_GetLanguage() { return Language("ZEL_GetLanguage").GetLanguage(); }
void ZEL_SetLanguage(int32_t type) { Language("ZEL_SetLanguage").SetLanguage(type); }
float ZEL_FillAmount() { return Loading("ZEL_FillAmount").fillAmount(); }
void ZEL_Preload(bool autoStart, const std::vector<std::string>& args) { Loading("ZEL_Preload").Preload(autoStart, args); }
void ZEL_StartLoading(Engine::LuaFunction callback, const std::vector<std::string>& args) {
    Loading("ZEL_StartLoading").StartLoading(std::move(callback), args);
}
// Shares only its name with the overload above: this one takes a bare state, that one a callback
// and a list of names. Both end in the overload of LoadingSystemManager::StartLoading that fits
// their arguments.
void ZEL_StartLoading(bool state) { Loading("ZEL_StartLoading").StartLoading(state); }

// ---- helper library ----

bool ZEL_HaveMainCamera() { return LuaUtil::HaveMainCamera(); }
bool ZEL_FPS60() { return LuaUtil::FPS60(); }
void ZEL_FPS60(bool value) { LuaUtil::SetFPS60(value); }
// LuaUtil is reached without a manager lookup, so members of this group that take no object, such
// as this one, raise no error of their own.
Engine::Vector2 ZEL_WorldToScreenPoint(Engine::Vector3 position) { return LuaUtil::WorldToScreenPoint(position); }
Engine::Vector2 ZEL_WorldToUiPoint(Engine::Vector3 position) { return LuaUtil::WorldToUiPoint(position); }
Engine::Tween ZEL_DOLocalMove(Engine::Transform* target, Engine::Vector3 to, float duration, Call OnComplete) {
    return LuaUtil::DOLocalMove(Arg(target, "ZEL_DOLocalMove", "target"), to, duration, std::move(OnComplete));
}
Engine::Tween ZEL_DOLocalMoveSetEase(Engine::Transform* target, Engine::Vector3 to, float duration,
                                     Call OnComplete) {
    return LuaUtil::DOLocalMoveSetEase(Arg(target, "ZEL_DOLocalMoveSetEase", "target"), to, duration,
                                       std::move(OnComplete));
}
Engine::Tween ZEL_DOMoveTo(Engine::Transform* target, float x, float y, float duration, Call onComplete,
                           bool snapping) {
    // The parameter is a plain Transform, but LuaUtil::DOMoveTo wants a RectTransform, so the kind
    // is checked at run time before onComplete is moved away.
    auto* rect = ArgAs<Engine::RectTransform>(target, "ZEL_DOMoveTo", "target", "a rect transform");
    return LuaUtil::DOMoveTo(rect, x, y, duration, std::move(onComplete), snapping);
}
Engine::Tween ZEL_DoMoveByPositon(Engine::Transform* target, float x, float y, float z, float duration,
                                  Call OnComplete) {
    return LuaUtil::DoMoveByPositon(Arg(target, "ZEL_DoMoveByPositon", "target"), x, y, z, duration,
                                    std::move(OnComplete));
}
Engine::Tween ZEL_Move(Engine::GameObject* go, float x, float y, float z, float time, bool Des, int32_t ease) {
    return LuaUtil::Move(Arg(go, "ZEL_Move", "go"), x, y, z, time, Des, ease);
}
Engine::Tween ZEL_MoveItem(Engine::GameObject* go, float x, float y, float z, float time, bool Des) {
    return LuaUtil::MoveItem(Arg(go, "ZEL_MoveItem", "go"), x, y, z, time, Des);
}
Engine::Tween ZEL_DOLocalScale(Engine::GameObject* go, Engine::Vector3 dest, float time, Call onComplete,
                               int32_t ease) {
    return LuaUtil::DOLocalScale(Arg(go, "ZEL_DOLocalScale", "go"), dest, time, std::move(onComplete), ease);
}
Engine::Tween ZEL_DoRotate(Engine::Transform* target, float x, float y, float z, float duration) {
    return LuaUtil::DoRotate(Arg(target, "ZEL_DoRotate", "target"), x, y, z, duration);
}
Engine::Tween ZEL_DOShakeAnchorPos(Engine::Transform* target, float duration, float strength, int32_t vibrato,
                                   float randomness, bool snapping, bool fadeOut) {
    auto* rect = ArgAs<Engine::RectTransform>(target, "ZEL_DOShakeAnchorPos", "target", "a rect transform");
    return LuaUtil::DOShakeAnchorPos(rect, duration, strength, vibrato, randomness, snapping, fadeOut);
}
Engine::Tween ZEL_DoText(Engine::Component* text, std::string content, float duration, Call OnComplete) {
    // Narrowed from Component in its own statement: a nil or a wrong widget throws while content
    // and OnComplete are still untouched.
    auto* widget = ArgAs<Engine::Text>(text, "ZEL_DoText", "text", "a text widget");
    return LuaUtil::DoText(widget, std::move(content), duration, std::move(OnComplete));
}
void ZEL_TweenKill(Engine::Component* component, bool complete) {
    // Tweens are addressed through the component here, not through the Tween value that the moving
    // members return.
    LuaUtil::TweenKill(Arg(component, "ZEL_TweenKill", "component"), complete);
}
void ZEL_DelayDo(float delay, Call func) { LuaUtil::DelayDo(delay, std::move(func)); }
// Unlike ZEL_DelayDo this returns a handle, and its time is a whole number where that one's delay
// is a float. Neither value is converted here, so a number meant for one must not be carried over
// to the other unchecked.
std::shared_ptr<Engine::PendingTask> ZEL_TaskDelay(int32_t time, Call fun) {
    return LuaUtil::TaskDelay(time, std::move(fun));
}
void ZEL_SetTexture(Engine::GameObject* go, const std::string& url) {
    LuaUtil::SetTexture(Arg(go, "ZEL_SetTexture", "go"), url);
}
void ZEL_PlayUIAnim(Engine::GameObject* go, const std::string& animName, bool loop, bool isMix) {
    LuaUtil::PlayUIAnim(Arg(go, "ZEL_PlayUIAnim", "go"), animName, loop, isMix);
}
void ZEL_UpdateUIAnim(Engine::GameObject* go, float time) { LuaUtil::UpdateUIAnim(Arg(go, "ZEL_UpdateUIAnim", "go"), time); }
Engine::GameObject* ZEL_Instantiate(Engine::GameObject* prefab, Engine::Transform* parent) {
    // Order matters: the names are cleared on the prefab itself, so the copy made next starts with
    // empty ones. Copying first would give the copy the old names. The change to the prefab lasts
    // after the call. Checking prefab here rather than leaving it to the inner call makes the
    // error name ZEL_Instantiate. parent is not checked and may reach LuaUtil as null.
    ZEL_CheckAutoUnLoadTexture(Arg(prefab, "ZEL_Instantiate", "prefab"));
    return LuaUtil::Instantiate(prefab, parent);
}
Engine::GameObject* ZEL_RedirectClickEvent(Engine::GameObject* go, Call func, bool hide) {
    // Clears the names on go before LuaUtil sees it, for the same reason as in ZEL_Instantiate;
    // again the nil check comes first so that the error carries this member's name.
    ZEL_CheckAutoUnLoadTexture(Arg(go, "ZEL_RedirectClickEvent", "go"));
    return LuaUtil::RedirectClickEvent(go, std::move(func), hide);
}
void ZEL_SimulationClick(Engine::GameObject* go) { LuaUtil::SimulationClick(Arg(go, "ZEL_SimulationClick", "go")); }
void ZEL_SimulationClick1(Engine::GameObject* go) {
    // Called for the check alone; the returned pointer is not needed.
    Arg(go, "ZEL_SimulationClick1", "go");
    // The reference is dropped on purpose. The line only makes sure that an event system exists
    // before a click is sent, and fails with "ZEL_SimulationClick1: no current event system"
    // otherwise.
    Need(Engine::EventSystem::current(), "ZEL_SimulationClick1", "current event system");
    Engine::PointerEventData data;  // fresh: nothing of the pointer's last press or move
    // Sends the click to go's IPointerClickHandler. The lambda captures data by reference, and
    // data lives on this stack frame, so a handler must not keep a pointer to it after the call.
    Engine::ExecuteEvents::Execute<Engine::IPointerClickHandler>(
        go, [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(data); });
}
bool ZEL_Overlaps(Engine::Transform* tf1, Engine::Transform* tf2, Engine::Component* cam) {
    Arg(tf1, "ZEL_Overlaps", "tf1");
    Arg(tf2, "ZEL_Overlaps", "tf2");
    // A null cam is a valid choice and skips ArgAs, which would reject it with "cam is nil". Only
    // a component that is there but is no camera throws.
    const Engine::Camera* camera =
        cam == nullptr ? nullptr : ArgAs<Engine::Camera>(cam, "ZEL_Overlaps", "cam", "a camera");
    return LuaUtil::Overlaps(tf1, tf2, camera);
}
void ZEL_SetToggleState(Engine::GameObject* go, bool state) {
    LuaUtil::SetToggleState(Arg(go, "ZEL_SetToggleState", "go"), state);
}
void ZEL_LocalPosition(Engine::GameObject* go, Engine::Vector3 Pos) {
    LuaUtil::LocalPosition(Arg(go, "ZEL_LocalPosition", "go"), Pos);
}
void ZEL_SetParent(Engine::Transform* tf, Engine::Transform* parent, bool reset) {
    // Only tf has to exist. A null parent is passed on, so LuaUtil::SetParent has to cope with it.
    LuaUtil::SetParent(Arg(tf, "ZEL_SetParent", "tf"), parent, reset);
}
void ZEL_AddEffectOderLayer(Engine::GameObject* go, int32_t add) {
    LuaUtil::AddEffectOderLayer(Arg(go, "ZEL_AddEffectOderLayer", "go"), add);
}
Engine::GameObject* ZEL_SyncGetToCache(const std::string& name) { return LuaUtil::SyncGetToCache(name); }
void ZEL_AsyncGetToCache(const std::string& name, std::function<void(Engine::GameObject*)> luaFunction) {
    LuaUtil::AsyncGetToCache(name, std::move(luaFunction));
}
void ZEL_ReturnToCache(Engine::GameObject* go) { LuaUtil::ReturnToCache(Arg(go, "ZEL_ReturnToCache", "go")); }
void ZEL_CheckAutoUnLoadTexture(Engine::Component* target) {
    // Goes on to the GameObject overload below, so the search starts at the object that owns the
    // component and covers its other components too.
    ZEL_CheckAutoUnLoadTexture(Arg(target, "ZEL_CheckAutoUnLoadTexture", "target")->gameObject());
}
void ZEL_CheckAutoUnLoadTexture(Engine::GameObject* target) {
    // An object without such textures runs the loop zero times, and a second call finds names
    // already empty, so repeating the call changes nothing. Only abName is touched; the texture
    // component stays in place.
    for (Asset::AutoUnLoadTexture* texture :
         Arg(target, "ZEL_CheckAutoUnLoadTexture", "target")->GetComponentsInChildren<Asset::AutoUnLoadTexture>(true))
        texture->abName.clear();
}

// ---- UI helpers ----

void ZEL_GameUtil_SetToggleState(Engine::GameObject* go, bool isOn) {
    // Goes to GameUtil, whereas ZEL_SetToggleState goes to LuaUtil. The longer name keeps the two
    // apart for scripts.
    GameUtil::SetToggleState(Arg(go, "ZEL_GameUtil_SetToggleState", "go"), isOn);
}
void ZEL_SetImage(Engine::Component* sprite, const std::string& icon) {
    // Scripts pass any component, and the check settles whether it is an image; otherwise the
    // error reads "ZEL_SetImage: sprite is not an image".
    GameUtil::SetImage(ArgAs<Engine::Image>(sprite, "ZEL_SetImage", "sprite", "an image"), icon);
}
void ZEL_SetRawImage(Engine::Component* rawImage, const std::string& icon, bool isAtlas) {
    GameUtil::SetRawImage(ArgAs<Engine::RawImage>(rawImage, "ZEL_SetRawImage", "rawImage", "a raw image"), icon,
                          isAtlas);
}
void ZEL_SetStrByLine(Engine::Component* text, const std::string& str, int32_t maxline, Engine::Vector2 normalSize) {
    // Only the widget is checked. maxline and normalSize go through as given, zero or negative
    // values included.
    GameUtil::SetStrByLine(ArgAs<Engine::Text>(text, "ZEL_SetStrByLine", "text", "a text widget"), str, maxline,
                           normalSize);
}
void ZEL_NormalObject(Engine::GameObject* go) { GameUtil::NormalObject(Arg(go, "ZEL_NormalObject", "go")); }
void ZEL_GrayscaleObject(Engine::GameObject* go, int32_t type) {
    // type is passed as a bare number with no range check, as in ZEL_GrayscaleImage.
    GameUtil::GrayscaleObject(Arg(go, "ZEL_GrayscaleObject", "go"), type);
}
void ZEL_NormalImage(Engine::Component* sprite) {
    GameUtil::NormalImage(ArgAs<Engine::Image>(sprite, "ZEL_NormalImage", "sprite", "an image"));
}
void ZEL_GrayscaleImage(Engine::Component* sprite, int32_t type) {
    GameUtil::GrayscaleImage(ArgAs<Engine::Image>(sprite, "ZEL_GrayscaleImage", "sprite", "an image"), type);
}
void ZEL_ClearChildren(Engine::Transform* tf) { GameUtil::ClearChildren(Arg(tf, "ZEL_ClearChildren", "tf")); }
void ZEL_RebuildLayoutImmediate(Engine::Transform* tf) {
    GameUtil::RebuildLayoutImmediate(Arg(tf, "ZEL_RebuildLayoutImmediate", "tf"));
}
bool ZEL_VerificationName(const std::string& str) { return GameUtil::VerificationName(str); }
std::string ZEL_DeviceUniqueId() { return GameUtil::DeviceUniqueId(); }
Engine::Vector2 ZEL_ScreenPointToLocalPointInRectangle(Engine::Transform* obj, Engine::Vector3 position) {
    // Takes a three-part position and answers a two-part one. obj is accepted as any Transform:
    // unlike ZEL_DOMoveTo, no rect transform is demanded at this level.
    return GameUtil::ScreenPointToLocalPointInRectangle(Arg(obj, "ZEL_ScreenPointToLocalPointInRectangle", "obj"),
                                                        position);
}
void ZEL_SetParticleSystemRendererMasking(Engine::GameObject* obj, int32_t type) {
    GameUtil::SetParticleSystemRendererMasking(Arg(obj, "ZEL_SetParticleSystemRendererMasking", "obj"), type);
}

}  // namespace Corvane::ZEL_IOSUtils

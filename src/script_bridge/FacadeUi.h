#pragma once
// ZEL_IOSUtils, the scripts' door to the scene and the pages, the idle battle and the application
// listeners, downloads, sound, language and loading, the helper library and the UI helpers. Each
// member finds its target and forwards its arguments unchanged. A missing manager, a nil object
// where one is needed or a component of the wrong kind throws std::invalid_argument or
// std::runtime_error naming the member, which the binding turns into a Lua error; nothing has
// been called then. Properties are a getter and a setter of the same name. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TaskDelay.h"
#include "engine/core/Vector3.h"
#include "engine/lua/LuaFunction.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Vector2.h"
#include "ui/framework/UiScript.h"

namespace Engine {
class AudioClip;
class Camera;
class Component;
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane::ZEL_IOSUtils {

using Call = std::function<void()>;

// ---- scene, pages and UI effects ----
void ZEL_SetScene(const std::string& name);
Engine::GameObject* ZEL_SyncLoadUIEffect(const std::string& name, Engine::GameObject* root, bool isSelf);
void ZEL_AsyncLoadUIEffect(const std::string& name, Engine::GameObject* root, const ScriptRef& func, bool isSelf);
void ZEL_ReturnUIEffect(Engine::GameObject* go, const std::string& key);
ScriptRef ZEL_LoadUI(const std::string& name, bool isSelf);
void ZEL_LoadUI(const std::string& name, const ScriptRef& call, bool isSelf);
ScriptRef ZEL_LoadBattleUI(const std::string& name, bool isSelf);
void ZEL_LoadBattleUI(const std::string& name, const ScriptRef& call, bool isSelf);
void ZEL_ClearUI(const std::string& name, bool gc);
void ZEL_ReturnUI(Engine::GameObject* go);
void ZEL_ReturnAllUI();
Engine::Vector2 ZEL_GetClickPosition();
Engine::Transform* ZEL_TopRoot();
void ZEL_ClickEffect(bool value);

// ---- idle battle and application listeners ----
void ZEL_RegisterNext(Engine::LuaFunction callback);
void ZEL_ShowSimulate();
void ZEL_HideSimulate();
// Dotted Lua paths, kept as text and resolved in whichever state is current; a path already
// listed is not listed again.
void ZEL_AddListenerApplicationPause(const std::string& listener);
void ZEL_AddListenerApplicationQuit(const std::string& listener);

// ---- downloads, sound, language, loading ----
bool ZEL_PauseDownload();
void ZEL_PauseDownload(bool value);
void ZEL_CheckDownload(std::function<void(bool isWifi, int32_t size)> callback);
void ZEL_UpdateResource(Call finish, std::function<void(float fraction)> progress);
float ZEL_BackSoundVolume();
void ZEL_BackSoundVolume(float value);
float ZEL_SoundEffectVolume();
void ZEL_SoundEffectVolume(float value);
void ZEL_PlaySoundEffect(const std::string& name);
void ZEL_PlayBackSound(const std::string& name);
std::shared_ptr<Engine::AudioClip> ZEL_LoadAudioClip(const std::string& path);
int32_t ZEL_GetLanguage();
void ZEL_SetLanguage(int32_t type);
float ZEL_FillAmount();
void ZEL_Preload(bool autoStart, const std::vector<std::string>& args);
void ZEL_StartLoading(Engine::LuaFunction callback, const std::vector<std::string>& args);
void ZEL_StartLoading(bool state);

// ---- helper library ----
bool ZEL_HaveMainCamera();
bool ZEL_FPS60();
void ZEL_FPS60(bool value);
Engine::Vector2 ZEL_WorldToScreenPoint(Engine::Vector3 position);
Engine::Vector2 ZEL_WorldToUiPoint(Engine::Vector3 position);
Engine::Tween ZEL_DOLocalMove(Engine::Transform* target, Engine::Vector3 to, float duration, Call OnComplete);
Engine::Tween ZEL_DOLocalMoveSetEase(Engine::Transform* target, Engine::Vector3 to, float duration,
                                     Call OnComplete);
// target: a rect transform.
Engine::Tween ZEL_DOMoveTo(Engine::Transform* target, float x, float y, float duration, Call onComplete,
                           bool snapping);
Engine::Tween ZEL_DoMoveByPositon(Engine::Transform* target, float x, float y, float z, float duration,
                                  Call OnComplete);
Engine::Tween ZEL_Move(Engine::GameObject* go, float x, float y, float z, float time, bool Des, int32_t ease);
Engine::Tween ZEL_MoveItem(Engine::GameObject* go, float x, float y, float z, float time, bool Des);
Engine::Tween ZEL_DOLocalScale(Engine::GameObject* go, Engine::Vector3 dest, float time, Call onComplete,
                               int32_t ease);
Engine::Tween ZEL_DoRotate(Engine::Transform* target, float x, float y, float z, float duration);
// target: a rect transform.
Engine::Tween ZEL_DOShakeAnchorPos(Engine::Transform* target, float duration, float strength, int32_t vibrato,
                                   float randomness, bool snapping, bool fadeOut);
// text: a text widget.
Engine::Tween ZEL_DoText(Engine::Component* text, std::string content, float duration, Call OnComplete);
void ZEL_TweenKill(Engine::Component* component, bool complete);
void ZEL_DelayDo(float delay, Call func);
// The wait of LuaUtil::TaskDelay; the handle is of no use to scripts.
std::shared_ptr<Engine::PendingTask> ZEL_TaskDelay(int32_t time, Call fun);
void ZEL_SetTexture(Engine::GameObject* go, const std::string& url);
void ZEL_PlayUIAnim(Engine::GameObject* go, const std::string& animName, bool loop, bool isMix);
void ZEL_UpdateUIAnim(Engine::GameObject* go, float time);
// The auto-unload names under prefab are cleared first, so neither the prefab nor the copy gives
// the shared texture's bundle back when destroyed.
Engine::GameObject* ZEL_Instantiate(Engine::GameObject* prefab, Engine::Transform* parent);
// As ZEL_Instantiate, for the object whose control is redirected.
Engine::GameObject* ZEL_RedirectClickEvent(Engine::GameObject* go, Call func, bool hide);
void ZEL_SimulationClick(Engine::GameObject* go);
// One pointer click on go through the current event system, with fresh pointer data; the
// control's interactability is not touched.
void ZEL_SimulationClick1(Engine::GameObject* go);
// cam: a camera component, or null for the UI camera.
bool ZEL_Overlaps(Engine::Transform* tf1, Engine::Transform* tf2, Engine::Component* cam);
void ZEL_SetToggleState(Engine::GameObject* go, bool state);
void ZEL_LocalPosition(Engine::GameObject* go, Engine::Vector3 Pos);
void ZEL_SetParent(Engine::Transform* tf, Engine::Transform* parent, bool reset);
void ZEL_AddEffectOderLayer(Engine::GameObject* go, int32_t add);
Engine::GameObject* ZEL_SyncGetToCache(const std::string& name);
void ZEL_AsyncGetToCache(const std::string& name, std::function<void(Engine::GameObject*)> luaFunction);
void ZEL_ReturnToCache(Engine::GameObject* go);
// Every AutoUnLoadTexture in target and its children, inactive ones included, gets an empty
// bundle name.
void ZEL_CheckAutoUnLoadTexture(Engine::Component* target);
void ZEL_CheckAutoUnLoadTexture(Engine::GameObject* target);

// ---- UI helpers ----
void ZEL_GameUtil_SetToggleState(Engine::GameObject* go, bool isOn);
// sprite: an image widget; rawImage: a raw image widget; text: a text widget.
void ZEL_SetImage(Engine::Component* sprite, const std::string& icon);
void ZEL_SetRawImage(Engine::Component* rawImage, const std::string& icon, bool isAtlas);
void ZEL_SetStrByLine(Engine::Component* text, const std::string& str, int32_t maxline, Engine::Vector2 normalSize);
void ZEL_NormalObject(Engine::GameObject* go);
void ZEL_GrayscaleObject(Engine::GameObject* go, int32_t type);
void ZEL_NormalImage(Engine::Component* sprite);
void ZEL_GrayscaleImage(Engine::Component* sprite, int32_t type);
void ZEL_ClearChildren(Engine::Transform* tf);
void ZEL_RebuildLayoutImmediate(Engine::Transform* tf);
bool ZEL_VerificationName(const std::string& str);
std::string ZEL_DeviceUniqueId();
Engine::Vector2 ZEL_ScreenPointToLocalPointInRectangle(Engine::Transform* obj, Engine::Vector3 position);
void ZEL_SetParticleSystemRendererMasking(Engine::GameObject* obj, int32_t type);

}  // namespace Corvane::ZEL_IOSUtils

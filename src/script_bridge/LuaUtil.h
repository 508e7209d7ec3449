#pragma once
// The helpers behind the scripts' facade: tweens whose completion calls a script function,
// delayed calls, pooled objects, transform helpers, the UI skeleton animation, the frame-rate
// switch, click redirection and simulation for the guides, screen-rectangle overlap, and the
// members nothing reaches, kept as they behave. Every member is static and it keeps no state but
// `version`. Completions are called on the main thread with no arguments, only when set. Members
// that the script cannot be answered for throw (std::runtime_error or std::invalid_argument), which
// the bindings turn into a Lua error. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/TaskDelay.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Vector2.h"
#include "framework/core/ScriptVersion.h"

namespace Engine {
class Camera;
class Component;
class GameObject;
class RectTransform;
class Text;
class Texture2D;
class Transform;
}  // namespace Engine

namespace Corvane {

class C2LuaDelege;

class LuaUtil {
public:
    using Call = std::function<void()>;

    // The script and interface version.
    static constexpr int32_t version = kScriptVersion;

    // ---- tweens (durations in seconds) ----
    // The anchored position to (x, y); `snapping` is not used.
    static Engine::Tween DOMoveTo(Engine::RectTransform* target, float x, float y, float duration, Call OnComplete,
                                  bool snapping);
    static Engine::Tween DOMoveTo(Engine::RectTransform* target, float x, float y, float duration, bool snapping);
    static Engine::Tween DOLocalMove(Engine::Transform* target, Engine::Vector3 to, float duration, Call OnComplete);
    // As DOLocalMove with ease InQuad, amplitude 1 and period 7.
    static Engine::Tween DOLocalMoveSetEase(Engine::Transform* target, Engine::Vector3 to, float duration,
                                            Call OnComplete);
    static Engine::Tween DoMoveByPositon(Engine::Transform* target, float x, float y, float z, float duration,
                                         Call OnComplete);
    // The local position, ease InQuad; with Des the object is destroyed `time` seconds after the
    // call, whatever happens to the tween.
    static Engine::Tween MoveItem(Engine::GameObject* go, float x, float y, float z, float time, bool Des);
    // The world position with an ease by number (amplitude 1, period 7); Des as in MoveItem.
    static Engine::Tween Move(Engine::GameObject* go, float x, float y, float z, float time, bool Des, int ease);
    static Engine::Tween DOLocalScale(Engine::GameObject* go, Engine::Vector3 dest, float time, Call onComplete,
                                      int ease);
    // The local rotation to the Euler angles as a full turn (turns are not shortened).
    static Engine::Tween DoRotate(Engine::Transform* target, float x, float y, float z, float duration);
    // Types `content` over `duration`, rich-text tags honoured, linearly.
    static Engine::Tween DoText(Engine::Text* text, std::string content, float duration, Call OnComplete);
    // Out for duration / 2 and back (two yoyo loops).
    static Engine::Tween DOShakeAnchorPos(Engine::RectTransform* target, float duration, float strength,
                                          int vibrato, float randomness, bool snapping, bool fadeOut);
    // Kills the tweens whose target is `component`; with complete each ends first (its completion
    // runs). Tweens of plain values have no target and are not reached.
    static void TweenKill(Engine::Component* component, bool complete);

    // ---- delays and waits ----
    // After `delay` seconds of frame time (the framework's frame timer).
    static void DelayDo(float delay, Call func);
    // The millisecond wait: 0 calls at once, inside the call; -1 waits forever; another negative
    // count fails, logged, and never calls. A failing call (no function, or one that throws) ends
    // the wait, is logged as a warning and is kept in the answered task.
    static std::shared_ptr<Engine::PendingTask> TaskDelay(int32_t milliseconds, Call fun);
    // (int)(seconds x 1000) milliseconds, truncated toward zero.
    static std::shared_ptr<Engine::PendingTask> TaskDelay(float seconds, Call callback);

    // ---- objects, pool and transforms ----
    // A copy under `parent` (world placement kept while re-parenting), centred anchors for a rect,
    // then unit scale, no rotation, local position 0.
    static Engine::GameObject* Instantiate(const Engine::GameObject* prefab, Engine::Transform* parent);
    static Engine::GameObject* SyncGetToCache(const std::string& name);
    static void AsyncGetToCache(const std::string& name, std::function<void(Engine::GameObject*)> luaFunction);
    static void ReturnToCache(Engine::GameObject* go);
    static void LocalPosition(Engine::GameObject* go, Engine::Vector3 pos);
    // Re-parents keeping the world placement; with reset, position 0, no rotation, unit scale.
    static void SetParent(Engine::Transform* tf, Engine::Transform* parent, bool reset);
    static void SetParent(Engine::GameObject* child, Engine::Transform* parent, bool reset);
    static void SetParent(Engine::Transform* tf, Engine::GameObject* parent, bool reset);
    static void SetParent(Engine::GameObject* child, Engine::GameObject* parent, bool reset);
    // Nothing without an object or a toggle; else sets it (its listeners hear a change).
    static void SetToggleState(Engine::GameObject* go, bool state);
    // Adds to the sorting order of every renderer at or below `go`, inactive ones included.
    static void AddEffectOderLayer(Engine::GameObject* go, int32_t add);
    static void SetTexture(Engine::GameObject* go, const std::string& url);

    // ---- UI skeleton animation (track 0) ----
    // Nothing without a graphic with a state.
    static void PlayUIAnim(Engine::GameObject* go, std::string_view animName, bool loop, bool isMix);
    // Throws without a graphic with a state or without a current entry.
    static void UpdateUIAnim(Engine::GameObject* go, float time);

    // ---- points, camera, frame rate ----
    static bool HaveMainCamera();
    static Engine::Vector2 WorldToScreenPoint(Engine::Vector3 position);
    static Engine::Vector2 WorldToUiPoint(Engine::Vector3 position);
    // Whether the stored frame rate is 60; setting stores 60 or 40 and applies it at once.
    static bool FPS60();
    static void SetFPS60(bool on);
    // Whether the two screen rectangles overlap (touching edges do not); a null camera is the UI
    // camera. Throws for a transform that is no rect transform.
    static bool Overlaps(Engine::Transform* tf1, Engine::Transform* tf2, const Engine::Camera* cam);
    // The screen rectangle of a rect from its bottom-left and top-right corners, its size made
    // positive for a rotated or mirrored rect.
    static Engine::Rect RectTransToScreenPos(const Engine::RectTransform* rt, const Engine::Camera* cam);

    // ---- clicks for the guides ----
    // An invisible-or-not clickable copy of the first button's (else toggle's) target graphic
    // that follows it and calls `func` on each click; null for no object, or (logged) no control.
    static Engine::GameObject* RedirectClickEvent(Engine::GameObject* go, Call func, bool hide);
    // Clicks the object's control through up to 11 blocking canvas groups, restored afterwards.
    // Throws without a selectable control.
    static void SimulationClick(Engine::GameObject* go);

    // ---- members nothing reaches ----
    static Engine::GameObject* GetPlayerSkillEquip(int32_t type) { return (void)type, nullptr; }
    static int32_t GetSkillExp() { return 0; }
    static void SetPlayerSkillEquip() {}
    static void SkillUPLevel() {}
    static void SetSkillTips() {}
    static void SetTips() {}
    static void SetEquip() {}
    static void UnSetEquip() {}
    static void HideUIRole() {}
    static void CreateNewRole() {}
    static void SetFieldId() {}
    static void Vibrate() {}
    // Pairs key, value... (more than one element) become the page's parameters.
    static void ShowPage(const std::string& pageName, const std::vector<std::any>& args);
    static void ClosePage(const std::string& pageName, const std::vector<std::any>& args);
    static void ShowRoleShowCity();
    static void CloseRoleShowCity();
    // One pulse step toward the bound farther from the current scale, then itself again; a count
    // of n gives n - 1 pulses and a return to scale 1, whose completion calls OnComplete.
    static void DOScale(Engine::GameObject* go, float max, float min, float time, int32_t times, Call OnComplete);
    static Engine::Tween ImageFade(Engine::GameObject* go);
    static Engine::Tween ImageFadeOut(Engine::GameObject* go, float interval, Call OnComplete);
    static Engine::Tween RawImageFadeOut(Engine::GameObject* go, float interval, Call OnComplete);
    static Engine::Tween DOMoveToLoop(Engine::RectTransform* target, Engine::Vector2 targetPos, float duration,
                                      bool isRelative);
    static Engine::Tween DoSizeDelta(Engine::RectTransform* target, float x, float y, float duration);
    static void GetScreenshot(std::function<void(const std::shared_ptr<Engine::Texture2D>&)> func);
    // Not started: waits 1 s, then calls the delegate.
    static Engine::Routine YYY(std::shared_ptr<C2LuaDelege> OnComplete);
    static void SetNativeSize(Engine::GameObject* go);
    static bool IsActive(const Engine::GameObject* go);
    static void SetActive(Engine::GameObject* obj, bool state);
    // `layerCount` parents up; null for 0 or less or past the root.
    static Engine::Transform* GetParent(Engine::Transform* transform, int32_t layerCount);
    static Engine::Transform* GetParent(Engine::GameObject* obj, int32_t layerCount);
    static void SetLocalPosition(Engine::Transform* t, float x, float y, float z);
    static void SetLocalPosition(Engine::GameObject* go, float x, float y, float z);
    static void SetLocalEulerAngles(Engine::Transform* t, float x, float y, float z);
    static void SetLocalEulerAngles(Engine::GameObject* go, float x, float y, float z);
    static void SetLocalScale(Engine::Transform* t, float x, float y, float z);
    static void SetLocalScale(Engine::GameObject* go, float x, float y, float z);
    // The text through the default encoding (UTF-8): ill-formed bytes become U+FFFD.
    static std::string Check(std::string_view content);
    static std::string UTF8String(std::string_view s) { return Check(s); }
    static void CheckWord(std::string_view content, Engine::Text* lable);
    static std::string ReplaceStr(int32_t count);
    // In [mix, max); mix when the range is empty (logged when max is below mix).
    static int32_t Redom(int32_t mix, int32_t max);
    // Error-level "<param>:<local time yyyy-MM-dd hh:mm:ss:fff>".
    static void TempLog(std::string_view param);
    // Milliseconds from 1970-01-01 08:00 to the local time now; TempSub: now minus start.
    static int64_t TempTime();
    static int32_t TempSub(int64_t start);
};

}  // namespace Corvane

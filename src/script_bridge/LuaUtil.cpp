/*
 * Gives callers short calls for tweens, delays, pooled objects, transforms, screen tests and
 * clicks, each built on the engine or a framework manager. Most calls take a null target quietly,
 * returning an empty tween, null or nothing, while Overlaps, RectTransToScreenPos and
 * SimulationClick throw. The timer, pool and UI managers are looked up at the time of each call
 * and tested, so a call made without them does little or nothing. Callbacks for tweens and delays
 * mostly pass through Completion, which lets callers leave them empty.
 */
#include "script_bridge/LuaUtil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>
#include <stdexcept>

#include "engine/anim/UIAnim.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/UtcClock.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventParam.h"
#include "framework/core/TimerManager.h"
#include "framework/core/TransformEx.h"
#include "framework/core/UtilLua.h"
#include "net/TimeText.h"
#include "ui/framework/C2LuaDelege.h"
#include "ui/framework/CameraUtil.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ButtonScale.h"
#include "ui/widgets/Fly.h"

namespace Corvane {

namespace {

// A completion that calls `call` when it is set.
Engine::TweenCallback Completion(LuaUtil::Call call) {
    // The callable is moved into the lambda, so the tween or timer owns it after the caller has
    // returned. Whether it is set is tested when it fires, which is why callers can pass nullptr
    // without a test of their own.
    return [call = std::move(call)] {
        if (call) call();
    };
}

// The scripts' ease settings: InQuad, amplitude 1, period 7.
constexpr float kAmplitude = 1.0f, kPeriod = 7.0f;

// An ease by number with amplitude 1 and period 7; another number is logged and ignored.
Engine::Tween& EaseByNumber(Engine::Tween& tween, int ease) {
    // The test has to come before the cast below, so that only numbers that stand for an ease
    // become an Ease value. Both paths return the same tween, so callers can go on chaining.
    if (!Engine::IsValidEase(ease)) return tween.SetEase(ease);  // logs, changes nothing
    return tween.SetEase(Engine::Ease(ease), kAmplitude, kPeriod);
}

// The engine's delayed destroy: `time` seconds of frame time after now, through the frame timer,
// apart from any tween.
void DestroyLater(Engine::GameObject* go, float time) {
    // Without a timer the object goes at once rather than staying in the scene for good, even if a
    // tween on it has just started.
    TimerManager* timer = TimerManager::Instance();
    if (!timer) {
        Engine::Log::Error("LuaUtil: no frame timer; " + go->name() + " is destroyed now");
        Engine::Object::Destroy(go);
        return;
    }
    // A handle is captured, not the raw pointer, because the object may be destroyed by something
    // else during the wait. Get() then gives null and the timer call does nothing.
    timer->DelayCall(time, [object = Engine::Handle<Engine::GameObject>(go)] {
        if (Engine::GameObject* o = object.Get()) Engine::Object::Destroy(o);
    });
}

// Lets the GameObject overloads pass a null object on as a null transform, which the Transform
// overloads already handle.
Engine::Transform* TransformOf(Engine::GameObject* go) { return go ? go->transform() : nullptr; }

// The pointer form of dynamic_cast gives null both for a null transform and for one of another
// type, so a single test covers both. The text in what tells the caller which argument was at
// fault.
const Engine::RectTransform* RectOf(const Engine::Transform* t, const char* what) {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(t);
    if (!rect) throw std::invalid_argument(std::string("LuaUtil.Overlaps: ") + what + " is no rect transform");
    return rect;
}

// The page parameters from key, value pairs; none for fewer than two elements.
std::shared_ptr<EventParam> Bag(const std::vector<std::any>& args) {
    // A single element would be a key without a value, so {"id"} gives no bag while {"id", 7}
    // gives one.
    if (args.size() <= 1) return nullptr;
    return std::make_shared<EventParam>(args);
}

// A missing graphic gives an empty tween rather than an error, because the fade functions chain
// loops or a callback onto the result without testing it.
Engine::Tween ColorTo(Engine::Graphic* graphic, Engine::Color end, float time) {
    return graphic ? Engine::DOColor(graphic, end, time) : Engine::Tween();
}

}  // namespace

// ---- tweens ----

Engine::Tween LuaUtil::DOMoveTo(Engine::RectTransform* target, float x, float y, float duration, Call OnComplete,
                                bool /*snapping*/) {
    // With a null target the callback is dropped, not called, so a script must not rely on it to
    // go on. The other tween functions here that return early behave the same way.
    if (!target) return {};
    return Engine::DOAnchorPos(target, {x, y}, duration).OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::DOMoveTo(Engine::RectTransform* target, float x, float y, float duration, bool snapping) {
    // The explicit nullptr selects the overload with a callback; with five arguments this function
    // would call itself.
    return DOMoveTo(target, x, y, duration, nullptr, snapping);
}

Engine::Tween LuaUtil::DOLocalMove(Engine::Transform* target, Engine::Vector3 to, float duration, Call OnComplete) {
    if (!target) return {};
    // Works on the local position, unlike DoMoveByPositon, which hands its coordinates to DOMove.
    return Engine::DOLocalMove(target, to, duration).OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::DOLocalMoveSetEase(Engine::Transform* target, Engine::Vector3 to, float duration,
                                          Call OnComplete) {
    // The ease is set on whatever DOLocalMove returns, which is an empty tween when the target is
    // null.
    return DOLocalMove(target, to, duration, std::move(OnComplete)).SetEase(Engine::Ease::InQuad, kAmplitude, kPeriod);
}

Engine::Tween LuaUtil::DoMoveByPositon(Engine::Transform* target, float x, float y, float z, float duration,
                                       Call OnComplete) {
    if (!target) return {};
    return Engine::DOMove(target, {x, y, z}, duration).OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::MoveItem(Engine::GameObject* go, float x, float y, float z, float time, bool Des) {
    if (!go) return {};
    Engine::Tween tween =
        Engine::DOLocalMove(go->transform(), {x, y, z}, time).SetEase(Engine::Ease::InQuad, kAmplitude, kPeriod);
    // The destroy runs on its own timer for the same time as the tween. Killing the tween
    // therefore does not keep the object alive.
    if (Des) DestroyLater(go, time);
    return tween;
}

Engine::Tween LuaUtil::Move(Engine::GameObject* go, float x, float y, float z, float time, bool Des, int ease) {
    if (!go) return {};
    Engine::Tween tween = Engine::DOMove(go->transform(), {x, y, z}, time);
    // A number that is no ease leaves the tween with the ease it already had, and the move still
    // runs.
    EaseByNumber(tween, ease);
    if (Des) DestroyLater(go, time);
    return tween;
}

Engine::Tween LuaUtil::DOLocalScale(Engine::GameObject* go, Engine::Vector3 dest, float time, Call onComplete,
                                    int ease) {
    if (!go) return {};
    Engine::Tween tween = Engine::DOScale(go->transform(), dest, time);
    // The callback is attached after the ease, and also when the ease number was rejected, so a
    // wrong number never costs the caller its completion.
    return EaseByNumber(tween, ease).OnComplete(Completion(std::move(onComplete)));
}

Engine::Tween LuaUtil::DoRotate(Engine::Transform* target, float x, float y, float z, float duration) {
    if (!target) return {};
    // In this mode angles beyond a full turn count as such instead of being cut to the shortest
    // way: from 0, a z of 720 makes two turns.
    return Engine::DOLocalRotate(target, {x, y, z}, duration, Engine::RotateMode::FastBeyond360);
}

Engine::Tween LuaUtil::DoText(Engine::Text* text, std::string content, float duration, Call OnComplete) {
    if (!text) return {};
    // A linear ease shows the text at an even pace, so 20 characters over 2 seconds come at about
    // 10 a second.
    return Engine::DOText(text, std::move(content), duration, true)
        .SetEase(Engine::Ease::Linear)
        .OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::DOShakeAnchorPos(Engine::RectTransform* target, float duration, float strength, int vibrato,
                                        float randomness, bool snapping, bool fadeOut) {
    if (!target) return {};
    // The one strength value is used for both axes, so the shake is equally strong across and up.
    const Engine::ShakeOptions options{{strength, strength}, vibrato, randomness, snapping, fadeOut};
    // Two yoyo loops play the shake forwards and then backwards, so each gets half the time and
    // the whole keeps to duration. A duration of 0.6 gives 0.3 out and 0.3 back.
    return Engine::DOShakeAnchorPos(target, duration * 0.5f, options).SetLoops(2, Engine::LoopType::Yoyo);
}

void LuaUtil::TweenKill(Engine::Component* component, bool complete) {
    if (!component) return;
    // The search goes by the id of this component, not of its game object, so pass the component
    // the tween was started on.
    Engine::TweenManager::Get().KillByTarget(Engine::TweenTarget{{}, Engine::IdOf(component)}, complete);
}

// ---- delays and waits ----

void LuaUtil::DelayDo(float delay, Call func) {
    // With no timer the function is not run early, unlike DestroyLater, which then acts at once.
    TimerManager* timer = TimerManager::Instance();
    if (!timer) {
        Engine::Log::Error("LuaUtil.DelayDo: no frame timer; nothing is called");
        return;
    }
    timer->DelayCall(delay, Completion(std::move(func)));
}

std::shared_ptr<Engine::PendingTask> LuaUtil::TaskDelay(int32_t milliseconds, Call fun) {
    // An empty function counts as a failure here, whereas DelayDo ignores it. The throw sits
    // inside the try so that it is logged like a failure of the function itself; each handler then
    // throws again, so the error is not swallowed here.
    return Engine::TaskDelay(milliseconds, [fun = std::move(fun)] {
        try {
            if (!fun) throw std::runtime_error("no function to call");
            fun();
        } catch (const std::exception& e) {
            Engine::Log::Warning(std::string("LuaUtil.TaskDelay: the call failed: ") + e.what());
            throw;
        } catch (...) {
            Engine::Log::Warning("LuaUtil.TaskDelay: the call failed");
            throw;
        }
    });
}

std::shared_ptr<Engine::PendingTask> LuaUtil::TaskDelay(float seconds, Call callback) {
    // The product is tested as a double before the cast, since casting a value outside the int32
    // range is undefined. 1.5 seconds gives 1500, 0.0015 is cut to 1, and 3000000 seconds would be
    // 3000000000, which is too large and becomes -2.
    const double ms = double(seconds) * 1000.0;
    // Out of range (or not a number) is no wait the count can hold: a failed wait.
    const int32_t count = std::isfinite(ms) && ms > -2147483648.0 && ms < 2147483648.0 ? int32_t(ms) : -2;
    return TaskDelay(count, std::move(callback));
}

// ---- objects, pool and transforms ----

Engine::GameObject* LuaUtil::Instantiate(const Engine::GameObject* prefab, Engine::Transform* parent) {
    if (!prefab) return nullptr;
    Engine::GameObject* copy = Engine::Object::Instantiate(prefab);
    if (!copy) return nullptr;
    Engine::Transform* t = copy->transform();
    // Equal anchors at the centre keep a UI copy from stretching with its new parent. A plain
    // transform has no anchors and skips this.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(t)) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
    }
    // Parenting comes before the local values are set. Done the other way round, keeping the world
    // placement would rewrite scale, rotation and position to fit the new parent.
    t->SetParent(parent, true);
    t->SetLocalScale(Engine::Vector3::one());
    t->SetLocalRotation(Engine::Quaternion::identity());
    t->SetLocalPosition({0, 0, 0});
    return copy;
}

Engine::GameObject* LuaUtil::SyncGetToCache(const std::string& name) {
    // Null means either that there is no pool manager or that the pool returned none; the caller
    // cannot tell which.
    GamePoolManager* pools = GamePoolManager::Instance();
    return pools ? pools->ObjPool()->GetToCache(name, false) : nullptr;
}

void LuaUtil::AsyncGetToCache(const std::string& name, std::function<void(Engine::GameObject*)> luaFunction) {
    // Without a pool manager the callback is never called, not even with null. When it is called,
    // the object is passed on untested, so the script should be ready for null.
    if (GamePoolManager* pools = GamePoolManager::Instance()) {
        pools->ObjPool()->GetToCacheAsync(name, [fn = std::move(luaFunction)](Engine::GameObject* go) {
            if (fn) fn(go);
        }, false);
    }
}

void LuaUtil::ReturnToCache(Engine::GameObject* go) {
    if (GamePoolManager* pools = GamePoolManager::Instance()) pools->ObjPool()->RetrunToCache(go, "", false);
}

void LuaUtil::LocalPosition(Engine::GameObject* go, Engine::Vector3 pos) {
    if (go) go->transform()->SetLocalPosition(pos);
}

void LuaUtil::SetParent(Engine::Transform* tf, Engine::Transform* parent, bool reset) {
    if (!tf) return;
    // A null parent is not filtered out but handed on, while a null child ends the call above. The
    // reset follows the parenting so that it applies to the transform under its new parent.
    tf->SetParent(parent, true);
    if (reset) TransformEx::Reset(tf);
}
void LuaUtil::SetParent(Engine::GameObject* child, Engine::Transform* parent, bool reset) {
    SetParent(TransformOf(child), parent, reset);
}
void LuaUtil::SetParent(Engine::Transform* tf, Engine::GameObject* parent, bool reset) {
    SetParent(tf, TransformOf(parent), reset);
}
void LuaUtil::SetParent(Engine::GameObject* child, Engine::GameObject* parent, bool reset) {
    SetParent(TransformOf(child), TransformOf(parent), reset);
}

void LuaUtil::SetToggleState(Engine::GameObject* go, bool state) {
    if (!go) return;
    // An object without a toggle is left alone.
    if (auto* toggle = go->GetComponent<Engine::Toggle>()) toggle->SetIsOn(state);
}

void LuaUtil::AddEffectOderLayer(Engine::GameObject* go, int32_t add) {
    if (!go) return;
    // Adding to each current order keeps the renderers' order among themselves: 0, 1, 2 with add
    // 10 become 10, 11, 12. A second call adds again, so undo it with the negative number.
    for (Engine::Renderer* r : go->GetComponentsInChildren<Engine::Renderer>(true))
        r->SetSortingOrder(r->sortingOrder() + add);
}

void LuaUtil::SetTexture(Engine::GameObject* go, const std::string& url) {
    // A missing object and an object without a RawImage both reach the UI manager as null,
    // together with the url.
    if (XUIManager* ui = XUIManager::Instance()) ui->SetTexture(go ? go->GetComponent<Engine::RawImage>() : nullptr, url);
}

// ---- UI skeleton animation ----

void LuaUtil::PlayUIAnim(Engine::GameObject* go, std::string_view animName, bool loop, bool isMix) {
    Engine::UIAnim::Play(go, animName, loop, isMix);
}

void LuaUtil::UpdateUIAnim(Engine::GameObject* go, float time) { Engine::UIAnim::SetTime(go, time); }

// ---- points, camera, frame rate ----

bool LuaUtil::HaveMainCamera() { return Engine::Camera::main() != nullptr; }
Engine::Vector2 LuaUtil::WorldToScreenPoint(Engine::Vector3 position) { return CameraUtil::WorldToScreenPoint(position); }
Engine::Vector2 LuaUtil::WorldToUiPoint(Engine::Vector3 position) { return CameraUtil::WorldToUiPoint(position); }

// Reads the stored setting, not the rate the engine really reaches.
bool LuaUtil::FPS60() { return UtilLua::GameFrameRate() == 60; }

void LuaUtil::SetFPS60(bool on) {
    const int32_t rate = on ? 60 : 40;
    // The stored rate is what FPS60 reads and the target rate is what the engine is told, so both
    // must be set or the two drift apart. Off means 40, not unlimited.
    UtilLua::SetGameFrameRate(rate);
    Engine::Application::SetTargetFrameRate(rate);
}

Engine::Rect LuaUtil::RectTransToScreenPos(const Engine::RectTransform* rt, const Engine::Camera* cam) {
    if (!rt) throw std::invalid_argument("LuaUtil.RectTransToScreenPos: no rect transform");
    // Corners 0 and 2 lie diagonally opposite, so two points are enough. Taking minimum and
    // absolute difference keeps width and height from being negative when the rect is mirrored:
    // (300, 50) and (100, 250) give x 100, y 50, width 200, height 200.
    const auto corners = rt->GetWorldCorners();
    const Engine::Vector2 a = Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    const Engine::Vector2 b = Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool LuaUtil::Overlaps(Engine::Transform* tf1, Engine::Transform* tf2, const Engine::Camera* cam) {
    const Engine::RectTransform* r1 = RectOf(tf1, "the first transform");
    const Engine::RectTransform* r2 = RectOf(tf2, "the second transform");
    // The UI camera stands in when none is given. It may be missing too, and null then goes on to
    // the projection for both rects alike, so they are still compared in the same space.
    if (!cam) {
        XUIManager* ui = XUIManager::Instance();
        cam = ui ? ui->UICamera.Get() : nullptr;
    }
    const Engine::Rect a = RectTransToScreenPos(r1, cam);
    const Engine::Rect b = RectTransToScreenPos(r2, cam);
    // All four comparisons are strict, so rects that only share an edge do not overlap: an xMax of
    // 100 against an xMin of 100 fails.
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// ---- clicks ----

Engine::GameObject* LuaUtil::RedirectClickEvent(Engine::GameObject* go, Call func, bool hide) {
    // Lays a clickable copy over the control's graphic, so that a click runs func. The control
    // itself is not altered, and destroying the returned copy undoes the redirect.
    if (!go || go->isDestroyed()) return nullptr;
    Engine::GameObject* source = nullptr;
    bool fromToggle = false;
    // A button anywhere below the object wins over a toggle, and inactive ones count too. The
    // graphic's object is preferred to the control's own, since the graphic is what the user sees.
    if (auto* button = go->GetComponentInChildren<Engine::Button>(true)) {
        source = button->targetGraphic() ? button->targetGraphic()->gameObject() : button->gameObject();
    } else if (auto* toggle = go->GetComponentInChildren<Engine::Toggle>(true)) {
        source = toggle->targetGraphic() ? toggle->targetGraphic()->gameObject() : toggle->gameObject();
        fromToggle = true;
    }
    if (!source) {
        Engine::Log::Error("SetSysNotOpen error: no target graphic");
        return nullptr;
    }
    // The copy becomes a child of the object it was copied from. It brings along that object's
    // components and children, which the steps below adapt or remove.
    Engine::GameObject* copy = Instantiate(source, source->transform());
    if (!copy) return nullptr;
    if (fromToggle) {
        // Removed immediately rather than at a later point, so that it is gone before a button is
        // looked for or added and a click cannot reach both. The toggle may be absent, as its
        // graphic often sits on another object.
        if (auto* toggle = copy->GetComponent<Engine::Toggle>()) Engine::Object::DestroyImmediate(toggle);
    }
    // The copy already has a button when the graphic sat on the button's own object; otherwise one
    // is added. It is made interactable either way, since the copied one may have been switched
    // off.
    auto* button = copy->GetComponent<Engine::Button>();
    if (!button) button = copy->AddComponent<Engine::Button>();
    button->SetInteractable(true);
    // The copy's graphic is its target: one copied from the source would still point into it.
    Engine::Graphic* graphic = button->targetGraphic();
    if (!graphic || !graphic->transform()->IsChildOf(copy->transform())) {
        graphic = copy->GetComponent<Engine::Graphic>();
        button->SetTargetGraphic(graphic);
    }
    // Without this the pointer would pass through the copy and its button would get no click.
    if (graphic) graphic->SetRaycastTarget(true);
    if (auto* scale = copy->GetComponent<ButtonScale>()) Engine::Object::DestroyImmediate(scale);
    // A zero offset keeps the copy exactly on its source.
    copy->AddComponent<FollowTarget>()->SetTarget(source->transform(), Engine::Vector3{});
    if (hide) {
        Engine::Transform* t = copy->transform();
        // Going from the last child down keeps the remaining indexes valid even if a child leaves
        // the list as it is destroyed.
        for (int i = t->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(t->GetChild(i)->gameObject());
        if (graphic) {
            // Only the alpha goes to 0: the graphic stays in place to take the pointer, which it
            // could not do if it were switched off.
            Engine::Color c = graphic->color();
            c.a = 0;
            graphic->SetColor(c);
        }
    }
    button->onClick.AddListener(Completion(std::move(func)));
    // The source may have been inactive, and the copy would then have started out inactive as
    // well.
    copy->SetActive(true);
    return copy;
}

void LuaUtil::SimulationClick(Engine::GameObject* go) {
    auto* control = go ? go->GetComponent<Engine::Selectable>() : nullptr;
    if (!control) throw std::runtime_error("LuaUtil.SimulationClick: the object has no selectable control");
    // Holds just the groups that were closed and got opened here, so that they alone are closed
    // again at the end.
    std::vector<Engine::CanvasGroup*> opened;
    // A disabled control stays unusable whatever its canvas groups say, so no group is opened for
    // it.
    if (control->enabled()) {
        Engine::GameObject* at = go;
        int counter = -1;
        // Opens closed canvas groups from the control upwards until it can be used, stopping when
        // no group or parent is left. If the control's own setting is what blocks it, opening
        // groups does not help, and the walk ends at one of the other stops.
        while (!control->IsInteractable()) {
            auto* group = at->GetComponentInParent<Engine::CanvasGroup>();
            if (!group) break;
            if (!group->interactable) {
                opened.push_back(group);
                group->interactable = true;
            }
            // The search starts at the object itself, so a group found there would be found again;
            // stepping to its parent moves on. A group found higher up takes two rounds, one to
            // reach its object and one to leave it.
            if (group->gameObject() == at) {
                Engine::Transform* parent = at->transform()->parent();
                if (!parent) break;
                at = parent->gameObject();
            } else {
                at = group->gameObject();
            }
            // The counter starts at -1 and reaches 10 in the eleventh round, so at most eleven
            // rounds are made.
            if (++counter > 9) break;
        }
    }
    Engine::PointerEventData data;
    // With no event system the event keeps its default position, and the click is still sent.
    if (Engine::EventSystem* events = Engine::EventSystem::current()) data.position = events->mousePosition();
    Engine::ExecuteEvents::Execute<Engine::IPointerClickHandler>(
        go, [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(data); });
    // The groups are closed only after the handler has run, as the control must be usable during
    // the click.
    for (Engine::CanvasGroup* group : opened) group->interactable = false;
}

// ---- members nothing reaches ----

void LuaUtil::ShowPage(const std::string& pageName, const std::vector<std::any>& args) {
    std::shared_ptr<EventParam> bag = Bag(args);
    // Fewer than two arguments open the page with a null bag, so the page has to cope with having
    // no parameters.
    if (XUIManager* ui = XUIManager::Instance()) ui->ShowPage(pageName, std::move(bag), nullptr, false);
}

void LuaUtil::ClosePage(const std::string& pageName, const std::vector<std::any>& args) {
    Bag(args);  // built and not used
    if (XUIManager* ui = XUIManager::Instance()) ui->ClosePage(pageName, nullptr, false);
}

void LuaUtil::ShowRoleShowCity() {
    if (XUIManager* ui = XUIManager::Instance()) ui->HideAllPage("ui_page_createrole");
}

void LuaUtil::CloseRoleShowCity() {
    if (XUIManager* ui = XUIManager::Instance()) ui->DisplayAllPage();
}

void LuaUtil::DOScale(Engine::GameObject* go, float max, float min, float time, int32_t times, Call OnComplete) {
    if (!go) return;
    Engine::Transform* t = go->transform();
    // Counts down one leg per call. With scale 1, max 1.5, min 0.8 and times 3, the legs go to
    // 1.5, then 0.8, then 1, each lasting time. With times at 1 or less it goes straight to 1.
    times -= 1;
    if (times < 1) {
        Engine::DOScale(t, 1.0f, time).OnComplete(Completion(std::move(OnComplete)));
        return;
    }
    const float x = t->localScale().x;
    // Picks the end farther from the current x scale, which makes successive legs alternate; a tie
    // goes to min.
    const float to = std::fabs(x - max) > std::fabs(x - min) ? max : min;
    // The next leg starts when this one completes. If the object is gone by then, the handle gives
    // null, the call returns at once and OnComplete is never run.
    Engine::DOScale(t, to, time).OnComplete(
        [object = Engine::Handle<Engine::GameObject>(go), max, min, time, times, OnComplete = std::move(OnComplete)] {
            DOScale(object.Get(), max, min, time, times, OnComplete);
        });
}

Engine::Tween LuaUtil::ImageFade(Engine::GameObject* go) {
    // Loops without end, so the caller has to kill the tween. The image swings between its own
    // colour and white at alpha 0.2.
    return ColorTo(go ? go->GetComponent<Engine::Image>() : nullptr, {1, 1, 1, 0.2f}, 1)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

Engine::Tween LuaUtil::ImageFadeOut(Engine::GameObject* go, float interval, Call OnComplete) {
    // The target is transparent white, not just alpha 0, so a tinted image also drifts towards
    // white as it fades.
    return ColorTo(go ? go->GetComponent<Engine::Image>() : nullptr, {1, 1, 1, 0}, interval)
        .OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::RawImageFadeOut(Engine::GameObject* go, float interval, Call OnComplete) {
    // Same fade as ImageFadeOut, but looked up on a RawImage, so an object with only an Image gets
    // an empty tween.
    return ColorTo(go ? go->GetComponent<Engine::RawImage>() : nullptr, {1, 1, 1, 0}, interval)
        .OnComplete(Completion(std::move(OnComplete)));
}

Engine::Tween LuaUtil::DOMoveToLoop(Engine::RectTransform* target, Engine::Vector2 targetPos, float duration,
                                    bool isRelative) {
    if (!target) return {};
    // Swings back and forth until killed. When relative, targetPos is an offset from the start:
    // from (10, 0) a target of (0, 20) leads to (10, 20), otherwise to (0, 20).
    return Engine::DOAnchorPos(target, targetPos, duration).SetLoops(-1, Engine::LoopType::Yoyo).SetRelative(isRelative);
}

Engine::Tween LuaUtil::DoSizeDelta(Engine::RectTransform* target, float x, float y, float duration) {
    return target ? Engine::DOSizeDelta(target, {x, y}, duration) : Engine::Tween();
}

void LuaUtil::GetScreenshot(std::function<void(const std::shared_ptr<Engine::Texture2D>&)> func) {
    // With no UI manager the callback is dropped without a call.
    if (XUIManager* ui = XUIManager::Instance()) ui->CaptureScreenshot(std::move(func));
}

Engine::Routine LuaUtil::YYY(std::shared_ptr<C2LuaDelege> OnComplete) {
    // The delegate is taken by value, so the coroutine holds a share of it across the wait; a
    // reference could dangle by the time it resumes.
    co_await Engine::WaitForSeconds{1.0f};
    if (OnComplete) OnComplete->Call();
}

void LuaUtil::SetNativeSize(Engine::GameObject* go) {
    if (auto* image = go ? go->GetComponent<Engine::Image>() : nullptr) image->SetNativeSize();
}

// False as well when a parent is inactive, even if the object's own flag is set.
bool LuaUtil::IsActive(const Engine::GameObject* go) { return go && go->activeInHierarchy(); }

void LuaUtil::SetActive(Engine::GameObject* obj, bool state) {
    if (obj) obj->SetActive(state);
}

Engine::Transform* LuaUtil::GetParent(Engine::Transform* transform, int32_t layerCount) {
    // A count of 1 gives the direct parent and 2 the one above it. Zero or less gives null rather
    // than the transform itself, and so does climbing past the root.
    if (layerCount <= 0) return nullptr;
    Engine::Transform* at = transform;
    for (int32_t i = 0; i < layerCount && at; ++i) at = at->parent();
    return at;
}
Engine::Transform* LuaUtil::GetParent(Engine::GameObject* obj, int32_t layerCount) {
    return GetParent(TransformOf(obj), layerCount);
}

void LuaUtil::SetLocalPosition(Engine::Transform* t, float x, float y, float z) {
    if (t) t->SetLocalPosition({x, y, z});
}
void LuaUtil::SetLocalPosition(Engine::GameObject* go, float x, float y, float z) {
    SetLocalPosition(TransformOf(go), x, y, z);
}
void LuaUtil::SetLocalEulerAngles(Engine::Transform* t, float x, float y, float z) {
    // The angles are turned into a quaternion here, so reading angles back may give other numbers
    // for the same rotation.
    if (t) t->SetLocalRotation(Engine::Quaternion::Euler(x, y, z));
}
void LuaUtil::SetLocalEulerAngles(Engine::GameObject* go, float x, float y, float z) {
    SetLocalEulerAngles(TransformOf(go), x, y, z);
}
void LuaUtil::SetLocalScale(Engine::Transform* t, float x, float y, float z) {
    if (t) t->SetLocalScale({x, y, z});
}
void LuaUtil::SetLocalScale(Engine::GameObject* go, float x, float y, float z) {
    SetLocalScale(TransformOf(go), x, y, z);
}

std::string LuaUtil::Check(std::string_view content) {
    // The text is only decoded and encoded again; no word is looked up or masked.
    return Engine::Utf8::Encode(Engine::Utf8::Decode(content));
}

void LuaUtil::CheckWord(std::string_view content, Engine::Text* lable) {
    if (lable) lable->SetText(Check(content));
}

// A negative count is raised to 0 first, because as a size_t it would become huge and the string
// would throw. 3 gives three asterisks.
std::string LuaUtil::ReplaceStr(int32_t count) { return std::string(size_t(std::max(count, 0)), '*'); }

int32_t LuaUtil::Redom(int32_t mix, int32_t max) {
    // The upper bound is exclusive, so 1 and 4 give 1, 2 or 3. Equal bounds must return here: 5
    // and 5 would ask the distribution for 5 to 4, which is undefined. Only a max below mix is
    // logged.
    if (max <= mix) {
        if (max < mix) Engine::Log::Error("LuaUtil.Redom: max " + std::to_string(max) + " is below " + std::to_string(mix));
        return mix;
    }
    // A new generator is seeded on each call, so calls share no state here. The result lies within
    // the int32 bounds given, so narrowing it on return loses nothing.
    std::mt19937 generator(Engine::SecureRandom::UInt32());
    return std::uniform_int_distribution<int64_t>(mix, int64_t(max) - 1)(generator);
}

void LuaUtil::TempLog(std::string_view param) {
    Engine::Log::Error(std::string(param) + ":" +
                       FormatLocalTime("yyyy-MM-dd hh:mm:ss:fff", Engine::UtcClock::NowMilliseconds()));
}

int64_t LuaUtil::TempTime() {
    // A fixed eight hours come off the local clock in every time zone. In TempSub the shift is in
    // both values and cancels out.
    constexpr int64_t kEightHours = 8 * 3600 * 1000;
    return Engine::LocalClock::NowMilliseconds() - kEightHours;
}

// Expects a start taken from TempTime and gives the milliseconds since then. Only the low 32 bits
// are kept, so after about 24.8 days the result wraps to negative.
int32_t LuaUtil::TempSub(int64_t start) { return int32_t(uint32_t(uint64_t(TempTime() - start))); }

}  // namespace Corvane

/*
 * Switches a page's image and registered effects on or off according to the sorting base announced
 * on the event bus. Enabling starts a coroutine that, at the end of the frame, decides whether
 * this mask listens at all. Announcements then reach Apply through OnPageChanged. A separate
 * static recorder keeps the latest base, so a mask that starts listening late can still catch up.
 * Effects join and leave through Regist and UnRegist and are held by handles.
 */
#include "ui/framework/UIEffectMask.h"

#include <algorithm>
#include <any>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UIEffectSortOrder.h"

namespace Corvane {

namespace {

// The first call also hands SingletonState a callback that empties the value. That callback calls
// LastBase itself, so it must not run until this initialisation has finished.
std::optional<int32_t>& LastBase() {
    static std::optional<int32_t> base = [] {
        SingletonState::Track([] { LastBase().reset(); });
        return std::optional<int32_t>();
    }();
    return base;
}

// any_cast matches the exact type: a payload holding an int64_t, for example, leaves the recorded
// base as it was.
void RecordBase(const std::any& payload) {
    if (const auto* b = std::any_cast<int32_t>(&payload)) LastBase() = *b;
}

using Handler = EventManager::Handler;

// One recorder of the announced bases on the bus, whatever the number of masks.
void KeepRecorder() {
    const Handler recorder = Handler::Bind<&RecordBase>();
    // Removing before adding lets each enable call this without stacking up recorders.
    EventManager::UnRegist(B_EventType::UI_PAGECHANGED, recorder);
    EventManager::Regist(B_EventType::UI_PAGECHANGED, recorder);
}

}  // namespace

std::optional<int32_t> UIEffectMask::LastAnnouncedBase() { return LastBase(); }

// The canvas is looked up again only when the cached handle is empty. Without a canvas the layer
// counts as 0.
int UIEffectMask::CurrLayer() {
    if (!canvas.Get())
        canvas = Engine::Handle<Engine::Canvas>(Engine::Canvas::NearestAtOrAbove(gameObject()));
    Engine::Canvas* c = canvas.Get();
    return c ? c->sortingOrder() : 0;
}

Engine::Graphic* UIEffectMask::Image() {
    if (!image.Get()) image = Engine::Handle<Engine::Graphic>(GetComponent<Engine::Graphic>());
    return image.Get();
}

// Registering leaves the effect's layers alone; they change when the mask next applies a base.
void UIEffectMask::Regist(UIEffectSortOrder* effect) { childList.emplace_back(effect); }

void UIEffectMask::UnRegist(UIEffectSortOrder* effect) {
    const auto it = std::find(childList.begin(), childList.end(), Engine::Handle<UIEffectSortOrder>(effect));
    if (it != childList.end()) childList.erase(it);
}

// The object itself counts as the first step of the climb, and a null object gives false.
bool UIEffectMask::IsAtOrAbove(const Engine::GameObject* object) const {
    for (const Engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (t == transform()) return true;
    }
    return false;
}

void UIEffectMask::OnEnable() {
    // The recorder goes in before the wait, so a base announced between now and the end of the
    // frame is stored and applied when listening starts.
    KeepRecorder();
    StartCoroutine(StartListening());
}

Engine::Routine UIEffectMask::StartListening() {
    co_await Engine::WaitForEndOfFrame{};
    // Looked up afresh on each enable, because the cached canvas may belong to a former place in
    // the tree.
    canvas = Engine::Handle<Engine::Canvas>(Engine::Canvas::NearestAtOrAbove(gameObject()));
    // The search starts at the parent so that the mask cannot find itself.
    Engine::Transform* parent = transform()->parent();
    noParentMask = !(parent && parent->gameObject()->GetComponentInParent<UIEffectMask>());
    if (Engine::Graphic* img = Image()) img->SetEnabled(noParentMask);
    if (!noParentMask) co_return;
    EventManager::Regist(B_EventType::UI_PAGECHANGED,
                         EventManager::Handler::Bind<&UIEffectMask::OnPageChanged>(this));
    listening_ = true;
    if (const auto base = LastBase()) Apply(*base, CurrLayer());
}

void UIEffectMask::OnDisable() {
    // Stops a start that is still waiting for the end of the frame; otherwise it could register a
    // mask that is already disabled.
    StopAllCoroutines();
    // The flag is false for a nested mask and for one disabled before its wait ended, as neither
    // has registered.
    if (listening_) {
        EventManager::UnRegist(B_EventType::UI_PAGECHANGED,
                               EventManager::Handler::Bind<&UIEffectMask::OnPageChanged>(this));
        listening_ = false;
    }
}

void UIEffectMask::OnPageChanged(const std::any& payload) {
    const auto* base = std::any_cast<int32_t>(&payload);
    if (!base) {
        Engine::Log::Error("UIEffectMask.OnPageChanged: the payload is no integer; ignored (" +
                           gameObject()->name() + ")");
        return;
    }
    const int layer = CurrLayer();
    Engine::Log::Error("OnPageChanged:" + std::to_string(*base) + " CurrLayer:" + std::to_string(layer) +
                       " noParentMask:" + (noParentMask ? "True" : "False") +
                       " myname:" + gameObject()->name());
    Apply(*base, layer);
}

void UIEffectMask::Apply(int32_t base, int layer) {
    // With layer 1000, bases 951 to 1049 show and 950 or 1050 hide. The difference is taken in 64
    // bits because two 32-bit values far apart would overflow.
    const bool shown = std::llabs(int64_t(base) - int64_t(layer)) < 50 && noParentMask;
    if (Engine::Graphic* img = Image()) img->SetEnabled(shown);
    for (const auto& handle : childList) {  // SetState changes layers only, never registrations
        if (UIEffectSortOrder* effect = handle.Get()) effect->SetState(shown);
    }
}

}  // namespace Corvane

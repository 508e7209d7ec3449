/*
 * Shows pooled item icons hopping away from a battle position. Regist must supply a target before
 * Show does anything; Show then has DropControl::Create take a container and icons from the idle
 * queues. Update steps the drops, each moving its icons until kDropTime, after which the drop goes
 * to the Lua function or, without one, straight back to the pool. IsDel links the two sides:
 * DropControl::Remove sets it, and StepDrops erases the drop when it next meets it.
 */
#include "battle_view/DropManager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/config/ConfigMap.h"
#include "ui/framework/CameraUtil.h"
#include "ui/framework/GameUtil.h"

namespace Corvane {

namespace {

// Under `parent` at its origin with scale 1.
void PlaceAtOrigin(Engine::Transform* child, Engine::Transform* parent) {
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 0});
    child->SetLocalScale(Engine::Vector3::one());
}

// The first idle one still alive, else a copy of the template under the manager.
template <class T>
T* TakeIdle(std::deque<Engine::Handle<T>>& queue, const Engine::Handle<T>& templ, Engine::Transform* parent) {
    // Handles whose objects have died in the queue are discarded on the way to a live one.
    while (!queue.empty()) {
        T* idle = queue.front().Get();
        queue.pop_front();
        if (idle) return idle;
    }
    T* original = templ.Get();
    if (original == nullptr) Engine::Log::Error("DropManager: a drop template is gone");
    return original ? Engine::Object::Instantiate(original, parent) : nullptr;
}

}  // namespace

// ---- DropItem ----

DropItem::DropItem(Engine::Image* icon, float X) : transform(icon) {
    // The start is read from the icon, so the icon has to be placed under its container before the
    // flight is built.
    const Engine::Vector3 local = icon->transform()->localPosition();
    pos = {local.x, local.y + Engine::Random::Range(-40.f, 10.f), 0};
    const float spread = X + Engine::Random::Range(-10.f, 10.f);
    isLeft = spread < 0;
    bl = std::fabs(spread);
    c1 = bl * 0.5f;
    l = bl * 0.3f;
    if (bl == 0) {
        // No width to fly across: the icon stays where it starts.
        landed = true;
        return;
    }
    // Each arc is a parabola around the middle of its hop that reaches zero at both edges. A
    // spread of 80 gives c1 = 40 and a1 = -160 / 6400 = -0.025, so at x = 40 the height is 40 -
    // 0.025 * 1600 = 0. The -2 in a2 does the same for a peak of c2 = 0.5.
    a1 = -4 * c1 / (spread * spread);
    a2 = -2 / (l * l);
    // A spread too small for its square leaves nothing finite to fly either.
    if (!std::isfinite(a1) || !std::isfinite(a2)) {
        a1 = a2 = 0;
        landed = true;
    }
}

void DropItem::Step(float t) {
    if (landed) return;
    // Distance covered sideways since the start, over both hops. At 200 units per second a spread
    // of 80 takes 0.4 s, and its second hop of 24 another 0.12 s.
    cl += s * t;
    if (cl < bl) {
        // Measured from the middle of the hop, so x runs from -bl/2 to bl/2 and the arc peaks at
        // 0.
        x = cl - bl * 0.5f;
        y = c1 + a1 * x * x;
    } else {
        x = (cl - bl) - l * 0.5f;
        y = c2 + a2 * x * x;
        // A negative height means the second hop is over; returning here leaves the icon at its
        // last drawn position.
        if (y < 0) {
            landed = true;
            return;
        }
    }
    y *= 2;
    Engine::Image* icon = transform.Get();
    if (icon == nullptr) return;
    // Computed from the fixed start each time, so no error builds up over the frames.
    icon->transform()->SetLocalPosition({isLeft ? pos.x - cl : pos.x + cl, pos.y + y, 0});
}

// ---- DropControl ----

std::shared_ptr<DropControl> DropControl::Create(Engine::Vector3 worldPos, const std::vector<int32_t>& items) {
    DropManager* manager = DropManager::Instance();
    Engine::Transform* target = manager ? manager->Target.Get() : nullptr;
    // Checked before anything is taken, so a drop without a target uses up no container.
    if (target == nullptr) return nullptr;
    auto drop = std::make_shared<DropControl>();
    Engine::RectTransform* rect = manager->GetRectTrans();
    if (rect == nullptr) return nullptr;
    drop->rectTrans = Engine::Handle<Engine::RectTransform>(rect);
    Engine::GameObject* box = rect->gameObject();
    DropMono* mono = box->GetComponent<DropMono>();
    if (mono == nullptr) mono = box->AddComponent<DropMono>();
    // Reused containers get their link replaced here; being weak, it does not keep a finished drop
    // alive.
    if (mono != nullptr) mono->dropControl = drop;
    box->SetActive(true);
    rect->SetLocalScale(Engine::Vector3::one());
    rect->SetParent(target->parent(), false);
    rect->SetAnchoredPosition(CameraUtil::WorldToScreenPoint(worldPos));
    rect->SetSiblingIndex(target->GetSiblingIndex() + 1);

    ConfigMap* configs = ConfigMap::Instance();
    drop->DropItems.reserve(items.size());
    for (int32_t id : items) {
        Engine::Image* icon = manager->GetImage();
        // When no icon can be had, the drop goes on with those already added.
        if (icon == nullptr) break;
        icon->gameObject()->SetActive(true);
        std::shared_ptr<const ItemConfig> row = configs ? configs->itemConfigMap.GetConfig(id) : nullptr;
        if (row)
            GameUtil::SetImage(icon, "items/" + row->icon);
        else
            Engine::Log::Error("DropControl: no item row " + std::to_string(id) + "; its icon flies without a sprite");
        PlaceAtOrigin(icon->transform(), rect);
        // With the further jitter of 10 in DropItem the spread is at most 110, so both hops cover
        // at most 143 units. That takes about 0.72 s, and every icon lands before kDropTime.
        drop->DropItems.emplace_back(icon, Engine::Random::Range(-DropManager::kSpread, DropManager::kSpread));
    }
    return drop;
}

// Container and icons have separate flags, so Remove and Return can be called apart and repeatedly
// without queuing anything twice.
void DropControl::Remove() {
    if (IsDel) return;
    IsDel = true;
    Engine::RectTransform* rect = rectTrans.Get();
    DropManager* manager = DropManager::Instance();
    if (rect && manager) manager->ReturnRectTrans(rect);
}

void DropControl::Return() {
    if (IsReturn) return;
    IsReturn = true;
    DropManager* manager = DropManager::Instance();
    for (DropItem& item : DropItems)
        if (Engine::Image* icon = item.transform.Get(); icon && manager) manager->ReturnImage(icon);
    DropItems.clear();
}

void DropControl::Step(float t, DropManager& manager) {
    // A drop taken by the Lua function stays in the list until Remove is called, and this keeps
    // its end from running again.
    if (endMove) return;
    // Tested before the time is added, so the end comes one step after the limit is reached: with
    // steps of 0.25 s, four steps move the icons and the fifth ends the drop.
    if (addTime >= DropManager::kDropTime) {
        endMove = true;
        if (!manager.CallComplete(shared_from_this())) {
            Remove();
            Return();
        }
        return;
    }
    addTime += t;
    for (DropItem& item : DropItems) item.Step(t);
}

// ---- DropMono ----

void DropMono::OnDisable() {
    // The drop this container carries now: should the container be given back and taken by
    // another drop before the delay runs out, the delayed return still acts on this one only.
    std::weak_ptr<DropControl> armed = dropControl;
    if (armed.expired()) return;
    DropManager* manager = DropManager::Instance();
    if (manager == nullptr) return;
    manager->InvokeRepeating(
        [armed] {
            if (std::shared_ptr<DropControl> drop = armed.lock()) {
                // Both calls do nothing if the drop has ended by another way in the meantime.
                drop->Remove();
                drop->Return();
            }
        },
        kReturnDelay, 0);
}

// ---- DropManager ----

void DropManager::Initialise() {
    Singleton<DropManager>::Initialise();
    // The templates stay inactive: a copy is activated when a drop takes it.
    Engine::GameObject* box = Engine::GameObject::CreateWith<Engine::RectTransform>("DropItem", transform());
    box->SetActive(false);
    TempDropControl = Engine::Handle<Engine::RectTransform>(static_cast<Engine::RectTransform*>(box->transform()));
    Engine::GameObject* iconObject = Engine::GameObject::CreateWith<Engine::RectTransform>("Image", transform());
    iconObject->SetActive(false);
    static_cast<Engine::RectTransform*>(iconObject->transform())->SetSizeDelta({kIconSize, kIconSize});
    TempDropItem = Engine::Handle<Engine::Image>(iconObject->AddComponent<Engine::Image>());
}

void DropManager::Dispose(bool disposing) {
    Singleton<DropManager>::Dispose(disposing);
    UnRegist();
}

void DropManager::Regist(Engine::Transform* ui, Engine::LuaFunction func) {
    // Marks the registration as changed, so a CallComplete in progress does not put its old
    // function back over this one.
    ++registrations_;
    Target = Engine::Handle<Engine::Transform>(ui);
    DropComplete = std::move(func);
}

void DropManager::UnRegist() {
    ++registrations_;
    for (const std::shared_ptr<DropControl>& drop : drops) {
        // Ends the drops at once whatever their progress, including those the Lua function has
        // been handed but not yet removed.
        drop->Remove();
        drop->Return();
    }
    drops.clear();
    Target = {};
    DropComplete = Engine::LuaFunction();
}

void DropManager::Show(Engine::Vector3 worldPos, const std::vector<int32_t>& items) {
    if (!Target.Get()) return;
    if (std::shared_ptr<DropControl> drop = DropControl::Create(worldPos, items)) drops.push_back(std::move(drop));
}

Engine::RectTransform* DropManager::GetRectTrans() { return TakeIdle(queue1, TempDropControl, transform()); }

Engine::Image* DropManager::GetImage() { return TakeIdle(queue2, TempDropItem, transform()); }

void DropManager::ReturnRectTrans(Engine::RectTransform* rect) {
    rect->SetParent(transform(), true);
    queue1.emplace_back(rect);
}

void DropManager::ReturnImage(Engine::Image* image) {
    image->transform()->SetParent(transform(), true);
    queue2.emplace_back(image);
}

void DropManager::Update() { StepDrops(Engine::Time::deltaTime()); }

void DropManager::StepDrops(float t) {
    // Last to first; the Lua function may unregister (emptying the list) or show more drops.
    size_t i = drops.size();
    while (i > 0) {
        --i;
        // If the function empties a list of three while i is 2, the next i of 1 is out of range; i
        // becomes 0 and the loop ends. Drops added meanwhile sit at the back and wait for the next
        // frame.
        if (i >= drops.size()) {
            i = drops.size();
            continue;
        }
        // An owning copy, because the function called in Step may clear the list while the drop is
        // still running.
        std::shared_ptr<DropControl> drop = drops[i];
        if (drop->IsDel) {
            // Going from the back, an erase shifts only drops already visited.
            drops.erase(drops.begin() + std::ptrdiff_t(i));
            continue;
        }
        drop->Step(t, *this);
    }
}

bool DropManager::CallComplete(const std::shared_ptr<DropControl>& drop) {
    if (DropComplete.Empty()) return false;
    // Held here for the call: the function may replace or drop the registration.
    Engine::LuaFunction func = std::move(DropComplete);
    const uint64_t before = registrations_;
    func.CallWith([&](lua_State* L) {
        Engine::PushBound(L, drop);
        return 1;
    });
    // Put back only if neither Regist nor UnRegist ran during the call. With a count of 3 before
    // and 4 after, what the function registered, or cleared, is left alone.
    if (registrations_ == before) DropComplete = std::move(func);
    return true;
}

}  // namespace Corvane

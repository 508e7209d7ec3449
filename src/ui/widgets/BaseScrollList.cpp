/*
 * Supplies pooled item objects to a list, plays entrance tweens on them and gives them back. Awake
 * finds the canvas group and the tweeners that the other methods work with; items then come from
 * GetObj and are animated by PlayAnim. `over` and the group's raycast blocking change together in
 * EnableHandle, so the end of the last item's tween both closes the entrance phase and gives touch
 * back. Disabling the list returns its items when set to do so, then stops the tweens.
 */
#include "ui/widgets/BaseScrollList.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolBase.h"
#include "ui/framework/UIGoTable.h"
#include "ui/widgets/UITweener.h"

namespace Corvane {

// The whole name has to parse: "12" gives 12, while "12a" leaves a rest and an empty name has no
// digits, so both return false. Use `out` only after true, since "12a" has already written 12 to
// it.
bool ItemNumber(const Engine::GameObject* item, const char* who, int& out) {
    const std::string& name = item->name();
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, out);
    if (ec == std::errc() && ptr == end && !name.empty()) return true;
    Engine::Log::Error(std::string(who) + ": item \"" + name + "\" is not named by a number; skipped");
    return false;
}

// Copies the settings alone. Slots, tweeners and canvas group start empty, so the copy never holds
// the original's items and finds its own parts in Create.
BaseScrollList::BaseScrollList(const BaseScrollList& other)
    : MonoBehaviour(other),
      prefabName(other.prefabName),
      isGetByPool(other.isGetByPool),
      isAutoRecovery(other.isAutoRecovery) {}

void BaseScrollList::Awake() { Create(); }

void BaseScrollList::Create() {
    if (auto* grid = gameObject()->GetComponentInChildren<Engine::GridLayoutGroup>(true)) {
        Engine::GameObject* holder = grid->gameObject();
        auto* group = holder->GetComponent<Engine::CanvasGroup>();
        canvasGroup = group ? group : holder->AddComponent<Engine::CanvasGroup>();
    }
    // Cleared first so that a second call does not list each tweener twice.
    tweeners.clear();
    for (UITween::UITweener* t : gameObject()->GetComponents<UITween::UITweener>()) tweeners.emplace_back(t);
    haveAnim = !tweeners.empty();
}

Engine::GameObject* BaseScrollList::GetObj() {
    GamePoolManager* manager = GamePoolManager::Instance();
    GameObjectPool* pool = manager ? manager->ObjPool() : nullptr;
    return pool ? pool->GetToCache(prefabName + ".prefab", false) : nullptr;
}

void BaseScrollList::ReturnOne(Engine::GameObject* item) {
    for (UIGoTable* table : item->GetComponentsInChildren<UIGoTable>(true)) table->Clear();
    GamePoolManager* manager = GamePoolManager::Instance();
    if (GameObjectPool* pool = manager ? manager->ObjPool() : nullptr) pool->RetrunToCache(item, prefabName, false);
}

void BaseScrollList::RetrunToCache() {
    if (!isGetByPool) return;
    for (const auto& h : Items)
        if (Engine::GameObject* item = h.Get(); item && !item->isDestroyed()) ReturnOne(item);
    Items.clear();
}

void BaseScrollList::PlayAnim(Engine::Transform* item, bool isLast) {
    if (!haveAnim || over) return;
    for (const auto& h : tweeners) {
        UITween::UITweener* tweener = h.Get();
        if (!tweener) continue;
        tweener->Play(item);
        tweener->Set();
        if (isLast && tweener->tween.IsActive()) {
            // The callback holds a handle instead of `this`, because the list may be destroyed
            // before the tween ends.
            Engine::Handle<BaseScrollList> self(this);
            tweener->tween.OnComplete([self] {
                if (BaseScrollList* list = self.Get()) list->EnableHandle(true);
            });
        }
    }
}

void BaseScrollList::KillAnim() {
    for (const auto& h : tweeners)
        if (UITween::UITweener* tweener = h.Get())
            Engine::TweenManager::Get().KillById(Engine::IdOf(static_cast<const Engine::Component*>(tweener)), false);
}

void BaseScrollList::EnableHandle(bool state) {
    over = state;
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = state;
}

void BaseScrollList::OnDisable() {
    if (isAutoRecovery) RetrunToCache();
    KillAnim();
}

}  // namespace Corvane

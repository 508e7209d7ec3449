/*
 * Borrows an effect object from the pool, shows it, and leaves a delayed call to return it, all
 * inside the constructor.
 */
#include "ui/widgets/ScreenClickEffect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TaskDelay.h"
#include "framework/assets/GamePoolManager.h"
#include "ui/framework/UIEffectSortOrder.h"

namespace Corvane {

ScreenClickEffect::ScreenClickEffect(const std::string& name, float life, Engine::Transform* root,
                                     Engine::Vector3 position) {
    GamePoolManager* pools = GamePoolManager::Instance();
    GameObjectPool* pool = pools ? pools->ObjPool() : nullptr;
    Engine::GameObject* go = pool ? pool->GetToCache(name, false) : nullptr;
    if (!go) return;
    // Re-parenting keeps the world placement and so rewrites the local values; scale and position
    // must follow it.
    go->transform()->SetParent(root, true);
    go->transform()->SetLocalScale(Engine::Vector3::one());
    go->transform()->SetLocalPosition(position);
    go->SetActive(true);
    if (auto* order = go->GetComponent<UIEffectSortOrder>()) order->SetBaseOrder(kBaseOrder);
    // The wait holds a handle and asks for the pool again, since either may be gone by then. A
    // life of 0.35 gives 350 ms.
    Engine::TaskDelay(int(std::lround(life * 1000.0f)), [effect = Engine::Handle<Engine::GameObject>(go)] {
        Engine::GameObject* obj = effect.Get();
        GamePoolManager* owner = GamePoolManager::Instance();
        if (obj && !obj->isDestroyed() && owner && owner->ObjPool()) owner->ObjPool()->RetrunToCache(obj, "", false);
    });
}

}  // namespace Corvane

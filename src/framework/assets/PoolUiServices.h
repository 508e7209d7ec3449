#pragma once
// The user-interface operations the pool's display component calls, filled by the UI framework
// when it starts. Unset members: the effect loader takes from the pool directly, and the rect
// and node-table steps do nothing (headless objects without UI parts).
#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Corvane {

struct PoolUiServices {
    // XUIManager.SyncLoadUIEffect(name, root, isSelf): a pooled effect aligned with the
    // enclosing page's sort order.
    std::function<Engine::GameObject*(const std::string& name, Engine::GameObject* root, bool isSelf)>
        syncLoadUIEffect;
    // Gives a new holder object its rectangle transform and canvas group.
    std::function<void(Engine::GameObject* holder)> makeRectHolder;
    // Sizes `shown` to `host`'s rectangle, both anchors (0.5, 0.5), local position zero.
    std::function<void(Engine::GameObject* shown, Engine::GameObject* host)> fitToRect;
    // UIGoTable.Clear on every node table among the object's children.
    std::function<void(Engine::GameObject* obj)> clearNodeTables;

    static PoolUiServices& Current();
};

}  // namespace Corvane

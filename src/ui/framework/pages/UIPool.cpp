/*
 * Adapts the inherited object pool to windows: fetching resolves the object's window component,
 * and returning deactivates the object before parking it, doing nothing for a null window.
 */
#include "ui/framework/pages/UIPool.h"

#include "engine/core/GameObject.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Corvane::Pages {

XUIBaseWindow* UIPool::GetUIToCache(const std::string& name, bool isSelf) {
    Engine::GameObject* go = GetToCache(name + ".ui", isSelf);
    return go ? go->GetComponent<XUIBaseWindow>() : nullptr;
}

void UIPool::RetrunToCache(XUIBaseWindow* window) {
    if (!window) return;
    window->gameObject()->SetActive(false);
    RetrunToCache(window->gameObject(), "", false);
}

}  // namespace Corvane::Pages

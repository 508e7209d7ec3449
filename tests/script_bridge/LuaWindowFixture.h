#pragma once
// A Lua-backed window object as the pool hands it out: a copy's name, its parts added while it is
// inactive, woken when activated. With a node table the scripts get the table in Awake; the table
// lists one node, `node`, which is a button when `button` is set.
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventParam.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UILuaComponent.h"
#include "ui/framework/UINodeSingleton.h"

namespace Corvane::TestWindows {

inline UILuaComponent* MakeLuaWindow(const char* name, bool nodeTable, std::shared_ptr<EventParam> param = nullptr,
                                     const char* node = "@_btn_close", bool button = false) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name);
    go->SetActive(false);
    if (nodeTable) {
        Engine::GameObject* child = Engine::GameObject::CreateWith<Engine::RectTransform>(node, go->transform());
        if (button) child->AddComponent<Engine::Button>();
        auto* table = go->AddComponent<UIGoTable>();
        table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(go->transform());
    }
    auto* w = go->AddComponent<UILuaComponent>();
    w->SetParamData(std::move(param));
    go->SetActive(true);
    return w;
}

}  // namespace Corvane::TestWindows

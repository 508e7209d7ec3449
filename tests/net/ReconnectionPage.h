#pragma once
// The UI manager's root with its tips node, and the reconnection page parked in the pool with the
// named nodes the window uses (buttons, groups, the message text) and the loading texts it shows.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/language/LanguageManager.h"
#include "net/Reconnection.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/XUIManager.h"

namespace Corvane::NetTest {

inline Engine::GameObject* UiNode(const std::string& name, Engine::GameObject* parent) {
    return Engine::GameObject::CreateWith<Engine::RectTransform>(name,
                                                                 parent ? parent->transform() : nullptr);
}

// Parks the page in the pool of the running UI manager; answers the page object.
inline Engine::GameObject* ParkReconnectionPage() {
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    Engine::GameObject* page = UiNode(Reconnection::kPageName, nullptr);
    page->SetActive(false);
    auto* table = page->AddComponent<UIGoTable>();
    Engine::GameObject* btns = UiNode("obj_btns", page);
    const auto add = [&](const std::string& key, Engine::GameObject* node) {
        table->uiNodeArray.push_back({key, TreeRef(node), TreeRef(node)});
        return node;
    };
    add("obj_btns", btns);
    for (const char* key : {"btn_confirm", "btn_cancel"})
        add(key, UiNode(key, btns))->AddComponent<Engine::Button>();
    add("btn_go", UiNode("btn_go", page))->AddComponent<Engine::Button>();
    add("obj_load", UiNode("obj_load", page));
    Engine::GameObject* tips = add("obj_tips", UiNode("obj_tips", page));
    add("text_content", UiNode("text_content", tips))->AddComponent<Engine::Text>();
    page->AddComponent<Reconnection>();
    pool.RetrunToCache(page, "", false);
    return page;
}

// Installs the UI root and parks the page; the texts are "t<id>". Answers the page object.
inline Engine::GameObject* InstallReconnectionPage() {
    auto pack = std::make_shared<LanguagePack>();
    for (int32_t id : {100014, 100015, 100016, 100027})
        pack->configs.push_back({id, LanType::Text, "t" + std::to_string(id)});
    pack->InitData();
    LanguageManager::Instance()->languagePack = pack;

    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    Engine::GameObject* uiRoot = UiNode("uiroot_main", nullptr);
    Engine::GameObject* canvas = UiNode("Canvas", uiRoot);
    for (const char* name : {"CenterPageNode", "BattleUINode", "Top"}) UiNode(name, canvas);
    pool.RetrunToCache(uiRoot, "", false);
    XUIManager::Instance()->ChangeUIRoot("uiroot_main");
    return ParkReconnectionPage();
}

}  // namespace Corvane::NetTest

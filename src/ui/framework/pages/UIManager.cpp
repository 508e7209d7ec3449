/*
 * Keeps a registry of loaded pages in two forms: a map for lookup by name and a list for sibling
 * ordering. A show either refreshes the page found in the map or takes its object from the pool,
 * registers it, places it under the page root, orders the siblings and shows it. Hiding keeps the
 * registration, while closing drops it once the page's handshake has finished. Both containers
 * hold handles, so a page destroyed elsewhere reads as null and is treated as not loaded. The page
 * root has to be set, by Initialise or ChangeUIRoot, before pages can be placed.
 */
#include "ui/framework/pages/UIManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventParam.h"
#include "framework/core/TransformEx.h"
#include "ui/framework/PageOrder.h"
#include "ui/framework/pages/UIBaseComponent.h"
#include "ui/framework/pages/UIComponet.h"

namespace Corvane::Pages {

namespace {

GameObjectPool* ObjectPool() { return GamePoolManager::CurrentObjPool(); }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

void UIManager::Initialise() {
    Clear();
    m_UIRootObject = Engine::Handle<Engine::GameObject>(Engine::GameObject::Find("Canvas"));
}

void UIManager::ChangeUIRoot(const std::string& rootName) {
    // The page root set by an earlier change is a descendant of the installed root, so destroying
    // the installed one covers both. On the first change nothing is installed yet, and the page
    // root found by Initialise is destroyed instead.
    if (Engine::GameObject* old = installedRoot_.Get()) {
        Engine::Object::Destroy(old);
    } else if (Engine::GameObject* page = m_UIRootObject.Get()) {
        Engine::Object::Destroy(page);
    }
    // Both handles are emptied before the new root is fetched, so a failure below leaves no page
    // root instead of one pointing at the destroyed object.
    installedRoot_ = {};
    m_UIRootObject = {};
    GameObjectPool* pool = ObjectPool();
    Engine::GameObject* root = pool ? pool->GetToCache(rootName + ".ui", true) : nullptr;
    if (!root) {
        Engine::Log::Error("ChangeUIRoot: no ui root " + rootName);
        return;
    }
    installedRoot_ = Engine::Handle<Engine::GameObject>(root);
    // Out of the pool's inactive tree, so the pages under it can show.
    root->transform()->SetParent(nullptr, true);
    root->SetActive(true);
    root->transform()->SetPosition(Engine::Vector3::zero());
    root->transform()->SetLocalScale(Engine::Vector3::one());
    Engine::Transform* pages = root->transform()->Find("Canvas/CenterPageNode");
    if (!pages) {
        // The root without the node stays recorded in installedRoot_, so the next change still
        // destroys it, but the page root remains empty until then.
        Engine::Log::Error("ChangeUIRoot: " + rootName + " has no Canvas/CenterPageNode");
        return;
    }
    m_UIRootObject = Engine::Handle<Engine::GameObject>(pages->gameObject());
}

void UIManager::ShowPage(const std::string& pageName, std::shared_ptr<EventParam> param, Action onCompleted,
                         bool) {
    const std::string name = Lower(pageName);
    auto it = m_WindowDict.find(name);
    // An entry whose page has been destroyed gives null here and falls through to a fresh load.
    // For example, "UI_Page_Home" is looked up as "ui_page_home", and a dead handle under that key
    // is later overwritten.
    if (UIBaseComponent* page = it == m_WindowDict.end() ? nullptr : it->second.Get()) {
        page->SetParamData(std::move(param));
        try {
            if (!page->isShown) page->ShowWindow(nullptr);
            page->RefreshImpl();
        } catch (const std::exception& e) {
            Engine::Log::Error("ShowPage " + name + " exception: " + e.what());
        }
        return;
    }
    LoadAndShowWindow(name, std::move(param), std::move(onCompleted));
}

void UIManager::LoadAndShowWindow(const std::string& pageName, std::shared_ptr<EventParam> param,
                                  Action onCompleted) {
    // Capturing by reference works only because LoadBaseWindowAsync calls back before it returns;
    // if the load were ever deferred, param, onCompleted and pageName would dangle.
    LoadBaseWindowAsync(pageName, [&](UIBaseComponent* page) {
        if (!page) return;  // logged by the load
        page->SetParamData(param);
        try {
            if (page->isShown) {
                page->RefreshImpl();
            } else {
                // The ordering comes after registration, so the new page is already in the list
                // and takes its place among its siblings before it becomes visible.
                SetWidgetRenderLayer();
                page->ShowWindow(onCompleted);
            }
        } catch (const std::exception& e) {
            Engine::Log::Error("ShowPage " + pageName + " exception: " + e.what());
        }
    });
}

void UIManager::LoadBaseWindowAsync(const std::string& pageName,
                                    const std::function<void(UIBaseComponent*)>& callback) {
    auto known = m_WindowDict.find(pageName);
    if (UIBaseComponent* page = known == m_WindowDict.end() ? nullptr : known->second.Get()) {
        if (callback) callback(page);
        return;
    }
    // Input is held off while the page is taken and placed, and given back however that ends.
    struct Restore {
        // The event system is read once and kept as a handle, so the destructor enables the same
        // one that was disabled, and skips it if it was destroyed during the load.
        Engine::Handle<Engine::EventSystem> events;
        ~Restore() {
            if (Engine::EventSystem* e = events.Get()) e->SetEnabled(true);
        }
    } restore{Engine::Handle<Engine::EventSystem>(Engine::EventSystem::current())};
    if (Engine::EventSystem* events = restore.events.Get()) events->SetEnabled(false);

    try {
        GameObjectPool* pool = ObjectPool();
        Engine::GameObject* go = pool ? pool->GetToCache(pageName + ".ui", false) : nullptr;
        UIBaseComponent* page = go ? go->GetComponent<UIBaseComponent>() : nullptr;
        if (page) {
            // Registered before the callback runs, since the ordering done there works from
            // m_WindowList. When a dead page is loaded again, the map entry is replaced but its
            // old handle stays in the list until SetWidgetRenderLayer prunes it.
            m_WindowDict[pageName] = Engine::Handle<UIBaseComponent>(page);
            m_WindowList.emplace_back(page);
        }
        if (go) {
            if (Engine::GameObject* root = m_UIRootObject.Get()) {
                go->transform()->SetParent(root->transform(), true);
                TransformEx::Reset(go);
                if (auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform())) {
                    // Zero offsets put the page's edges exactly on its anchors, so this has to
                    // follow the new parent and the reset.
                    rect->SetOffsetMin({0, 0});
                    rect->SetOffsetMax({0, 0});
                }
            } else {
                Engine::Log::Error("no find ui root");
            }
        }
        if (!page) Engine::Log::Error("[ui no basewindow,name is ]" + pageName);
        if (callback) callback(page);
    } catch (const std::exception& e) {
        Engine::Log::Error("LoadBaseWindowAsync " + pageName + " exception: " + e.what());
    }
}

void UIManager::HidePage(const std::string& pageName, Action onCompleted, bool directly) {
    auto it = m_WindowDict.find(pageName);
    UIBaseComponent* page = it == m_WindowDict.end() ? nullptr : it->second.Get();
    if (!page) return;
    page->HideWindow(
        [onCompleted = std::move(onCompleted)] {
            if (onCompleted) onCompleted();
        },
        directly);
}

void UIManager::HideAllPage(const std::string& exception) {
    // A page's hooks may show or close pages meanwhile: the pages are taken first.
    std::vector<Engine::Handle<UIBaseComponent>> hidden;
    for (const auto& [name, h] : m_WindowDict) {
        if (name != exception) hidden.push_back(h);
    }
    for (const auto& h : hidden) {
        UIBaseComponent* page = h.Get();
        const UIComponet* config = page ? page->Config() : nullptr;
        // A page without a configuration counts as not marked, so it is hidden too.
        if (page && !(config && config->isSigleClose)) page->HideWindow(nullptr);
    }
}

void UIManager::DisplayAllPage() {
    // The names are copied because ShowPage can run page hooks and insert into or erase from the
    // map, which could invalidate an iterator held here.
    std::vector<std::string> names;
    for (const auto& entry : m_WindowDict) names.push_back(entry.first);
    for (const std::string& name : names) ShowPage(name);
}

void UIManager::ClosePage(const std::string& pageName, Action onCompleted, bool directly) {
    auto it = m_WindowDict.find(pageName);
    UIBaseComponent* page = it == m_WindowDict.end() ? nullptr : it->second.Get();
    if (!page) return;
    const Engine::Handle<UIBaseComponent> handle(page);
    page->CloseWindow(
        [pageName, handle, onCompleted = std::move(onCompleted)] {
            // An exit animation may let the close finish frames later: the registry is looked
            // up then, and a page registered anew under the name meanwhile is left alone.
            if (UIManager* manager = UIManager::Instance()) {
                // This runs after CloseWindow has disabled the page and deactivated or destroyed
                // its object. The manager is fetched again instead of capturing this, as it may no
                // longer exist by then.
                std::erase(manager->m_WindowList, handle);
                auto& dict = manager->m_WindowDict;
                if (auto entry = dict.find(pageName); entry != dict.end() && entry->second == handle)
                    dict.erase(entry);
            }
            if (onCompleted) onCompleted();
        },
        directly);
}

void UIManager::Clear() {
    m_WindowDict.clear();
    m_WindowList.clear();
}

void UIManager::SetWidgetRenderLayer() {
    // Pruning comes first because the loop below dereferences each handle's page unchecked. It
    // also keeps one slot per list entry in the same order, so slot 2 describes m_WindowList[2]
    // when both reach ApplyOrder.
    std::erase_if(m_WindowList, [](const Engine::Handle<UIBaseComponent>& p) { return !p.Get(); });
    std::vector<PageSlot> slots;
    for (const auto& h : m_WindowList) {
        UIBaseComponent* page = h.Get();
        PageSlot slot{page->transform()};
        if (const UIComponet* config = page->Config())
            slot = {page->transform(), config->pageOrder, config->ignoreOrger, config->isLastSibling};
        slots.push_back(slot);
    }
    ApplyOrder(m_WindowList, OrderPageSiblings(slots));
}

}  // namespace Corvane::Pages

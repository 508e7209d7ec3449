// The UI manager's windows: windows from the pool for the battle HUD and tips, and the
// registered-window pages with their show, hide and close life cycle.
#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/language/LanguageManager.h"
#include "ui/framework/PageOrder.h"
#include "ui/framework/XUIBaseWindow.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

GameObjectPool* WindowPool() { return GamePoolManager::CurrentObjPool(); }

// Zero rect offsets (the window fills its parent), local position zero, unit scale; the rotation
// is reset too when asked.
void ResetPose(Engine::Transform* t, bool rotation) {
    // Only a rect transform has offsets; a plain transform just gets the position, rotation and
    // scale below.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(t)) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    t->SetLocalPosition(Engine::Vector3::zero());
    if (rotation) t->SetLocalRotation(Engine::Quaternion::identity());
    t->SetLocalScale(Engine::Vector3::one());
}

std::string Lower(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void NoWindow(const std::string& pageName) { Engine::Log::Error("[ui no basewindow,name is ]" + pageName); }

}  // namespace

XUIBaseWindow* XUIManager::GetUIToCache(const std::string& name, bool isSelf) {
    Engine::GameObject* go = Take(name, isSelf);
    if (!go) return nullptr;
    XUIBaseWindow* window = go->GetComponent<XUIBaseWindow>();
    if (!window) {
        NoWindow(name);
        // The object has already left the pool, and the caller gets only null, so it must be
        // handed back here or nobody would hold it.
        if (GameObjectPool* pool = WindowPool()) pool->RetrunToCache(go, "", false);
    }
    return window;
}

XUIBaseWindow* XUIManager::GetBattleUI(const std::string& pageName, bool battleRoot) {
    std::string name = pageName;
    // With language type 2 the page is "ui_state2"; without a language manager it is "ui_state1".
    // Other names are used unchanged.
    if (name == "ui_state") {
        LanguageManager* language = LanguageManager::Instance();
        name += std::to_string(language ? language->type : 1);
    }
    XUIBaseWindow* window = GetUIToCache(name, false);
    if (!window) return nullptr;
    Engine::Transform* parent = battleRoot ? battleUIRoot.Get() : uiRoot.Get();
    // The battle node must exist even when the window is meant for the page root. If a root is
    // missing, the window is still enabled and returned, but stays where the pool left it.
    if (!battleUIRoot.Get() || !parent) {
        Engine::Log::Error("no find ui root");
    } else {
        window->transform()->SetParent(parent, true);
        // The pose follows the parenting because its values are local to the new parent; resetting
        // first would let the reparenting alter them.
        ResetPose(window->transform(), true);
    }
    window->SetEnabled(true);
    return window;
}

XUIBaseWindow* XUIManager::ShowTips(const std::string& pageName) {
    XUIBaseWindow* window = GetUIToCache(pageName, true);
    if (!window) return nullptr;
    Engine::Transform* top = TopRoot.Get();
    // Without the top node the window is returned neither placed nor activated here, so a non-null
    // result does not prove that the tip is visible.
    if (!top) {
        Engine::Log::Error("no find ui root");
        return window;
    }
    window->transform()->SetParent(top, true);
    ResetPose(window->transform(), false);
    window->gameObject()->SetActive(true);
    return window;
}

void XUIManager::ShowPage(const std::string& pageName, std::shared_ptr<EventParam> param,
                          WindowCompletion completion, bool) {
    // The page is registered under the lower-cased name: after ShowPage("UI_Bag") the other calls
    // must be given "ui_bag" to find it.
    LoadAndShowWindow(Lower(pageName), std::move(param), std::move(completion));
}

void XUIManager::LoadAndShowWindow(const std::string& pageName, std::shared_ptr<EventParam> param,
                                   WindowCompletion completion) {
    try {
        // Capturing by reference is sound because LoadBaseWindowAsync, despite its name, runs the
        // callback before it returns. If that call became deferred, `param` and `completion` would
        // have to be captured by value.
        LoadBaseWindowAsync(pageName, [&](XUIBaseWindow* window) {
            if (!window) return;  // logged by the load
            // The parameters go in before the refresh or the show, so both work with the new ones.
            window->SetParamData(param);
            if (window->isShown) {
                window->RefreshImpl();
            } else {
                // The new window is already in the list by now, so it gets its place among the
                // siblings before it is shown.
                SetWidgetRenderLayer();
                window->ShowWindow(completion);
            }
        });
    } catch (const std::exception& e) {
        Engine::Log::Error("ShowPage " + pageName + ": " + e.what());
    }
}

void XUIManager::LoadBaseWindowAsync(const std::string& pageName,
                                     const std::function<void(XUIBaseWindow*)>& callback) {
    // Input is held off while the page is taken and placed.
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (events) {
        events->SetEnabled(false);
        // A wait left from an earlier load is stopped first, so that the member tracks a single
        // routine.
        if (waitFrame_) StopCoroutine(waitFrame_);
        waitFrame_ = StartCoroutine(WaitOneFrame());
    }
    // Runs on each way out from here on, including the early returns and a throwing callback, so
    // input cannot stay off. Being destroyed at the end of the function, it also keeps input off
    // while the callback runs.
    struct Restore {
        XUIManager* self;
        Engine::Handle<Engine::EventSystem> events;
        ~Restore() {
            if (Engine::EventSystem* e = events.Get()) e->SetEnabled(true);
            // The member is emptied as the routine is stopped, so no later load tries to stop it
            // again.
            if (self->waitFrame_) self->StopCoroutine(std::exchange(self->waitFrame_, {}));
        }
    } restore{this, Engine::Handle<Engine::EventSystem>(events)};

    XUIBaseWindow* window = nullptr;
    try {
        Engine::GameObject* go = Take(pageName, false);
        if (!go) return;  // "no find ui:" logged; no window to hand over
        window = go->GetComponent<XUIBaseWindow>();
        if (window) {
            // A name shown again keeps one entry, at its place in the list.
            auto known = m_WindowDict.find(pageName);
            // The old handle is looked up before the dictionary entry is overwritten below, as it
            // is the only link to the list position. Showing "a" again with the list [a, b] gives
            // [new a, b]. If the old handle has already been dropped from the list, the window is
            // appended.
            auto at = known == m_WindowDict.end()
                          ? m_WindowList.end()
                          : std::find(m_WindowList.begin(), m_WindowList.end(), known->second);
            if (at != m_WindowList.end()) {
                *at = window;
            } else {
                m_WindowList.emplace_back(window);
            }
            m_WindowDict[pageName] = window;
        }
        // A missing root is only logged: the window stays registered and the callback still
        // receives it, unplaced.
        if (Engine::Transform* pages = uiRoot.Get(); !m_UIRootObject.Get() || !pages) {
            Engine::Log::Error("no find ui root");
        } else {
            go->transform()->SetParent(pages, true);
            ResetPose(go->transform(), true);
        }
        if (!window) NoWindow(pageName);
    } catch (const std::exception& e) {
        Engine::Log::Error("LoadBaseWindowAsync " + pageName + ": " + e.what());
        return;
    }
    // Outside the try, so what the callback throws reaches the caller. The window is null when the
    // page object carries none, so the callback must check it; when the page could not be taken,
    // the callback is not called at all.
    if (callback) callback(window);
}

Engine::Routine XUIManager::WaitOneFrame() { co_await Engine::WaitForNextFrame{}; }

void XUIManager::SetWidgetRenderLayer() {
    // Dead handles must go first: the loop below dereferences each entry unchecked, and slot i has
    // to describe window i when the computed order is applied to the list.
    std::erase_if(m_WindowList, [](const Engine::Handle<XUIBaseWindow>& w) { return !w.Get(); });
    std::vector<PageSlot> slots;
    for (const auto& h : m_WindowList) {
        XUIBaseWindow* w = h.Get();
        slots.push_back({w->transform(), w->pageOrder, w->ignoreOrger, w->isLastSibling});
    }
    ApplyOrder(m_WindowList, OrderPageSiblings(slots));
}

void XUIManager::HidePage(const std::string& pageName, WindowCompletion completion, bool directly) {
    auto it = m_WindowDict.find(pageName);
    XUIBaseWindow* window = it == m_WindowDict.end() ? nullptr : it->second.Get();
    // For an unknown name or a destroyed window nothing happens, and `completion` is not called.
    if (!window) return;
    window->HideWindow(
        [completion = std::move(completion)] {
            if (completion) completion();
        },
        directly);
}

void XUIManager::HideAllPage(const std::string& exceptName) {
    // A window's hooks may show or close pages meanwhile: the windows are taken first.
    std::vector<Engine::Handle<XUIBaseWindow>> hidden;
    for (const auto& [name, h] : m_WindowDict) {
        if (name != exceptName) hidden.push_back(h);
    }
    for (const auto& h : hidden) {
        // Resolved again at its turn, since the hooks of a window hidden earlier in this loop may
        // have destroyed this one.
        XUIBaseWindow* window = h.Get();
        if (window && !window->isSigleClose) window->HideWindow(nullptr);
    }
}

void XUIManager::DisplayAllPage() {
    // The names are copied first because ShowPage writes to the dictionary, and hooks run by it
    // may erase entries while a direct loop would still be iterating.
    std::vector<std::string> names;
    for (const auto& entry : m_WindowDict) names.push_back(entry.first);
    for (const std::string& name : names) ShowPage(name);
}

void XUIManager::ClosePage(const std::string& pageName, WindowCompletion completion, bool directly) {
    auto it = m_WindowDict.find(pageName);
    XUIBaseWindow* window = it == m_WindowDict.end() ? nullptr : it->second.Get();
    if (!window) return;
    // Both are kept as handles because the close may finish frames later, when the window or its
    // object may no longer exist.
    const Engine::Handle<XUIBaseWindow> handle(window);
    const Engine::Handle<Engine::GameObject> object(window->gameObject());
    window->CloseWindow(
        [pageName, handle, object, completion = std::move(completion)] {
            // The object goes back to the pool first, then the registry forgets it, and
            // `completion` comes last, so it may show the same page again without its new entry
            // being erased.
            if (GameObjectPool* pool = WindowPool(); pool && object.Get())
                pool->RetrunToCache(object.Get(), "", false);
            // The scripts may let the close finish frames later: the registry is looked up then.
            if (XUIManager* manager = XUIManager::Instance()) {
                std::erase(manager->m_WindowList, handle);
                auto& dict = manager->m_WindowDict;
                // If the page was shown anew while this close was pending, the name now holds
                // another window. The comparison keeps that entry, and the list erase above
                // likewise removes only the closed window's handle.
                if (auto entry = dict.find(pageName); entry != dict.end() && entry->second == handle)
                    dict.erase(entry);
            }
            if (completion) completion();
        },
        directly);
}

// Only the registry is emptied: windows are neither hidden nor given back to the pool, and
// HidePage and ClosePage no longer find them by name.
void XUIManager::Clear() {
    m_WindowDict.clear();
    m_WindowList.clear();
}

XUIBaseWindow* XUIManager::GetGameIngWindow(const std::string&) const { return nullptr; }

}  // namespace Corvane

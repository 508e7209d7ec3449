/*
 * Takes UI pages from the object pool, places them under the page or battle root, and hands them
 * back later. Initialise installs the services the pool calls, and ChangeUIRoot must then find the
 * roots before a page can be placed. A page is loaded either at once or over two frames through a
 * coroutine; both ways end in ApplyLayerRule when the page sits under `uiRoot`. That rule derives
 * base sort orders from the order of the children and announces the base of masked pages. The
 * coroutines keep handles across their waits and look objects up again afterwards.
 */
#include "ui/framework/XUIManager.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolUiServices.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UISortOrder.h"

namespace Corvane {

namespace {

GameObjectPool* Pool() { return GamePoolManager::CurrentObjPool(); }

// A null parent gives null, so lookups can be chained below a root that lacks its canvas.
Engine::Transform* Child(Engine::Transform* parent, std::string_view name) {
    return parent ? parent->Find(name) : nullptr;
}

// Local pose reset, and for a rect transform both offsets zero (it fills its parent).
void Fill(Engine::Transform* t, Engine::Vector3 position) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(t)) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    // Set after the offsets, because both place a rect. In the reverse order the zero offsets
    // would undo a position such as {kParkX, 0, 0}.
    t->SetLocalPosition(position);
    t->SetLocalRotation(Engine::Quaternion::identity());
    t->SetLocalScale(Engine::Vector3::one());
}

// Headless, nothing is drawn: clearing the screen before a full page has nothing to clear.
void ClearScreen() {}

}  // namespace

void XUIManager::Initialise() {
    const std::string stored = LocalSave::Get("ClickEffect", "");
    // With nothing saved the effect is on; otherwise only "1" turns it on, so a stored "0" gives
    // false.
    clickEffect = stored.empty() || stored == "1";
    m_WindowDict.clear();
    m_WindowList.clear();
    // Provisional: ChangeUIRoot replaces it with the object of CenterPageNode.
    m_UIRootObject = Engine::Handle<Engine::GameObject>(Engine::GameObject::Find("Canvas"));
    GrayscaleMat = "UI/Material/grayscalemat";
    GrayscaleMat2 = "UI/Material/grayscalemat2";
    MaskDefault = "UI/Material/MaskDefault";
    Layer_UI = Engine::LayerMask::NameToLayer("UI");
    Layer_OutUI = Engine::LayerMask::NameToLayer("OutUI");

    PoolUiServices& services = PoolUiServices::Current();
    // The manager is looked up at each call instead of being captured, so the service answers null
    // when there is no instance.
    services.syncLoadUIEffect = [](const std::string& name, Engine::GameObject* at, bool isSelf) {
        XUIManager* manager = XUIManager::Instance();
        return manager ? manager->SyncLoadUIEffect(name, at, isSelf) : nullptr;
    };
    services.makeRectHolder = [](Engine::GameObject* holder) {
        if (!holder) return;
        holder->UpgradeTransform<Engine::RectTransform>();
        if (!holder->GetComponent<Engine::CanvasGroup>()) holder->AddComponent<Engine::CanvasGroup>();
    };
    services.fitToRect = [](Engine::GameObject* shown, Engine::GameObject* host) {
        auto* rect = shown ? dynamic_cast<Engine::RectTransform*>(shown->transform()) : nullptr;
        auto* hostRect = host ? dynamic_cast<Engine::RectTransform*>(host->transform()) : nullptr;
        if (!rect) return;
        // With both anchors on one point the size delta is the size itself: a host of 200 by 100
        // makes the rect 200 by 100. Without a host rect the size delta is left alone.
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        if (hostRect) rect->SetSizeDelta(hostRect->size());
        rect->SetLocalPosition(Engine::Vector3::zero());
    };
    services.clearNodeTables = [](Engine::GameObject* obj) {
        if (!obj) return;
        for (UIGoTable* table : obj->GetComponentsInChildren<UIGoTable>(true)) table->Clear();
    };
}

void XUIManager::ChangeUIRoot(const std::string& rootName) {
    // A living root is kept and the call ignored. Once that root has been destroyed its handle is
    // empty and a new one can be loaded.
    if (root.Get()) return;
    m_UIRootObject.Reset();
    GameObjectPool* pool = Pool();
    Engine::GameObject* go = pool ? pool->GetToCache(rootName + ".ui", true) : nullptr;
    if (!go) {
        Engine::Log::Error("no find ui root: " + rootName);
        return;
    }
    go->SetActive(true);
    Engine::Object::DontDestroyOnLoad(go);
    go->transform()->SetParent(nullptr, false);
    go->transform()->SetLocalPosition(Engine::Vector3::zero());
    go->transform()->SetLocalRotation(Engine::Quaternion::identity());
    go->transform()->SetLocalScale(Engine::Vector3::one());
    root = Engine::Handle<Engine::Transform>(go->transform());
    Engine::Camera* camera = nullptr;
    for (Engine::Camera* c : go->GetComponentsInChildren<Engine::Camera>()) {
        camera = c;
        break;
    }
    // Holds the first camera found, or stays empty; GetClickPosition works without one.
    UICamera = Engine::Handle<Engine::Camera>(camera);
    Engine::Transform* canvas = Child(go->transform(), "Canvas");
    // From here on a missing node only leaves its handle empty. Without CenterPageNode, for
    // example, later page loads log that there is no root.
    canvasTrans = Engine::Handle<Engine::Transform>(canvas);
    Engine::Transform* pages = Child(canvas, "CenterPageNode");
    uiRoot = Engine::Handle<Engine::Transform>(pages);
    m_UIRootObject = Engine::Handle<Engine::GameObject>(pages ? pages->gameObject() : nullptr);
    Engine::Transform* battle = Child(canvas, "BattleUINode");
    battleUIRoot = Engine::Handle<Engine::Transform>(battle);
    battleRootObject = Engine::Handle<Engine::GameObject>(battle ? battle->gameObject() : nullptr);
    if (Engine::Transform* touch = Child(canvas, "UI3DEventNode")) {
        EventListener::Get(touch->gameObject())->onPress = [](Engine::GameObject* obj, bool pressed) {
            if (XUIManager* manager = XUIManager::Instance()) manager->OnPress(obj, pressed);
        };
    }
    TopRoot = Engine::Handle<Engine::Transform>(Child(canvas, "Top"));
}

void XUIManager::OnPress(Engine::GameObject*, bool pressed) {
    EventManager::Notify(B_EventType::SCENE_PRESS, pressed);
}

// Pages are pooled under their name plus ".ui", so "bag" is fetched as "bag.ui". Having no pool is
// logged and answered like a missing page.
Engine::GameObject* XUIManager::Take(const std::string& pageName, bool isSelf) {
    GameObjectPool* pool = Pool();
    Engine::GameObject* page = pool ? pool->GetToCache(pageName + ".ui", isSelf) : nullptr;
    if (!page) Engine::Log::Error("no find ui:" + pageName);
    return page;
}

ScriptRef XUIManager::BuildTable(UIGoTable* table) {
    // A page without a node table is still shown; its caller just gets a null table.
    if (!table) return nullptr;
    if (table->Layer == UILayer::Full) ClearScreen();
    return table->CreateLuaGoTable();
}

ScriptRef XUIManager::LoadUI(const std::string& pageName, bool isSelf) {
    return GetUITable(pageName, uiRoot.Get(), isSelf);
}

ScriptRef XUIManager::LoadBattleUI(const std::string& pageName, bool isSelf) {
    return GetUITable(pageName, battleUIRoot.Get(), isSelf);
}

void XUIManager::LoadUI(const std::string& pageName, const ScriptRef& fn, bool isSelf) {
    GetUITable(pageName, uiRoot.Get(), fn, isSelf);
}

void XUIManager::LoadBattleUI(const std::string& pageName, const ScriptRef& fn, bool isSelf) {
    GetUITable(pageName, battleUIRoot.Get(), fn, isSelf);
}

// Loads within the call. Without a root the error is logged, but the page is still activated and
// its table returned.
ScriptRef XUIManager::GetUITable(const std::string& pageName, Engine::Transform* targetRoot, bool isSelf) {
    Engine::GameObject* page = Take(pageName, isSelf);
    if (!page) return nullptr;
    ScriptRef result = BuildTable(page->GetComponent<UIGoTable>());
    if (targetRoot) {
        page->transform()->SetParent(targetRoot, true);
        Fill(page->transform(), Engine::Vector3::zero());
    } else {
        Engine::Log::Error("no find ui root");
    }
    page->SetActive(true);
    // Must follow SetParent, since the rule takes this page to be the last child of `uiRoot`.
    // Battle pages get no base order.
    if (targetRoot && targetRoot == uiRoot.Get()) ApplyLayerRule(page);
    return result;
}

Engine::Coroutine XUIManager::GetUITable(const std::string& pageName, Engine::Transform* targetRoot,
                                         const ScriptRef& fn, bool isSelf) {
    // The root travels as a handle and the other arguments are copied into the routine, because it
    // outlives this call and references to the caller's values could dangle.
    return StartCoroutine(TwoFrameLoad(pageName, Engine::Handle<Engine::Transform>(targetRoot), fn, isSelf));
}

Engine::Routine XUIManager::TwoFrameLoad(std::string pageName, Engine::Handle<Engine::Transform> target,
                                         ScriptRef fn, bool isSelf) {
    // Here `fn` is not called at all, unlike the case of a page that cannot be taken, where it
    // receives nil.
    if (!target.Get()) {
        Engine::Log::Error("no find ui root");
        co_return;
    }
    Engine::GameObject* taken = Take(pageName, isSelf);
    if (!taken) {
        UiScript::Call(fn, std::monostate{});
        co_return;
    }
    ScriptRef result = BuildTable(taken->GetComponent<UIGoTable>());
    taken->SetActive(true);
    // The page spends its first frame under the battle root, whatever its target is, moved aside
    // by kParkX and with its canvases on the OutUI layer. It is thus active before it is shown in
    // place.
    taken->transform()->SetParent(battleUIRoot.Get(), true);
    Fill(taken->transform(), {kParkX, 0, 0});
    std::vector<Engine::Handle<Engine::GameObject>> canvases;
    // Collected after activation, so canvases that components add while waking are included.
    // Inactive ones count too.
    for (Engine::Canvas* c : taken->GetComponentsInChildren<Engine::Canvas>(true)) {
        c->gameObject()->SetLayer(Layer_OutUI);
        canvases.emplace_back(c->gameObject());
    }
    // Raw pointers must not be used past the wait: the page or the target may be destroyed
    // meanwhile.
    const Engine::Handle<Engine::GameObject> page(taken);
    co_await Engine::WaitForNextFrame{};
    Engine::GameObject* go = page.Get();
    Engine::Transform* targetRoot = target.Get();
    // The load ends here without calling `fn`.
    if (!go || go->isDestroyed() || !targetRoot) {
        Engine::Log::Error("LoadUI: " + pageName + " or its root went away before it was placed");
        co_return;
    }
    for (const auto& c : canvases) {
        // Each canvas object goes to the UI layer, whatever layer it had before it was parked.
        if (Engine::GameObject* obj = c.Get()) obj->SetLayer(Layer_UI);
    }
    go->transform()->SetParent(targetRoot, true);
    go->transform()->SetLocalPosition(Engine::Vector3::zero());
    if (targetRoot == uiRoot.Get()) ApplyLayerRule(go);
    if (result) {
        UiScript::Call(fn, result);
    } else {
        UiScript::Call(fn, std::monostate{});
    }
}

void XUIManager::SetBase(Engine::GameObject* page, int32_t base) {
    // The page's own sort order is optional, while effects are set throughout the page, inactive
    // ones included.
    if (auto* order = page->GetComponent<UISortOrder>()) order->SetBaseOrder(base);
    for (UIEffectSortOrder* effect : page->GetComponentsInChildren<UIEffectSortOrder>(true))
        effect->SetBaseOrder(base);
}

void XUIManager::Announce(int32_t base) { EventManager::Notify(B_EventType::UI_PAGECHANGED, std::any(base)); }

void XUIManager::ApplyLayerRule(Engine::GameObject* page) {
    UIGoTable* table = page->GetComponent<UIGoTable>();
    // A page without a table is ordered like a full one. Item pages keep their orders, Inner pages
    // take theirs from the canvas they sit in, and the other layers stack above the previous page.
    const UILayer layer = table ? table->Layer : UILayer::Full;
    if (layer == UILayer::Item) return;
    if (layer == UILayer::Inner) {
        StartCoroutine(InnerOrder(Engine::Handle<Engine::GameObject>(page)));
        return;
    }
    Engine::Transform* pages = uiRoot.Get();
    int32_t base = 0;
    // The first page gets 0. After a page with base 200 the next gets 300, and after one without a
    // sort order it gets 100. Only the neighbour is read, so bases follow sibling order. The sum
    // is made in 64 bits because a signed 32-bit addition could overflow.
    if (pages && pages->childCount() >= 2) {
        // The page placed before this one; one without a sort order counts as base 0.
        const auto* before =
            pages->children()[pages->children().size() - 2]->gameObject()->GetComponent<UISortOrder>();
        base = int32_t(int64_t(before ? before->BaseOrder() : 0) + 100);
    }
    SetBase(page, base);
    if (table && table->ExistMask) Announce(base);
}

Engine::Routine XUIManager::InnerOrder(Engine::Handle<Engine::GameObject> page) {
    // Waiting for the end of the frame lets orders set during this frame reach the parent's canvas
    // before they are read.
    co_await Engine::WaitForEndOfFrame{};
    Engine::GameObject* go = page.Get();
    if (!go) co_return;
    Engine::Transform* parent = go->transform()->parent();
    const int32_t base = Engine::Canvas::SortingOrderAt(parent ? parent->gameObject() : nullptr);
    SetBase(go, base);
    if (UIGoTable* table = go->GetComponent<UIGoTable>(); table && table->ExistMask) Announce(base);
}

// Walks from the last child to the first and stops at the first masked page. With masked pages at
// 0 and 100 below an unmasked one at 200 the answer is 100. It is 0 when no page has a mask, and
// also when the masked page has no sort order.
int32_t XUIManager::TopMaskedBase() const {
    Engine::Transform* pages = uiRoot.Get();
    if (!pages) return 0;
    for (size_t i = pages->children().size(); i-- > 0;) {
        Engine::GameObject* child = pages->children()[i]->gameObject();
        UIGoTable* table = child->GetComponent<UIGoTable>();
        if (!table || !table->ExistMask) continue;
        const auto* order = child->GetComponent<UISortOrder>();
        return order ? order->BaseOrder() : 0;
    }
    return 0;
}

// The return waits a frame, so the page stays in place for the rest of the current call. One
// destroyed by then is skipped.
void XUIManager::ReturnUI(Engine::GameObject* pageObject) {
    StartCoroutine(ReturnLater(Engine::Handle<Engine::GameObject>(pageObject)));
}

Engine::Routine XUIManager::ReturnLater(Engine::Handle<Engine::GameObject> page) {
    co_await Engine::WaitForNextFrame{};
    Engine::GameObject* go = page.Get();
    if (!go || go->isDestroyed()) co_return;
    const UIGoTable* table = go->GetComponent<UIGoTable>();
    // Read before the return, after which the page belongs to the pool.
    const bool masked = table && table->ExistMask;
    if (GameObjectPool* pool = Pool()) pool->RetrunToCache(go, "", false);
    // Computed after the return, so a page the pool has moved out of `uiRoot` no longer counts. If
    // the masked page at 100 leaves and another masked one remains at 0, 0 is announced.
    const int32_t base = TopMaskedBase();
    if (masked) Announce(base);
}

void XUIManager::ClearUI(const std::string& name, bool) { StartCoroutine(ClearLater(name)); }

Engine::Routine XUIManager::ClearLater(std::string name) {
    // Two waits, to the end of the next frame: a ReturnUI begun in the same frame hands its page
    // back during that frame, before the entry is cleared. The entry is looked up only afterwards,
    // as it may have gone.
    co_await Engine::WaitForNextFrame{};
    co_await Engine::WaitForEndOfFrame{};
    GameObjectPool* pool = Pool();
    if (PrefabItem* entry = pool ? pool->Find(name) : nullptr) entry->Dispose(PoolDisposeLevel::Clear);
}

void XUIManager::ReturnAllUI() {
    GameObjectPool* pool = Pool();
    for (const auto& node : {battleUIRoot, uiRoot, TopRoot}) {
        Engine::Transform* parent = node.Get();
        if (!parent) continue;
        // A copy, because returning a child can change the parent's own list during the loop.
        const std::vector<Engine::Transform*> children = parent->children();
        for (size_t i = children.size(); i-- > 0;) {
            Engine::GameObject* child = children[i]->gameObject();
            // Copied while the child is still ours, since the name is needed after the return or
            // destroy.
            const std::string name = child->name();
            if (pool && pool->Find(name)) {
                pool->RetrunToCache(child, "", false);  // the entry's clear destroys it
            } else {
                Engine::Object::Destroy(child);
            }
            // Scheduled for each child, pooled or not. ClearLater looks the name up again, so one
            // without an entry does nothing, and the clear comes after the returns made here.
            ClearUI(name, false);
        }
    }
}

Engine::Vector2 XUIManager::GetClickPosition() {
    Engine::EventSystem* events = Engine::EventSystem::current();
    const Engine::Vector2 screen = events ? events->mousePosition() : Engine::Vector2{};
    Engine::Camera* camera = UICamera.Get();
    // The start of the ray stands for the clicked point in the world. Without a camera the screen
    // point is used directly, so (300, 200) becomes (300, 200, 0), and without a page root that is
    // also the result.
    const Engine::Vector3 world =
        camera ? camera->ScreenPointToRay(screen).origin : Engine::Vector3{screen.x, screen.y, 0};
    auto* pages = dynamic_cast<Engine::RectTransform*>(uiRoot.Get());
    const Engine::Vector3 local = pages ? pages->InverseTransformPoint(world) : world;
    return {local.x, local.y};
}

void XUIManager::ActiveBattleRoot(bool active) {
    if (Engine::GameObject* battle = battleRootObject.Get()) battle->SetActive(active);
}

Engine::GameObject* XUIManager::SyncLoadUIEffect(const std::string& name, Engine::GameObject* at,
                                                 bool isSelf) {
    GameObjectPool* pool = Pool();
    // The name is the complete pool key here; no ".ui" is added as in Take. Without a pool the
    // result is null.
    Engine::GameObject* go = pool ? pool->GetToCache(name, isSelf) : nullptr;
    AlignEffect(go, at);
    return go;
}

}  // namespace Corvane

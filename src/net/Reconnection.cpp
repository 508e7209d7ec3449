/*
 * Draws the connection tips page from the static Type and passes the player's choice back to the
 * scripts. RefreshUI takes a Layout for the current kind, switches the page's node groups and sets
 * the text; the buttons lead to another wait or to XGame.ReConnection. Type has to be set before
 * the page is enabled, because OnEnable draws from it and OnDisable resets it to None. Nodes are
 * looked up in go_table, which Awake fills, and a missing node is skipped.
 */
#include "net/Reconnection.h"

#include <nlohmann/json.hpp>

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/UtilLua.h"
#include "framework/language/LanguageManager.h"
#include "ui/framework/UIGoTable.h"

namespace Corvane {

namespace {

// What each kind shows: the loading text and which of the page's groups are up.
struct Layout {
    int32_t textId;
    bool load;  // the waiting indicator
    bool tips;  // the message group
    bool btns;  // confirm and cancel
    bool go;    // the single way out
};

// The values follow the field order of Layout. Maintaining, for example, gives text 100015 with
// obj_tips and btn_go up, obj_load and obj_btns down. None lands in the default: the indicator
// alone, with no timer, since RefreshUI starts the wait for MessageDelay only.
Layout LayoutOf(ReConType type) {
    switch (type) {
        case ReConType::MessageDelay:
            return {100014, true, false, true, false};
        case ReConType::ConnectError:
            return {100014, false, true, false, true};
        case ReConType::Maintaining:
            return {100015, false, true, false, true};
        case ReConType::Update:
            return {100016, false, true, false, true};
        case ReConType::RepeatLogin:
            return {100027, false, true, false, true};
        default:
            return {100014, true, false, false, false};
    }
}

std::string LoadingText(int32_t id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language ? language->GetLoadingText(id) : std::string();
}

}  // namespace

// With no default label, a compiler can warn about a kind that is not named here; the last return
// serves numbers outside the enum.
std::string_view ReConTypeName(ReConType type) {
    switch (type) {
        case ReConType::None:
            return "None";
        case ReConType::MessageDelay:
            return "MessageDelay";
        case ReConType::ConnectError:
            return "ConnectError";
        case ReConType::Maintaining:
            return "Maintaining";
        case ReConType::Update:
            return "Update";
        case ReConType::RepeatLogin:
            return "RepeatLogin";
    }
    return "Unknown";
}

void Reconnection::RegisterPrefabType() {
    static const bool registered = [] {
        Engine::PrefabComponents::RegisterType<Reconnection>("Reconnection",
                                                             [](Reconnection&, const nlohmann::json&) {});
        return true;
    }();
    (void)registered;
}

// The instance is set before the early returns, so Instance() finds the window even when its node
// table is missing or unreadable. In those cases no button is bound.
void Reconnection::Awake() {
    instance = Engine::Handle<Reconnection>(this);
    uiGoTable = gameObject()->GetComponent<UIGoTable>();
    if (uiGoTable == nullptr) {
        Engine::Log::Error("Reconnection: the page has no node table");
        return;
    }
    try {
        go_table = uiGoTable->GetUiDic();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Reconnection: ") + e.what());
        return;
    }
    const auto bind = [this](const char* key, bool clear, void (Reconnection::*handler)()) {
        Engine::GameObject* node = Node(key);
        Engine::Button* button = node ? node->GetComponent<Engine::Button>() : nullptr;
        if (button == nullptr) {
            Engine::Log::Error(std::string("Reconnection: no button \"") + key + "\"");
            return;
        }
        if (clear) button->onClick.RemoveAllListeners();
        // The listener holds a handle instead of `this` and tests it on each click, so it does not
        // rely on the window outliving the button.
        const Engine::Handle<Reconnection> self(this);
        button->onClick.AddListener([self, handler] {
            if (Reconnection* window = self.Get()) (window->*handler)();
        });
    };
    bind("btn_confirm", true, &Reconnection::Reconnect);
    bind("btn_cancel", true, &Reconnection::ReLogin);
    // Unlike the other two, this button keeps the listeners it already has and gains Exit.
    bind("btn_go", false, &Reconnection::Exit);
}

void Reconnection::OnEnable() { RefreshUI(); }

// Resetting Type lets the next showing start from a lower kind again, and stopping the coroutines
// keeps a pending wait from switching nodes later.
void Reconnection::OnDisable() {
    state_ = false;
    Type = ReConType::None;
    StopAllCoroutines();
}

Engine::GameObject* Reconnection::Node(const std::string& key) {
    auto it = go_table.find(key);
    return it == go_table.end() ? nullptr : it->second.object();
}

void Reconnection::SetActive(const std::string& key, bool active) {
    if (Engine::GameObject* node = Node(key)) node->SetActive(active);
}

void Reconnection::RefreshUI() {
    // A wait left from an earlier kind would otherwise hide obj_load and raise obj_tips over the
    // new layout. For a repeated MessageDelay the ten seconds start again.
    StopAllCoroutines();
    state_ = true;
    const Layout layout = LayoutOf(Type);
    if (Type == ReConType::MessageDelay) StartWaiting();
    Engine::Log::Error("Reconnection text id:" + std::to_string(layout.textId));
    SetActive("obj_load", layout.load);
    SetActive("obj_tips", layout.tips);
    SetActive("btn_go", layout.go);
    SetActive("obj_btns", layout.btns);
    if (Engine::GameObject* node = Node("text_content"))
        if (auto* text = node->GetComponent<Engine::Text>()) text->SetText(LoadingText(layout.textId));
}

void Reconnection::StartWaiting() { StartCoroutine(Waiting()); }

// Only swaps the indicator for the message group; RefreshUI has already set the text and the
// buttons.
Engine::Routine Reconnection::Waiting() {
    co_await Engine::WaitForSeconds{kWaitSeconds};
    SetActive("obj_load", false);
    SetActive("obj_tips", true);
}

void Reconnection::Reconnect() {
    Engine::Log::Info("Reconnect --------------->Type:" + std::string(ReConTypeName(Type)));
    if (Type == ReConType::ConnectError) {
        Exit();
        return;
    }
    SetActive("obj_load", true);
    SetActive("obj_tips", false);
    // Lua keeps retrying by itself; the window waits again while it still shows.
    if (state_ && gameObject()->activeInHierarchy()) StartWaiting();
}

void Reconnection::ReLogin() { Exit(); }

// Closing comes first: deactivation runs OnDisable, which clears Type, and a page the script opens
// during the call is not closed again from here.
void Reconnection::Exit() {
    Close();
    UtilLua::CallMethod("XGame", "ReConnection", {});
}

// Without a pool manager or object pool the window just stays inactive.
void Reconnection::Close() {
    gameObject()->SetActive(false);
    GamePoolManager* pools = GamePoolManager::Instance();
    if (GameObjectPool* pool = pools ? pools->ObjPool() : nullptr)
        pool->RetrunToCache(gameObject(), "", false);
}

}  // namespace Corvane

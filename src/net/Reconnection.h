#pragma once
// The reconnection window: one pooled tips page ("ui_page_reconnection") that tells the player the
// connection is slow, lost, under maintenance, outdated or taken over by a second login, and hands
// every decision back to the scripts through XGame.ReConnection. The network manager opens and
// closes it (NetworkManager::ShowConnectPage / CloseConnectPage). Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "ui/framework/TreeRef.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Corvane {

class UIGoTable;

// The window's kind; the numeric order is the priority: a shown window only moves up.
enum class ReConType : int32_t {
    None = -1,
    MessageDelay = 0,
    ConnectError = 1,
    Maintaining = 2,
    Update = 3,
    RepeatLogin = 4,
};

std::string_view ReConTypeName(ReConType type);

class Reconnection : public XUIBaseWindow {
public:
    static constexpr const char* kPageName = "ui_page_reconnection";
    // Seconds the waiting indicator shows before the message of a slow connection.
    static constexpr float kWaitSeconds = 10.0f;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<Reconnection>(*this);
    }
    // The type the packed page names ("Reconnection"; no fields: its nodes come from the page's
    // node table). Once; a second call changes nothing.
    static void RegisterPrefabType();

    // True while the window is enabled and shown.
    bool State() const { return state_; }
    UIGoTable* uiGoTable = nullptr;
    std::map<std::string, TreeRef> go_table;

    // The last window created; kept while the window sits in the pool.
    static Reconnection* Instance() { return instance.Get(); }
    static inline Engine::Handle<Reconnection> instance;
    // The current kind; None when no window shows.
    static inline ReConType Type = ReConType::None;

    // Shows the content of the current kind (also on every enabling).
    void RefreshUI();
    // The button handlers: "btn_confirm", "btn_cancel", "btn_go".
    void Reconnect();
    void ReLogin();
    void Exit();
    // Deactivates the window and gives it back to the object pool.
    void Close();

    // The window's own steps in place of the base's.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::GameObject* Node(const std::string& key);
    void SetActive(const std::string& key, bool active);
    void StartWaiting();
    Engine::Routine Waiting();

    bool state_ = false;
};

}  // namespace Corvane

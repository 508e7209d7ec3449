#pragma once
// The base of every window: turns the engine's moments into overridable operations, ticks once a
// second of game time from its first frame, and shows, hides and closes the window. Closing is a
// handshake: OnCloseIng receives a continuation that finishes the close (hides the window and,
// unless it is cached, destroys it) and may run it later. A close finishes once: running its
// continuation again does nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/framework/C2LuaDelege.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Corvane {

class EventParam;

class XUIBaseWindow : public Engine::MonoBehaviour {
public:
    using Completion = std::function<void()>;

    XUIBaseWindow() = default;
    // A copy (Instantiate) takes the authored fields; its run-time state and holders are its own.
    XUIBaseWindow(const XUIBaseWindow& other);
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<XUIBaseWindow>(*this);
    }

    bool isShown = false;
    int32_t pageOrder = 0;
    bool defaultOpen = false;
    bool ignoreOrger = false;
    bool isLastSibling = false;
    bool isHideOther = false;
    bool isSigleClose = false;
    bool isCache = false;
    std::string bgMusic;
    Engine::Handle<Engine::Transform> _pageTrans;
    std::shared_ptr<EventParam> _paramData;
    // Shared so the scripts can hold them while the window lives (they see them gone after).
    std::shared_ptr<C2LuaDelege> ResultCall = std::make_shared<C2LuaDelege>();
    std::shared_ptr<C2LuaDelege> CloseAgentHandler = std::make_shared<C2LuaDelege>();
    bool isStart = false;
    bool isShow = false;

    // The window object's name.
    virtual std::string Name() const;
    virtual void AwakeImpl() {}
    virtual void OnEnableImpl() {}
    virtual void StartImpl() {}
    virtual void UpdateImpl() {}
    virtual void OnDisableImpl() {}
    virtual void OnDestroyImpl() {}
    virtual void OnPerSecondTick() {}
    // Re-shows the content of a window that is shown again.
    virtual void RefreshImpl() {}
    // Marks the window shown, enables it, activates its object, then calls `completion`.
    virtual void ShowWindow(Completion completion);
    // Clears the shown mark, disables the window, deactivates its object, then calls
    // `completion`. `directly` is not used.
    virtual void HideWindow(Completion completion, bool directly = false);
    // Starts the close handshake; `completion` runs once the close has finished.
    virtual void CloseWindow(Completion completion, bool directly = false);
    // Asked to close: this one lets the close finish at once.
    virtual void OnCloseIng(Completion continuation);

    bool IsPageActive() const { return isShown; }
    void SetParamData(std::shared_ptr<EventParam> data) { _paramData = std::move(data); }
    // Runs StartImpl again when the window has started and is not enabled now.
    void ReStart();

    // The engine's moments. A kind that handles one itself replaces the base's handling of it.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Corvane

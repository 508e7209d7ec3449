#pragma once
// The base of a page run by the page-component framework: turns the engine's moments into
// overridable hooks, ticks once a second from its first frame, and shows, hides and closes the
// page. Closing is a handshake: OnCloseIng receives a continuation that finishes the close and
// may run it later (after an exit animation); it finishes once. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Corvane {
class EventParam;
}  // namespace Corvane

namespace Corvane::Pages {

class UIComponet;

class UIBaseComponent : public Engine::MonoBehaviour {
public:
    using Action = std::function<void()>;

    UIBaseComponent() = default;
    // A copy starts afresh: the state below is the run's, found again when the copy wakes.
    UIBaseComponent(const UIBaseComponent& other) : MonoBehaviour(other) {}
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIBaseComponent>(*this); }

    std::shared_ptr<EventParam> _paramData;  // the argument bag of the last show
    Engine::Handle<UIComponet> uiConfig;
    Engine::Handle<Engine::RectTransform> con;
    bool _start = false;  // the first frame is done
    bool isShown = false;

    virtual std::string Name() const { return {}; }
    virtual void _AwakeImpl() {}
    virtual void _EnableImpl() {}
    virtual void _StartImpl() {}
    virtual void _UpdateImpl() {}
    virtual void _DisableImpl() {}
    virtual void RefreshImpl() {}
    virtual void _DestroyImpl() {}
    virtual void TickPerSecond() {}
    virtual Engine::GameObject* GetWidget(const std::vector<std::string>& args);
    // Marks the page shown, activates its object, then calls `action`.
    virtual void ShowWindow(Action action);
    // Clears the shown mark, disables this component, deactivates the object, calls `action`.
    // `directly` is not used.
    virtual void HideWindow(Action action, bool directly = false);
    // Starts the close handshake; `action` runs once the close has finished: the page is then
    // destroyed, or kept inactive when its configuration says cacheable.
    virtual void CloseWindow(Action action, bool directly = false);
    // Asked to close: this one lets the close finish at once.
    virtual void OnCloseIng(Action call);
    virtual void OnAutoLoadedUIObj() {}
    virtual void OnInitHotFixUI() {}
    virtual void OnReleaseHotFixUI() {}

    bool IsPageActive() const { return isShown; }
    void SetParamData(std::shared_ptr<EventParam> param) { _paramData = std::move(param); }
    void Open() {}
    void Close() {}
    // The configuration of its object, also before it woke; null when it has none (the defaults).
    UIComponet* Config() const;
    bool Cacheable() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override { _UpdateImpl(); }
    void OnDisable() override { _DisableImpl(); }
    void OnDestroy() override { _DestroyImpl(); }
};

}  // namespace Corvane::Pages

#pragma once
// A window whose behaviour lives in two Lua modules named after it: "<name>View" and
// "<name>Ctrl" (the object name without "(Clone)"). Every operation calls its Lua function in the
// view module, then in the controller module, by dotted path resolved at each call. A function a
// module leaves out is skipped (logged once per module and function); an error raised by the
// view's function ends the operation, so the controller's is not called. A close waits until the
// scripts run the close agent handed to "OnCloseIng"; it then finishes at the end of that frame.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "ui/framework/UiScript.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Corvane {

class UILuaComponent : public XUIBaseWindow {
public:
    std::string m_luaPageCtrl;
    std::string m_luaPageView;

    UILuaComponent() = default;
    // A copy derives its module names again when it wakes.
    UILuaComponent(const UILuaComponent& other) : XUIBaseWindow(other) {}
    UILuaComponent& operator=(const UILuaComponent&) = delete;
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UILuaComponent>(*this);
    }

    void AwakeImpl() override;
    void OnEnableImpl() override;
    void StartImpl() override;
    void UpdateImpl() override;
    void OnDisableImpl() override;
    void OnDestroyImpl() override;
    void OnPerSecondTick() override;
    void RefreshImpl() override;
    void OnCloseIng(Completion continuation) override;

    // Calls `func` in the view module, then in the controller module, with the same arguments.
    // Throws UiScriptError when the view's function raised an error.
    void CallMethod(std::string_view func, std::span<const UiValue> args);
    // What the close agent runs: finishes the pending close at the end of the frame. Further
    // calls for the same close are ignored.
    void CloseAgentBackCall();
    // The end-of-frame wait of the close, then the stored continuation.
    Engine::Routine CloseDelay();

private:
    // The functions a window calls, in the order of their paths in `paths_`.
    enum Hook : uint8_t {
        kAwake, kSetParamData, kStart, kOnEnable, kOnUpdate, kOnDisable, kOnRefreshImpl,
        kOnDestroyImpl, kOnPerSecondTick, kOnCloseIng, kHookCount
    };
    static constexpr int kView = 0, kCtrl = 1;
    // Calls one module's function; false when the function raised an error.
    bool CallOne(int module, Hook hook, std::span<const UiValue> args);
    void CallMethod(Hook hook, std::span<const UiValue> args);
    template <class... A>
    void Forward(Hook hook, const A&... args) {
        const UiValue values[] = {UiValue(args)...};
        CallMethod(hook, values);
    }

    // "<module>.<function>" of each hook and module (a hook's two side by side), prepared on first call.
    UiScriptPath& PathOf(int module, Hook hook);
    std::array<UiScriptPath, 2 * kHookCount> paths_;
    bool closeAgreed_ = false;  // the agent ran for the pending close
};

}  // namespace Corvane

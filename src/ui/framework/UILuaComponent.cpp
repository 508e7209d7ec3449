#include "ui/framework/UILuaComponent.h"

#include <cstring>
#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/core/EventParam.h"
#include "framework/core/UtilLua.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

std::string WithoutClone(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    return name;
}

// A hook a module leaves out is logged the first time only: windows call their hooks every frame.
void NoteMissing(std::string_view path) {
    static std::set<std::string, std::less<>> noted;
    if (noted.contains(path)) return;
    noted.emplace(path);
    Engine::Log::Warning("Lua function '" + std::string(path) + "' not found; the window skips it");
}

// The holder is shared: the continuation runs even when the window went away meanwhile.
Engine::Routine EndOfFrameThenFinish(std::shared_ptr<C2LuaDelege> result) {
    co_await Engine::WaitForEndOfFrame{};
    result->Call();
}

}  // namespace

bool UILuaComponent::CallOne(std::string_view module, std::string_view func, std::span<const UiValue> args) {
    char buffer[128];
    std::string long_path;
    std::string_view path;
    const size_t size = module.size() + 1 + func.size();
    if (size <= sizeof buffer) {  // the usual short path: no allocation per call
        std::memcpy(buffer, module.data(), module.size());
        buffer[module.size()] = '.';
        std::memcpy(buffer + module.size() + 1, func.data(), func.size());
        path = std::string_view(buffer, size);
    } else {
        long_path.append(module).append(".").append(func);
        path = long_path;
    }
    switch (UiScript::CallPath(path, args)) {
        case UiCallStatus::Missing:
            NoteMissing(path);
            return true;
        case UiCallStatus::Error:
            return false;
        case UiCallStatus::Ok:
            return true;
    }
    return true;
}

void UILuaComponent::CallMethod(std::string_view func, std::span<const UiValue> args) {
    if (!CallOne(m_luaPageView, func, args))
        throw UiScriptError(m_luaPageView + "." + std::string(func) + " raised an error");
    if (!CallOne(m_luaPageCtrl, func, args))
        throw UiScriptError(m_luaPageCtrl + "." + std::string(func) + " raised an error");
}

void UILuaComponent::AwakeImpl() {
    const std::string name = WithoutClone(Name());
    m_luaPageCtrl = name + "Ctrl";
    m_luaPageView = name + "View";
    UtilLua::RequireNew("Ctrl/" + m_luaPageCtrl);
    UtilLua::RequireNew("View/" + m_luaPageView);
    ScriptRef table;
    if (UIGoTable* goTable = gameObject()->GetComponent<UIGoTable>()) table = goTable->CreateLuaGoTable();
    if (IsAlive(table)) {
        Forward("Awake", table);
    } else {
        Forward("Awake", static_cast<Engine::Component*>(this));
    }
    CloseAgentHandler->ResultCall = [self = Engine::Handle<UILuaComponent>(this)] {
        if (UILuaComponent* window = self.Get()) window->CloseAgentBackCall();
    };
}

void UILuaComponent::OnEnableImpl() { Forward("OnEnable", static_cast<Engine::Component*>(this)); }

void UILuaComponent::StartImpl() {
    if (_paramData) {
        const UiValue param[] = {std::weak_ptr<const EventParam>(_paramData)};
        if (!CallOne(m_luaPageCtrl, "SetParamData", param))
            throw UiScriptError(m_luaPageCtrl + ".SetParamData raised an error");
    }
    Forward("Start", static_cast<Engine::Component*>(this));
}

void UILuaComponent::UpdateImpl() { Forward("OnUpdate", double(Engine::Time::deltaTime())); }

void UILuaComponent::OnDisableImpl() { Forward("OnDisable", static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnDestroyImpl() { Forward("OnDestroyImpl", static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnPerSecondTick() { Forward("OnPerSecondTick", static_cast<Engine::Component*>(this)); }

void UILuaComponent::RefreshImpl() { Forward("OnRefreshImpl", static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnCloseIng(Completion continuation) {
    ResultCall->ResultCall = std::move(continuation);
    closeAgreed_ = false;
    Forward("OnCloseIng", std::weak_ptr<C2LuaDelege>(CloseAgentHandler));
}

void UILuaComponent::CloseAgentBackCall() {
    if (closeAgreed_) return;
    closeAgreed_ = true;
    // The wait runs on the UI manager: a routine of a hidden window would never start.
    XUIManager* manager = XUIManager::Instance();
    if (!manager) {
        Engine::Log::Error("UILuaComponent: no UI manager to finish the close of " + Name());
        return;
    }
    manager->StartCoroutine(CloseDelay());
}

Engine::Routine UILuaComponent::CloseDelay() {
    return EndOfFrameThenFinish(ResultCall);
}

}  // namespace Corvane

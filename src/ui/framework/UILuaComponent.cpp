/*
 * Turns a window's engine callbacks into script calls. The Impl methods pack their argument
 * through Forward, and the hook overload of CallMethod looks up both module paths and calls them
 * as a pair; a script error leaves as UiScriptError. AwakeImpl has to run first, because it sets
 * the module names from which PathOf builds its stored paths. Closing is a round trip: OnCloseIng
 * stores the continuation and hands the scripts an agent, the agent comes back through
 * CloseAgentBackCall, and a routine on the UI manager then runs what was stored.
 */
#include "ui/framework/UILuaComponent.h"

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
    // The search resumes at the cut, so repeated suffixes all go: "Bag(Clone)(Clone)" becomes
    // "Bag".
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
        name.erase(at, kClone.size());
    return name;
}

// A hook a module leaves out is logged the first time only: windows call their hooks every frame.
void NoteMissing(std::string_view path) {
    static std::set<std::string, std::less<>> noted;
    // The transparent comparator lets a string_view be looked up without building a string, which
    // matters on the per-frame path.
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

namespace {
// PathOf indexes this list by Hook value, so the names must stay in the order of that enumeration.
constexpr std::string_view kHookNames[] = {"Awake",         "SetParamData",  "Start",           "OnEnable",
                                           "OnUpdate",      "OnDisable",     "OnRefreshImpl",   "OnDestroyImpl",
                                           "OnPerSecondTick", "OnCloseIng"};
}  // namespace

// An empty text marks a slot not built yet. The two modules of a hook sit side by side: kStart is
// 2, so its view path is slot 4 and its controller path slot 5.
UiScriptPath& UILuaComponent::PathOf(int module, Hook hook) {
    UiScriptPath& path = paths_[size_t(hook * 2 + module)];
    if (path.text.empty()) [[unlikely]] {
        const std::string& name = module == kView ? m_luaPageView : m_luaPageCtrl;
        path = UiScript::MakePath(name + "." + std::string(kHookNames[hook]));
    }
    return path;
}

bool UILuaComponent::CallOne(int module, Hook hook, std::span<const UiValue> args) {
    const UiScriptPath& path = PathOf(module, hook);
    switch (UiScript::CallPath(path, args)) {
        case UiCallStatus::Missing:
            // A function left out counts as success; only a raised error yields false.
            NoteMissing(path.text);
            return true;
        case UiCallStatus::Error:
            return false;
        case UiCallStatus::Ok:
            return true;
    }
    return true;
}

void UILuaComponent::CallMethod(Hook hook, std::span<const UiValue> args) {
    const UiScriptPath& view = PathOf(kView, hook);
    const UiScriptPath& ctrl = PathOf(kCtrl, hook);
    const std::array<UiCallStatus, 2> status = UiScript::CallPaths(view, ctrl, args);
    for (int module : {kView, kCtrl}) {
        const UiScriptPath& path = module == kView ? view : ctrl;
        // The view's status is examined first, so its error is the one reported. An error from the
        // controller's function throws as well.
        if (status[size_t(module)] == UiCallStatus::Error) throw UiScriptError(path.text + " raised an error");
        if (status[size_t(module)] == UiCallStatus::Missing) NoteMissing(path.text);
    }
}

void UILuaComponent::CallMethod(std::string_view func, std::span<const UiValue> args) {
    for (const std::string* module : {&m_luaPageView, &m_luaPageCtrl}) {
        const std::string path = *module + "." + std::string(func);
        // The status is checked inside the loop, before the next module is called, so an error in
        // the view keeps the controller from running.
        const UiCallStatus status = UiScript::CallPath(path, args);
        if (status == UiCallStatus::Missing) NoteMissing(path);
        if (status == UiCallStatus::Error) throw UiScriptError(path + " raised an error");
    }
}

void UILuaComponent::AwakeImpl() {
    const std::string name = WithoutClone(Name());
    m_luaPageCtrl = name + "Ctrl";
    m_luaPageView = name + "View";
    // Paths built from earlier names must go before the first Forward, or PathOf would keep
    // returning them.
    paths_ = {};
    UtilLua::RequireNew("Ctrl/" + m_luaPageCtrl);
    UtilLua::RequireNew("View/" + m_luaPageView);
    ScriptRef table;
    if (UIGoTable* goTable = gameObject()->GetComponent<UIGoTable>()) table = goTable->CreateLuaGoTable();
    if (IsAlive(table)) {
        Forward(kAwake, table);
    } else {
        Forward(kAwake, static_cast<Engine::Component*>(this));
    }
    // The agent holds a handle instead of `this`, so a script that runs it after the window is
    // gone does nothing.
    CloseAgentHandler->ResultCall = [self = Engine::Handle<UILuaComponent>(this)] {
        if (UILuaComponent* window = self.Get()) window->CloseAgentBackCall();
    };
}

void UILuaComponent::OnEnableImpl() { Forward(kOnEnable, static_cast<Engine::Component*>(this)); }

void UILuaComponent::StartImpl() {
    // The parameters go to the controller alone and before Start, so Start can already use them.
    // They are passed weakly: the script value does not keep them alive.
    if (_paramData) {
        const UiValue param[] = {std::weak_ptr<const EventParam>(_paramData)};
        if (!CallOne(kCtrl, kSetParamData, param)) throw UiScriptError(m_luaPageCtrl + ".SetParamData raised an error");
    }
    Forward(kStart, static_cast<Engine::Component*>(this));
}

void UILuaComponent::UpdateImpl() { Forward(kOnUpdate, double(Engine::Time::deltaTime())); }

void UILuaComponent::OnDisableImpl() { Forward(kOnDisable, static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnDestroyImpl() { Forward(kOnDestroyImpl, static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnPerSecondTick() { Forward(kOnPerSecondTick, static_cast<Engine::Component*>(this)); }

void UILuaComponent::RefreshImpl() { Forward(kOnRefreshImpl, static_cast<Engine::Component*>(this)); }

void UILuaComponent::OnCloseIng(Completion continuation) {
    // Both the continuation and the cleared flag must be in place before the hook runs, since a
    // script may run the agent inside the hook itself. Clearing the flag afterwards would forget
    // that agreement and let a second call start another wait.
    ResultCall->ResultCall = std::move(continuation);
    closeAgreed_ = false;
    Forward(kOnCloseIng, std::weak_ptr<C2LuaDelege>(CloseAgentHandler));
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
    // The shared holder is passed by value, so the routine owns what it needs and never touches
    // the window after the wait.
    return EndOfFrameThenFinish(ResultCall);
}

}  // namespace Corvane

#pragma once
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"

namespace Corvane {

class LuaManager;
class TimerManager;
class NetworkManager;
class SoundManager;
class ThreadManager;
class DownloadManager;

// Base of the framework's components: reaches the facade and the managers it uses. The Lua host is
// fetched again on every access (it is replaced on re-login); the others are cached while alive.
class Base : public Engine::MonoBehaviour {
public:
    AppFacade* facade() {
        if (m_Facade == nullptr) m_Facade = &AppFacade::Instance();
        return m_Facade;
    }
    template <class T = Corvane::LuaManager>
    T* LuaManager() {
        return facade()->GetManager<T>(ManagerName::Lua);
    }
    template <class T = Corvane::NetworkManager>
    T* NetManager() {
        return Cached<T>(m_NetMgr, ManagerName::Network);
    }
    template <class T = Corvane::SoundManager>
    T* SoundManager() {
        return Cached<T>(m_SoundMgr, ManagerName::Sound);
    }
    template <class T = Corvane::TimerManager>
    T* TimerManager() {
        return Cached<T>(m_TimerMgr, ManagerName::Timer);
    }
    template <class T = Corvane::ThreadManager>
    T* ThreadManager() {
        return Cached<T>(m_ThreadMgr, ManagerName::Thread);
    }
    template <class T = Corvane::DownloadManager>
    T* DownloadManager() {
        return Cached<T>(m_DownloadMgr, ManagerName::Download);
    }

    // Register or remove a view's message names with the controller.
    void RegisterMessage(IView* view, const std::vector<std::string>& names) {
        Controller::Instance().RegisterViewCommand(view, names);
    }
    void RemoveMessage(IView* view, const std::vector<std::string>& names) {
        Controller::Instance().RemoveViewCommand(view, names);
    }

private:
    template <class T>
    T* Cached(Engine::Handle<Engine::Component>& cache, std::string_view name) {
        if (Engine::Component* held = cache.Get()) {
            if (T* typed = dynamic_cast<T*>(held)) return typed;
        }
        T* fetched = facade()->GetManager<T>(name);
        cache = Engine::Handle<Engine::Component>(fetched);
        return fetched;
    }

    AppFacade* m_Facade = nullptr;
    Engine::Handle<Engine::Component> m_NetMgr, m_SoundMgr, m_TimerMgr, m_ThreadMgr, m_DownloadMgr;
};

// Base of the framework managers.
class Manager : public Base {};

// A component that listens to named messages; once destroyed it hears none.
class View : public Base, public IView {
public:
    void OnMessage(IMessage&) override {}
    void OnDestroy() override { Controller::Instance().RemoveView(this); }
};

}  // namespace Corvane

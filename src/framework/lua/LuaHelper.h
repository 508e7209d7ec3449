#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/lua/LuaFunction.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/FrameworkManagers.h"
#include "framework/facade/ManagerName.h"

namespace Engine {
struct ClassInfo;
}

namespace Corvane {

// Access to some managers for Lua and the system's code.
class LuaHelper {
public:
    // The managers registered under "NetworkManager", "SoundManager" and "DownloadManager", or null.
    // The network manager is built in a later library: T is complete where this is called.
    template <class T = NetworkManager>
    static T* GetNetManager() {
        return AppFacade::Instance().GetManager<T>(ManagerName::Network);
    }
    static SoundManager* GetSoundManager();
    // The download manager's library comes later: its callers name the type they include.
    template <class T = Corvane::DownloadManager>
    static T* GetDownloadManager() {
        return AppFacade::Instance().GetManager<T>(ManagerName::Download);
    }

    // Disposes the battle singletons in this order: BattleManager, DropManager, RoleManager. Each is
    // reached through the hook its library binds at start-up; an unbound one is skipped.
    static void Dispose();
    static inline std::function<void()> disposeBattleManager;
    static inline std::function<void()> disposeDropManager;
    static inline std::function<void()> disposeRoleManager;

    // The class bound under that name in the current Lua host's state ("Engine.GameObject"); null
    // when there is no such class or no open host.
    static const Engine::ClassInfo* GetType(std::string_view classname);

    // Calls `func` with the bytes, then logs "OnCallLuaFunc length:>>" and their length (warning).
    static void OnCallLuaFunc(std::string_view buffer, const Engine::LuaFunction& func);
    // Logs "OnJsonCallback data:>>", the data, " lenght:>>" and its length (warning), then calls
    // `func` with the data.
    static void OnJsonCallFunc(std::string_view data, const Engine::LuaFunction& func);
};

}  // namespace Corvane

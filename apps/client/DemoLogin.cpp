#include "DemoLogin.h"

#include "engine/core/Log.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane::Client {

void DemoLogin::Start() {
    if (StartUpFunnel::Stopped()) return;  // no usable server record: nobody logs in
    StandInServices& network = StartUpServices::StandIn();
    network.state = state;
    network.notice = notice;
    StartUpFunnel::Step("login reply", "demo stand-in, status " + std::to_string(state));

    LanguageManager* language = LanguageManager::Instance();
    language->Reload(AppConstLua::TempLanguageType);
    if (!language->LoadError().empty()) {
        StartUpFunnel::Stop("language: " + language->LoadError());
        return;
    }
    StartUpFunnel::Step("language", std::to_string(language->GetLanguage()) + " " + language->Get(1));

    LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (lua == nullptr) {
        StartUpFunnel::Stop("no Lua host is registered");
        return;
    }
    lua->InitStart();
    if (!lua->IsStarted()) {
        StartUpFunnel::Stop("the Lua state did not start");
        return;
    }
    for (const char* module : {"Logic/Network.lua", "Game/XGame.lua"}) {
        if (!lua->DoFile(module).Ok()) {
            StartUpFunnel::Stop(std::string("script ") + module + " did not run");
            return;
        }
        if (std::string_view(module) == "Logic/Network.lua") lua->CallFunction("Network.Start");
    }
    StartUpFunnel::Step("Lua started", "Main, Logic/Network, Game/XGame");
    EventManager::Notify(B_EventType::UPDATE_OVER);
    ObserverManager::SendNotification(NotificationConstant::GAME_LUASTARTED, nullptr);
}

}  // namespace Corvane::Client

/*
 * Runs the framework's start-up from a table that maps manager names to functions adding them.
 * Other libraries fill the table through BindManager, and Execute walks a fixed list of names and
 * calls the adder found under each. A binding made after Execute has run has no effect on that
 * run.
 */
#include "framework/facade/StartUpCommand.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/FrameworkManagers.h"
#include "framework/facade/ManagerName.h"
#include "framework/facade/SocketCommand.h"

namespace Corvane {

std::map<std::string, StartUpCommand::Adder, std::less<>>& StartUpCommand::Adders() {
    // Built on first use, so a BindManager call made during another file's static initialisation
    // finds the defaults already in place and can replace them.
    static std::map<std::string, Adder, std::less<>> adders = [] {
        std::map<std::string, Adder, std::less<>> defaults;
        defaults[std::string(ManagerName::Timer)] = AddOf<TimerManager>();
        defaults[std::string(ManagerName::Game)] = AddOf<GameManager>();
        return defaults;
    }();
    return adders;
}

void StartUpCommand::BindManager(std::string_view name, Adder adder) {
    Adders()[std::string(name)] = std::move(adder);
}

void StartUpCommand::Execute(IMessage&) {
    AppFacade& facade = AppFacade::Instance();
    // Notifications raised on other threads reach the main thread's handlers from the next frame.
    if (Engine::World* world = Engine::World::Current()) EventManager::HookIntoFrame(*world);
    facade.RegisterCommand<SocketCommand>(std::string(NotiConst::DISPATCH_MESSAGE));
    for (std::string_view name :
         {ManagerName::Lua, ManagerName::Sound, ManagerName::Timer, ManagerName::Network, ManagerName::Thread,
          ManagerName::Game, ManagerName::Download}) {
        auto it = Adders().find(name);
        // An adder bound as an empty std::function counts as missing, since calling it would
        // throw.
        if (it == Adders().end() || !it->second) {
            Engine::Log::Error("StartUp: no manager is bound under \"" + std::string(name) + "\"");
            continue;
        }
        it->second(facade, name);
    }
}

}  // namespace Corvane

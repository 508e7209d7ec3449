#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "framework/facade/ControllerCommand.h"
#include "framework/facade/Facade.h"

namespace Corvane {

// Hooks the event bus's delivery of cross-thread notifications into the current world's frame
// (once per world), registers "DispatchMessage" and adds the framework managers to the object
// "GameManager", in this order and under these names: "LuaManager", "SoundManager", "TimeManager",
// "NetworkManager", "ThreadManager", "GameManager", "DownloadManager". Names already registered
// are skipped.
class StartUpCommand : public ControllerCommand {
public:
    void Execute(IMessage& message) override;

    // How one manager is added (`facade.AddManager<T>(name)`). A manager built in a library that
    // comes after this one (the Lua host, the sound manager, the download queue, the network manager) binds its adder at start-up; a later binding replaces an
    // earlier one. A name with no adder is logged and skipped.
    using Adder = std::function<void(Facade& facade, std::string_view name)>;
    static void BindManager(std::string_view name, Adder adder);

    template <class T>
    static void BindManager(std::string_view name) {
        BindManager(name, AddOf<T>());
    }
    template <class T>
    static Adder AddOf() {
        return [](Facade& facade, std::string_view n) { facade.AddManager<T>(n); };
    }

private:
    static std::map<std::string, Adder, std::less<>>& Adders();
};

}  // namespace Corvane

#include "framework/startup/StartUpServices.h"

#include <algorithm>

#include "framework/assets/GamePoolManager.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"

namespace Corvane {

void StandInServices::PoolRelease() {
    Note("GamePoolManager.Release");
    if (GamePoolManager* pool = GamePoolManager::Instance()) pool->Release();
}

void StandInServices::PostLaunch(int32_t steps, const std::string&) {
    Note("NetworkManager.PostLaunch " + std::to_string(steps));
    launchSteps.push_back(steps);
}

namespace {

void CallScript(StandInServices& standIn, const char* function) {
    // Noted before the host is looked up, so the call is on record even when no Lua state exists
    // to run it.
    standIn.Note(std::string("NetworkManager ") + function);
    LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (lua != nullptr && lua->State() != nullptr) lua->CallFunction(function);
}

}  // namespace

void StandInServices::OnInit() { CallScript(*this, "Network.Start"); }
void StandInServices::Unload() { CallScript(*this, "Network.Unload"); }

void StandInServices::CollectData(int32_t type, int32_t lv, int32_t vip) {
    Note("SdkManager.CollectData " + std::to_string(type) + " " + std::to_string(lv) + " " + std::to_string(vip));
}

void StandInServices::CollectGarbage() {
    Note("CollectGarbage");
    UtilLua::ClearMemory();
}

void StandInServices::RegisterSingleton(std::string_view name) {
    Note("Register " + std::string(name));
    // The call is noted each time, but the name is kept once: registering "XUIManager" twice gives
    // two notes and one entry.
    if (std::find(singletons.begin(), singletons.end(), name) == singletons.end())
        singletons.emplace_back(name);
}

void StandInServices::ChangeUIRoot(std::string_view rootName) {
    Note("XUIManager.ChangeUIRoot " + std::string(rootName));
    // The first root stays; a later call is noted and changes nothing.
    if (uiRoot.empty()) uiRoot = std::string(rootName);
}

namespace {

struct Bound {
    StandInServices standIn;
    ISceneServices* scene = nullptr;
    IGameServices* game = nullptr;
    INetworkState* network = nullptr;
    ILaunchServices* launch = nullptr;
    ISoundVolumes* sound = nullptr;
};

Bound& State() {
    static Bound bound;
    return bound;
}

}  // namespace

// The binding is read on each call, so a new Bind takes effect at the next lookup, while a
// reference kept from earlier still points to the previous service.
ISceneServices& StartUpServices::Scene() { return State().scene ? *State().scene : State().standIn; }
IGameServices& StartUpServices::Game() { return State().game ? *State().game : State().standIn; }
INetworkState& StartUpServices::Network() { return State().network ? *State().network : State().standIn; }
ILaunchServices& StartUpServices::Launch() { return State().launch ? *State().launch : State().standIn; }
ISoundVolumes& StartUpServices::Sound() { return State().sound ? *State().sound : State().standIn; }

void StartUpServices::Bind(ISceneServices* services) { State().scene = services; }
void StartUpServices::Bind(IGameServices* services) { State().game = services; }
void StartUpServices::Bind(INetworkState* services) { State().network = services; }
void StartUpServices::Bind(ILaunchServices* services) { State().launch = services; }
void StartUpServices::Bind(ISoundVolumes* services) { State().sound = services; }

StandInServices& StartUpServices::StandIn() { return State().standIn; }

void StartUpServices::Reset() { State() = Bound{}; }

}  // namespace Corvane

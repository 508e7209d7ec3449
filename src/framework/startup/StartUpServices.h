#pragma once
// What the start-up chain and the scene states call in parts of the system built later (the
// battle facade and the idle battle, the role and formation managers, the battle map, the UI
// manager, the loading system, the network manager's login state, the SDK bridge, the sound
// manager's volumes). Each is a small interface that the owning library binds
// at start-up. Until it does, a recording stand-in answers: it notes every call in order and
// carries out the few that belong to the framework itself (the pool release, the script host's
// collection). Main thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/facade/NetworkServices.h"

namespace Corvane {

// The scene states' enter and exit work outside the scene-state manager.
class ISceneServices {
public:
    virtual ~ISceneServices() = default;
    virtual void SimulateStartOpen() = 0;  // SimulateManager.StartOpen: the idle battle on the home map
    virtual void SimulateClear() = 0;      // SimulateManager.Clear
    virtual void ClearBattleRoles() = 0;   // RoleManager.ClearBattleRoles
    virtual void ClearArray() = 0;         // ArrayArmyManager.ClearArray
    virtual void PoolRelease() = 0;        // GamePoolManager.Release
    virtual void BattleMapClear() = 0;     // BattleMapManager.Clear
    virtual void BattleClear() = 0;        // BattleManager.Clear
    virtual void CollectGarbage() = 0;     // the full collection on leaving the login scene
    virtual void UnloadUnusedAssets() = 0;
};

// The game start's singletons of later parts and the UI root.
class IGameServices {
public:
    virtual ~IGameServices() = default;
    // Registers the singleton of that name ("BattleManager", "LoadingSystemManager", "XUIManager",
    // "ArrayArmyManager", "SimulateManager"); one that exists already is left as it is.
    virtual void RegisterSingleton(std::string_view name) = 0;
    // XUIManager.ChangeUIRoot: nothing when a root is installed already.
    virtual void ChangeUIRoot(std::string_view rootName) = 0;
};

// The sound manager's two volumes, remembered and restored by the intro video.
class ISoundVolumes {
public:
    virtual ~ISoundVolumes() = default;
    virtual float BackSoundVolume() = 0;
    virtual void SetBackSoundVolume(float volume) = 0;  // applied to the music source at once
    virtual float SoundEffectVolume() = 0;
    virtual void SetSoundEffectVolume(float volume) = 0;
};

// The stand-in for every service not bound yet.
class StandInServices : public ISceneServices,
                        public IGameServices,
                        public INetworkState,
                        public ILaunchServices,
                        public ISoundVolumes {
public:
    void SimulateStartOpen() override { Note("SimulateManager.StartOpen"); }
    void SimulateClear() override { Note("SimulateManager.Clear"); }
    void ClearBattleRoles() override { Note("RoleManager.ClearBattleRoles"); }
    void ClearArray() override { Note("ArrayArmyManager.ClearArray"); }
    void PoolRelease() override;
    void BattleMapClear() override { Note("BattleMapManager.Clear"); }
    void BattleClear() override { Note("BattleManager.Clear"); }
    void CollectGarbage() override;
    void UnloadUnusedAssets() override { Note("UnloadUnusedAssets"); }

    void RegisterSingleton(std::string_view name) override;
    void ChangeUIRoot(std::string_view rootName) override;

    int32_t State() override { return state; }
    void SetState(int32_t value) override { state = value; }
    std::string Notice() override { return notice; }
    int32_t Platformid() override { return platformid; }
    void SetPlatformid(int32_t id) override { platformid = id; }
    void PostLaunch(int32_t steps, const std::string& name) override;
    // Run the scripts' `Network.Start` / `Network.Unload` when the Lua host has them.
    void OnInit() override;
    void Unload() override;
    void SetTokenCallback(TokenCallback callback) override { tokenCallback = std::move(callback); }

    void ResetUserInfo() override { Note("SdkManager.ResetUserInfo"); }
    void CollectData(int32_t type, int32_t lv, int32_t vip) override;
    void DownloadApp(const std::string& url) override { Note("SdkManager.DownloadApp " + url); }

    float BackSoundVolume() override { return backSoundVolume; }
    void SetBackSoundVolume(float volume) override { backSoundVolume = volume; }
    float SoundEffectVolume() override { return soundEffectVolume; }
    void SetSoundEffectVolume(float volume) override { soundEffectVolume = volume; }

    void Note(std::string call) { calls.push_back(std::move(call)); }

    std::vector<std::string> calls;      // every call, in order
    std::vector<std::string> singletons;  // registered names, each once
    std::string uiRoot;                   // the installed UI root, empty until one is
    int32_t state = 0;
    std::string notice;
    int32_t platformid = 0;
    std::vector<int32_t> launchSteps;  // every PostLaunch, in order
    TokenCallback tokenCallback;       // the login reply's receiver, once installed
    float backSoundVolume = 1;
    float soundEffectVolume = 1;
};

// Where the services are bound. Binding null puts the stand-in back.
class StartUpServices {
public:
    static ISceneServices& Scene();
    static IGameServices& Game();
    static INetworkState& Network();
    static ILaunchServices& Launch();
    static ISoundVolumes& Sound();

    static void Bind(ISceneServices* services);
    static void Bind(IGameServices* services);
    static void Bind(INetworkState* services);
    static void Bind(ILaunchServices* services);
    static void Bind(ISoundVolumes* services);

    static StandInServices& StandIn();
    // Every service back to a fresh stand-in (a new run, tests).
    static void Reset();
};

}  // namespace Corvane

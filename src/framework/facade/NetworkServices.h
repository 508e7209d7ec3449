#pragma once
// What the framework calls on the network manager and on the SDK bridge, both built in later
// parts: small interfaces that the owning library binds at start-up (the start-up's stand-in
// answers until then). Main thread.
#include <cstdint>
#include <functional>
#include <string>

namespace Corvane {

// The network manager: its record of the last login reply and the calls of the login flow.
class INetworkState {
public:
    using TokenCallback = std::function<void(const std::string& reply)>;

    virtual ~INetworkState() = default;
    virtual int32_t State() = 0;       // status of the last login reply, 0 = success
    virtual void SetState(int32_t state) = 0;
    virtual std::string Notice() = 0;  // text of the main notice, empty when none was fetched
    virtual int32_t Platformid() = 0;  // the platform id of the last accepted reply
    virtual void SetPlatformid(int32_t id) = 0;
    // Reports one launch step (sends nothing in review mode; every failure is swallowed).
    virtual void PostLaunch(int32_t steps, const std::string& name) = 0;
    virtual void OnInit() = 0;  // the scripts' `Network.Start`
    virtual void Unload() = 0;  // the scripts' `Network.Unload`
    // The callback that gets the raw text of every login reply; replaces any earlier one.
    virtual void SetTokenCallback(TokenCallback callback) = 0;
};

// The SDK bridge.
class ILaunchServices {
public:
    virtual ~ILaunchServices() = default;
    virtual void ResetUserInfo() = 0;                              // SdkManager.ResetUserInfo
    virtual void CollectData(int32_t type, int32_t lv, int32_t vip) = 0;  // SdkManager.CollectData
    virtual void DownloadApp(const std::string& url) = 0;          // SdkManager.DownloadApp
};

}  // namespace Corvane

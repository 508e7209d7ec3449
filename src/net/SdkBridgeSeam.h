#pragma once
// What the network manager's requests ask of the platform SDK bridge. The bridge binds itself
// here once it exists; until then a recording stand-in answers. Main thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane {

class ISdkBridge {
public:
    virtual ~ISdkBridge() = default;
    // The review-build flag sent with every login request.
    virtual bool IsVerifyVer() = 0;
    // The SDK's kept login data; a re-login clears it.
    virtual void SetData(std::string data) = 0;
    // Asks the SDK to bind an account of `type` (0 "kv", 1 "gg", 2 "fb"); its answer comes back as
    // a token for NetworkManager::Bind.
    virtual void OnBind(int32_t type) = 0;
};

class StandInSdkBridge final : public ISdkBridge {
public:
    bool IsVerifyVer() override { return verifyVer; }
    void SetData(std::string value) override {
        data = std::move(value);
        calls.push_back("SdkManager.data=" + data);
    }
    void OnBind(int32_t type) override { calls.push_back("SdkManager.OnBind(" + std::to_string(type) + ")"); }

    bool verifyVer = false;
    std::string data;
    std::vector<std::string> calls;  // every call, in order
};

}  // namespace Corvane

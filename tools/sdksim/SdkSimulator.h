#pragma once
// The desktop SDK simulator: a native side that answers the SDK bridge's calls with the messages
// the publisher SDK would send, read from a JSON scenario, delivered by the engine on a later
// frame. It never downloads, installs or runs anything, and reads files only inside its folder.
//
// Scenario (every key optional):
//   "channelId"  text: sent unprompted at start and again on InitSdk; "" makes the init fail
//   "login"      object by login kind ("default" for the rest): {"data": text} -> OnLoginBack,
//                {"fail": text} -> OnLoginFail, {"cancel": true} -> OnLoginCancel
//   "info"       the GetInfo answer: an array (sent as its JSON text) or a text sent as it is
//   "networkState", "mac", "countryCode" texts; "hasSwitchAccount" bool; "lastLoginType" int
//   "bindTokens" object by bind kind: the token of OnBindBack
//   "linkResult" text: when set, Bind answers OnCreateLinkingBack with it instead
//   "payResult"  {"method": "OnPayBack" | "OnPayBackVQ", "text": text}: the answer to PayFixed
//   "products"   text: the answer to queryPurchases (OnQueryLocalProducts)
//   "downloadSteps" array of texts: DownloadProgress messages for DownloadApp
//   "logout"     text: LogoutBack's text for Logout (WobLogOutBack for LogOut)
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"

namespace Corvane {

class SdkSimulator final : public Engine::Android::INative {
public:
    // The scenario and the one folder Read may serve files from (none: Read answers nothing).
    SdkSimulator(nlohmann::json scenario, std::filesystem::path readFolder = {},
                 std::string objectName = "SdkManager");
    // A scenario file; nullopt with `error` set when it does not read as a JSON object.
    static std::optional<nlohmann::json> LoadScenario(const std::filesystem::path& file, std::string& error);

    // Sends the channel id the native SDK sends by itself once the activity starts.
    void Start();

    Engine::Android::Result CallActivity(std::string_view method, const Engine::Android::Args& args) override;
    Engine::Android::Result CallStatic(std::string_view className, std::string_view method,
                                       const Engine::Android::Args& args) override;

    // Every call with its typed arguments, in order.
    const std::vector<Engine::Android::RecordedCall>& Calls() const { return calls_; }
    // The "Method(args)" texts of the calls.
    std::vector<std::string> Lines() const;
    // Every message sent, as "Method:text".
    const std::vector<std::string>& Sent() const { return sent_; }

private:
    void Send(std::string_view method, std::string text);
    std::string Text(std::string_view key) const;
    Engine::Android::Result Read(const Engine::Android::Args& args) const;

    nlohmann::json scenario_;
    std::filesystem::path readFolder_;
    std::string objectName_;
    std::vector<Engine::Android::RecordedCall> calls_;
    std::vector<std::string> sent_;
};

}  // namespace Corvane

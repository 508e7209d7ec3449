#pragma once
// The bridge to the publisher SDK inside the Android activity. Outgoing calls address activity
// methods by name with ordered typed arguments; which method and which arguments depend on the
// publishing area (AppConstLua::Area) and the SDK switch (AppConstLua::AccessSdk), read from the
// tables of SdkTables.h. The SDK's answers arrive as messages to the object name kObjectName,
// delivered by the engine on the main thread to Dispatch, which runs the callback of that name.
//
// The component binds itself, while it lives, as the network manager's SDK bridge (ISdkBridge)
// and as the start-up's (ILaunchServices: the token callback's CollectData, the update flow's
// DownloadApp, ResetUserInfo at quit). Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/android/AndroidJava.h"
#include "engine/core/Application.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/facade/NetworkServices.h"
#include "net/SdkBridgeSeam.h"
#include "net/sdk/SdkHost.h"

namespace Corvane {

// The kind of an SDK login or bind; each area's SDK gives the numbers its own meaning.
enum class LoginType : int32_t { None = -1, Visitor = 0, GP = 1, FB = 2, Apple = 7 };

// The text values of an analytics event by name, in the event's order.
using AnalyticsTexts = std::vector<std::pair<std::string, std::string>>;

// One purchase.
struct Goods {
    std::string id;
    std::string name;
    int64_t count = 0;
    int32_t price = 0;   // the unit amount
    int64_t amount = 0;  // count x price
    std::string order;   // the order id
};

class SdkManager : public Engine::MonoBehaviour, public ILaunchServices {
public:
    // The engine object name the native side addresses its messages to.
    static constexpr std::string_view kObjectName = "SdkManager";
    // A script function waiting for one text answer.
    using TextCallback = std::function<void(const std::string&)>;

    static SdkManager* Instance() { return instance_.Get(); }
    // The host the next created manager uses (the engine's when null). Not owned.
    static void UseHost(ISdkHost* host) { nextHost_ = host; }

    // ---- Fields ----
    Engine::Android::INative* jc = nullptr;  // the native classes, taken with the SDK on
    Engine::Android::INative* jo = nullptr;  // the current activity: every outgoing call goes here
    bool IsSdk = false;
    bool LoginSuccessful = false;   // not used
    std::string data;               // the last SDK login data; non-empty = logged in through the SDK
    bool ActiveDisconnect = false;  // not used
    bool InitCompleted = false;
    bool IsVerifyVer = false;  // the review flag, never set true
    Corvane::LoginType LoginType = Corvane::LoginType::None;
    bool isAgree = false;  // copy of the stored consent; not read
    TextCallback functionBind;
    TextCallback functionDeleteBind;
    std::optional<Goods> goods;            // the last purchase of areas 3, 5 and 16, for Center's analytics
    int32_t wobType = -1;                  // not read
    std::function<void()> advertCallback;  // not used

    // ---- Set-up and state ----
    void InitSdk();
    int32_t GetWobLogType();

    // ---- Login and account ----
    void OnLogin(int32_t logintype);
    void OnLoginWith();
    void ChangeAccount();
    void Logout();
    void Exit();
    void GameToSwitchAccount(int32_t type);
    void GameToSwitchAccountWOB(int32_t type);
    void ResetUserInfo() override;

    // ---- Binding ----
    void OnBind(int32_t type);
    void OnBind(int32_t type, TextCallback function);
    void OnDeleteBind(int32_t type, TextCallback function);
    bool IsBind(int32_t /*type*/) const { return false; }

    // ---- Purchases and analytics ----
    void OnPay(const std::string& name, const std::string& id, int32_t amount, int64_t count,
               const std::string& order, int32_t lv, int32_t vip, const std::string& uname,
               const std::string& backUrl, const std::string& sign, const std::string& orderid);
    void CollectData(int32_t type, int32_t lv, int32_t vip) override;
    void Service(int32_t lv, int32_t vipLv);
    void Center(int32_t lv, int32_t vipLv);
    void CollectFBVQ(int32_t type, double p1, const std::string& p2);
    void NAVERSDK();
    void Agree(int32_t type);
    bool GetPushState(int32_t type);
    void SetPushState(int32_t type, bool state);
    void EnterGame(int32_t lv, int32_t vipLv);
    void JumpApp(int32_t type, const std::string& url);
    void FireBase(const std::string& type, const std::string& json);
    void KQAIHelper(int32_t lv);
    void Ta(const std::string& name, const std::string& json);
    void Consume();
    void DownloadApp(const std::string& url) override;
    // The bytes of a packaged file, through the current activity's Read; null when it answers none.
    static std::optional<Engine::Android::Bytes> Read(const std::string& path);
    // The web view of the scripts' address opener.
    static void OpenWebView(const std::string& url);

    // ---- No-ops and helpers nothing calls ----
    // Analytics events by name: values by their names, in the event's order (texts for AF, parsed
    // values for FB). Virtual for test doubles.
    virtual void CollectAF(const std::string& /*name*/, const AnalyticsTexts& /*values*/) {}
    virtual void CollectFB(const std::string& /*name*/, const nlohmann::ordered_json& /*values*/) {}
    void Advert(std::function<void()> /*function*/) {}
    void Restart(int32_t delay);
    void RestartApplication();
    void ReportOptData(const std::string& uid, const std::string& name, int32_t lv, int32_t type);
    static std::string GetNetworkState();
    static Engine::NetworkReachability GetNetworkReachabilityType();
    static bool IsAndroid();
    static bool IsIos();
    static bool IsAccessSdk();
    static std::map<std::string, std::string> GetIosParams(const std::string& str);

    // ---- Callbacks (the SDK's messages, by their names) ----
    // Runs the callback named `method` with the message text; an unknown name is logged and
    // dropped (false).
    bool Dispatch(std::string_view method, const std::string& text);

    void InitComplete(const std::string& channelId);
    void InitCountryCode();
    void OnLoginBack(const std::string& str);
    void OnLoginFail(const std::string& str);
    void OnLoginCancel(const std::string& str);
    void OnBindBack(const std::string& token);
    void OnCreateLinkingBack(const std::string& str);
    void onCreateLinkingSuccess(const std::string& token);
    void onCreateLinkingFailure(const std::string& error);
    void onCreateLinkingCancel(const std::string& text);
    void OnDeleteLinkingBack(const std::string& str);
    void OnPayBack(const std::string& msg);
    void OnPayBackVQ(const std::string& msg);
    void OnQueryLocalProducts(const std::string& text);
    void GameToSwitchAccount(const std::string& text);
    void OnAntiAddiction(const std::string& text);
    void LogOutKQ(const std::string& text);
    void WobLogOutBack(const std::string& text);
    void SDKToSwitchAccount(const std::string& param);
    void LogoutBack(const std::string& param);
    void OnBack(const std::string& msg);
    void OnNetworkChange(const std::string& /*msg*/) {}
    void Destroy(const std::string& text);
    void DownloadProgress(const std::string& value);

    // ---- Engine moments ----
    void Awake() override;
    void OnDestroy() override;

    ISdkHost& Host() { return *host_; }

private:
    // The network manager's view of this bridge.
    class Bridge final : public ISdkBridge {
    public:
        explicit Bridge(SdkManager& owner) : owner_(owner) {}
        bool IsVerifyVer() override { return owner_.IsVerifyVer; }
        void SetData(std::string value) override { owner_.data = std::move(value); }
        void OnBind(int32_t type) override { owner_.OnBind(type); }

    private:
        SdkManager& owner_;
    };

    // An activity call through jo (logged and skipped when there is none).
    std::optional<Engine::Android::Result> Call(std::string_view method,
                                                const Engine::Android::Args& args = {});
    // The text of a call answering a text; "" otherwise.
    std::string CallText(std::string_view method);
    void CallTable(std::string_view operation, int32_t lv, int32_t vip);
    void XGame(std::string_view func, ScriptValues args = {});

    Bridge bridge_{*this};
    EngineSdkHost engineHost_;
    ISdkHost* host_ = &engineHost_;
    static inline Engine::Handle<SdkManager> instance_;
    static inline ISdkHost* nextHost_ = nullptr;
};

}  // namespace Corvane

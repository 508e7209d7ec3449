#pragma once
// The HTTP half of the network manager: the JSON requests to the operator's web services (login,
// server list, notices, feedback, bind, pay report, and the telemetry of launch steps, guide
// steps and function clicks), their signatures, and the response queue whose replies the
// per-frame step hands to their receivers. Every address comes from the current server record
// (Launch::CurrServerInfo). NetworkManager derives from this class; the socket half supplies the
// two services declared at the end. Main thread, except PostLaunch.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Routine.h"
#include "engine/lua/LuaFunction.h"
#include "framework/facade/Base.h"
#include "framework/startup/ServerInfo.h"
#include "net/ApiType.h"
#include "net/SdkBridgeSeam.h"

namespace Engine {
class IHttpClient;
class CurlHttpClient;
class HttpFrameHook;
}  // namespace Engine

namespace Corvane {

// What the HTTP half reads from outside itself; each has a working default.
struct NetworkHttpSources {
    // The client every request goes through. None: a started manager makes a real one and polls
    // it once per frame.
    Engine::IHttpClient* http = nullptr;
    // The SDK bridge. None: the stand-in (StandInSdk).
    ISdkBridge* sdk = nullptr;
    // The current language id (default: the language manager's).
    std::function<int32_t()> languageId;
    // The current server record, or null (default: the launch component's). Without one every
    // address is empty.
    std::function<const ServerInfo*()> server;
};

class NetworkManagerHttp : public Manager {
public:
    using TokenCallback = std::function<void(const std::string&)>;
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    // A reply body longer than this is a failed request.
    static constexpr size_t kMaxReplyBytes = size_t{16} << 20;
    // Login data read as JSON may nest arrays and objects this deep (the array itself counts).
    static constexpr int kMaxLoginDataDepth = 32;
    // The account kinds of a bind and of the login in area 3, by kind number.
    static constexpr std::string_view kAccountKinds[] = {"kv", "gg", "fb"};
    // What the request log lines show instead of a secret value.
    static constexpr std::string_view kMasked = "***";

    NetworkManagerHttp();
    ~NetworkManagerHttp() override;

    static NetworkHttpSources& Sources();
    static void ResetSources();  // every default back, the stand-in SDK bridge cleared
    static StandInSdkBridge& StandInSdk();

    TokenCallback getTokenCallback;  // receives the text of every login reply
    int32_t Platformid = 0;          // platform id of the last accepted login reply
    std::string Notice;              // the last main notice that read as JSON
    std::string NoticeTitle;
    int32_t State = 0;               // status of the last login reply, 0 = success
    std::string key;                 // the login signing key (a secret: never logged)
    std::string uid;                 // login data of the last login request
    std::string currServerId = "0";  // kept by ReLogin for the next login request
    int32_t currLanguageType = 0;
    std::deque<Response> responses;
    // The scripts' receivers of a bind, server-list and notice reply: each answered once, then
    // cleared. A newer request replaces an unanswered receiver, and the next reply of that kind
    // answers the newer one.
    Engine::LuaFunction bindFunc;
    Engine::LuaFunction serverListFunc;
    Engine::LuaFunction noticeFunc;

    // The base and path of the request kind from the current server record; "" for None and
    // unknown kinds.
    std::string GetUrl(ApiType type) const;
    // PlatformAndroid as a number with the SDK on Android; otherwise logs "pid:0" and answers 0.
    int32_t GetRunPlatform() const;
    // ChannelIdAndroid with the SDK, else "0".
    std::string GetSdkClient() const;

    // The two request routines; each handles its reply (queues it, logs it, raises the login
    // failure) and releases the request. Spaces in a POST's URL are sent as "%20".
    Engine::Routine PostDataAsyn(std::string url, std::string json, ApiType type);
    Engine::Routine GetDataAsyn(std::string url, ApiType type);

    // The login (token) request with the server and language kept by ReLogin (the arguments are
    // not used), then the main notice. A request that cannot be built is logged, not sent, and
    // raises the connection error 3.
    void Login(const std::string& data, const std::string& serverId, int32_t languageType);
    void GetServerList(Engine::LuaFunction function);
    // Skipped in review mode, like Report, Guid, ClickLog, Bind and PostLaunch.
    void GetNotice(Engine::LuaFunction func);
    void GetNoticeMain();
    // Sent only when the feedback address is not empty.
    void Report(const std::string& content, int32_t type, Engine::LuaFunction func);
    // Telemetry: never raises; a body that cannot be built is dropped with a log line.
    void Guid(int32_t steps, const std::string& name);
    void ClickLog(int64_t creatTime, int32_t vip, int32_t lv, int32_t id, int32_t steps, const std::string& name);
    void PostLaunch(int32_t steps, const std::string& name);
    // Hears every launch step as it is posted on the main thread, sent or not (a program's progress).
    static inline std::function<void(int32_t)> launchStepHeard;
    void Bind(int32_t type, const std::string& str);
    void PaySend(int32_t type, const std::string& uid, const std::string& serverId, const std::string& oder);
    void StartBind(int32_t type, Engine::LuaFunction function);
    // Keeps the server and language for the next login, closes the socket, forgets the login
    // data and returns to the scene state "Login".
    void ReLogin(const std::string& serverId, int32_t languageType);
    void AddGetTokenEvent(TokenCallback callback);

    // Header signing: the Base64 HMAC-SHA1, under the access-key secret, of the pairs "key=value"
    // of `data` for `keys` in ascending key order, then "secretId", "algorithm" and "timestamp",
    // all joined by "&". A key missing from `data` has an empty value.
    std::string BuildParameter(const nlohmann::ordered_json& data, const std::vector<std::string>& keys,
                               int64_t timestamp) const;
    // "secretId", "signature", "algorithm" and "timestamp" (UTC seconds now), in this order.
    HeaderList BuildHeaderParameter(const nlohmann::ordered_json& data, const std::vector<std::string>& keys) const;

    // The per-frame step's reply phase: every queued response to its receiver, in order.
    void HandleResponses();

    // The start and end work of this half, run by the manager's own: the signing key from the
    // settings, the client, the start-up's view of the login state and run platform; and back.
    void StartHttp();
    void EndHttp();

    // The login request's parameter list for the login data `data` (outside bytes, from the SDK)
    // in the publishing area of the settings: the server id text, then, when `platform` is not
    // 0, the area's pieces. Nothing, with `error` set, when the data does not read for the area.
    static std::optional<nlohmann::ordered_json> BuildLoginParams(const std::string& serverIdText,
                                                                  const std::string& data, int32_t platform,
                                                                  std::string& error);
    // The platform id of telemetry and notices: AreaId up to its first "_" as a decimal number.
    static std::optional<int32_t> AreaPlatformId();
    // The device id: GameUtil::DeviceUniqueId.
    static std::string DeviceUniqueId();
    // The JSON text with the values of "data", "sign" and "token" and the device id (under
    // "deviceId", "device_id" or "uuid") masked, for logs.
    static std::string MaskSecrets(std::string_view json);

protected:
    // Services of the socket half.
    virtual void CloseSocket() = 0;                   // SocketClient.Close(false)
    virtual void QueueLaunchStep(int32_t steps) = 0;  // off the main thread: posted next frame

private:
    std::optional<nlohmann::ordered_json> PlayerHeader(std::string& error) const;
    void Post(const std::string& url, const nlohmann::ordered_json& body, ApiType type);
    std::string NoticeUrl(ApiType type, std::string& error) const;
    NetworkManagerHttp& Registered();
    Engine::IHttpClient* Http() const;
    static ISdkBridge& Sdk();

    std::thread::id mainThread_ = std::this_thread::get_id();  // components are made on the main thread
    std::unique_ptr<Engine::CurlHttpClient> ownClient_;
    std::unique_ptr<Engine::HttpFrameHook> ownHook_;
};

}  // namespace Corvane

/*
 * Sends the game's HTTP requests and hands their replies to whoever waits for them. A request
 * method builds a JSON body or a query URL and starts a routine, which awaits the client and
 * appends a reply that has a receiver to `responses`; HandleResponses later empties that queue and
 * calls the stored callbacks. StartHttp comes first: it provides the client when none was supplied
 * and shows this manager's login state to the start-up, and EndHttp takes both back. Server
 * addresses, language, client and SDK bridge are read through one shared set of sources that can
 * be replaced. Launch steps raised off the main thread are queued instead of sent.
 */
#include "net/NetworkManagerHttp.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/UtcClock.h"
#include "engine/core/World.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/core/UtilLua.h"
#include "framework/core/ScriptVersion.h"
#include "framework/language/LanguageManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/Launch.h"
#include "framework/startup/LaunchLog.h"
#include "framework/startup/StartUpServices.h"
#include "net/NetCodes.h"
#include "net/NetworkManager.h"
#include "net/TimeText.h"
#include "ui/framework/GameUtil.h"

namespace Corvane {

namespace {

using Json = nlohmann::ordered_json;

// Writes JSON without line breaks or indentation and leaves non-ASCII text as UTF-8. Bytes that
// are not valid UTF-8 become the replacement character; with the library's default handler they
// would throw. Fields keep the order they were added in, so the same value gives the same text.
std::string Compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Accepts a text only when the whole of it is one decimal number that fits `Int`. "12", "+12" and
// "-5" parse; "", "+", "12a", " 12" and a value out of range give nullopt.
template <class Int>
std::optional<Int> ParseDecimal(std::string_view text) {
    // std::from_chars does not take a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Int value{};
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // `at` stops at the first character that is no digit, so comparing it with `end` is what
    // refuses "12a".
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Whether the JSON text nests arrays and objects at most `limit` deep (strings skipped). Writing
// a value out recurses once per level, so outside data deeper than that is refused unread.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and brackets behind it are still read as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The test comes after the increment: with a limit of 2, "[[1]]" passes and "[[[" is
            // refused at its third bracket.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Brackets are only counted, not matched; whether the text is well formed is left to
            // the parser that runs afterwards.
            --depth;
        }
    }
    return true;
}

// Whole seconds: the division drops the rest, so 1999 ms gives 1.
int64_t UtcSeconds() { return Engine::UtcClock::NowMilliseconds() / 1000; }


// The start-up's view of the manager's login state.
class NetworkStateView final : public INetworkState {
public:
    explicit NetworkStateView(NetworkManagerHttp* manager) : manager_(manager) {}
    // The handle is asked again on every call. Once it yields no manager, the getters answer 0 or
    // an empty text and the setters do nothing.
    int32_t State() override { return manager_.Get() != nullptr ? manager_.Get()->State : 0; }
    std::string Notice() override { return manager_.Get() != nullptr ? manager_.Get()->Notice : std::string(); }
    void SetState(int32_t state) override {
        if (manager_.Get() != nullptr) manager_.Get()->State = state;
    }
    int32_t Platformid() override { return manager_.Get() != nullptr ? manager_.Get()->Platformid : 0; }
    void SetPlatformid(int32_t id) override {
        if (manager_.Get() != nullptr) manager_.Get()->Platformid = id;
    }
    // Goes through the static entry point and not the handle, so a step raised on a worker thread
    // takes the hand-over described there.
    void PostLaunch(int32_t steps, const std::string& name) override { NetworkManager::PostLaunch(steps, name); }
    void OnInit() override {
        // OnInit and Unload belong to the derived class with the socket. The cast gives null both
        // for a manager that is gone and for one with the HTTP half alone, and then nothing runs.
        if (auto* net = dynamic_cast<NetworkManager*>(manager_.Get())) net->OnInit();
    }
    void Unload() override {
        if (auto* net = dynamic_cast<NetworkManager*>(manager_.Get())) net->Unload();
    }
    void SetTokenCallback(TokenCallback callback) override {
        if (manager_.Get() != nullptr) manager_.Get()->AddGetTokenEvent(std::move(callback));
    }
    // Lets EndHttp find out whether the bound view still belongs to the manager that is ending.
    bool Views(const NetworkManagerHttp* manager) const { return manager_.Get() == manager; }

private:
    Engine::Handle<NetworkManagerHttp> manager_;
};

NetworkHttpSources DefaultSources() {
    return {.http = nullptr,
            .sdk = nullptr,
            .languageId = [] {
                // Before the language manager exists, the language type kept in AppConstLua is
                // used.
                LanguageManager* languages = LanguageManager::Instance();
                return languages != nullptr ? languages->GetLanguage() : AppConstLua::LangType;
            },
            .server = []() -> const ServerInfo* {
                Launch* launch = Launch::Instance();
                // The pointer leads into the record held by Launch; it is for use at once, not for
                // keeping across a change of server.
                return launch != nullptr && launch->CurrServerInfo ? &*launch->CurrServerInfo : nullptr;
            }};
}

// Built on first use, so code that runs during static initialization can reach it too.
NetworkHttpSources& SourcesState() {
    static NetworkHttpSources sources = DefaultSources();
    return sources;
}

// Gives callers a record in every case: without a source function or a chosen server it is a
// default-constructed one, so GetUrl and the platform getters need no null check.
const ServerInfo& CurrentServer() {
    static const ServerInfo kNone;
    const ServerInfo* server = SourcesState().server ? SourcesState().server() : nullptr;
    return server != nullptr ? *server : kNone;
}

// Owns the single view handed to the start-up. StartUpServices is given a plain pointer to it, so
// the view has to be unbound before it is destroyed.
std::unique_ptr<NetworkStateView>& BoundState() {
    static std::unique_ptr<NetworkStateView> view;
    return view;
}

// One request's outcome: the reply text, or why there is none.
struct Outcome {
    bool failed = false;
    std::string text;  // the body (also of a failure, when one arrived within the limit)
    std::string error;
};

// Checks size first, then transport, then status. An oversized body is not copied at all. A
// failure within the limit keeps its body: a 404 gives the error "HTTP status 404" together with
// the text the server sent, which a failed bind request passes on to its receiver.
Outcome OutcomeOf(const Engine::HttpResult& result) {
    Outcome outcome;
    if (result.body.size() > NetworkManagerHttp::kMaxReplyBytes) {
        outcome.failed = true;
        outcome.error = "the reply body of " + std::to_string(result.body.size()) + " bytes passes the limit";
        return outcome;
    }
    outcome.text = result.body;
    if (result.IsNetworkError()) {
        outcome.failed = true;
        // Transport errors may come without a text; the name of the error code then stands in, so
        // the log line is not blank.
        outcome.error = result.errorText.empty() ? Engine::HttpErrorName(result.error) : result.errorText;
    } else if (result.status >= 400) {
        outcome.failed = true;
        outcome.error = "HTTP status " + std::to_string(result.status);
    }
    return outcome;
}

// The request sent through `http`, or null without a client. (The routines await the operation
// themselves: a routine awaiting a routine here trips a code-generation fault of the fuzzing
// compiler.)
std::shared_ptr<Engine::HttpOperation> SendThrough(Engine::IHttpClient* http, Engine::HttpRequest request) {
    // A null result is passed on to OutcomeOf, which turns it into an ordinary failure; the
    // routines must not await it.
    return http != nullptr ? http->Send(std::move(request)) : nullptr;
}

Outcome OutcomeOf(const std::shared_ptr<Engine::HttpOperation>& operation) {
    if (operation == nullptr) return {.failed = true, .text = {}, .error = "no HTTP client"};
    return OutcomeOf(operation->result());
}

}  // namespace

NetworkManagerHttp::NetworkManagerHttp() = default;
NetworkManagerHttp::~NetworkManagerHttp() = default;

NetworkHttpSources& NetworkManagerHttp::Sources() { return SourcesState(); }

// One bridge for the whole process, used while no SDK is bound.
StandInSdkBridge& NetworkManagerHttp::StandInSdk() {
    static StandInSdkBridge standIn;
    return standIn;
}

// Assigns into the existing objects, so references obtained earlier from Sources() or StandInSdk()
// stay valid and see the defaults.
void NetworkManagerHttp::ResetSources() {
    SourcesState() = DefaultSources();
    StandInSdk() = StandInSdkBridge();
}

// The bound bridge is looked up on each call, so a change in the sources takes effect with the
// next use. The sources hold a plain pointer: whoever sets it keeps the bridge alive.
ISdkBridge& NetworkManagerHttp::Sdk() {
    ISdkBridge* bound = Sources().sdk;
    return bound != nullptr ? *bound : StandInSdk();
}

// A supplied client goes before the own one. The result is null before StartHttp, or when that ran
// with neither a supplied client nor a world; requests then fail with "no HTTP client".
Engine::IHttpClient* NetworkManagerHttp::Http() const {
    if (Sources().http != nullptr) return Sources().http;
    return ownClient_.get();
}

void NetworkManagerHttp::StartHttp() {
    // A key set before the start is kept; AppConstLua's is only the default.
    if (key.empty()) key = AppConstLua::LoginKey;
    // The own client is made once, so a second start does not replace it under running requests.
    // It needs a current world because the frame hook is attached to one.
    if (Sources().http == nullptr && ownClient_ == nullptr && Engine::World::Current() != nullptr) {
        ownClient_ = std::make_unique<Engine::CurlHttpClient>();
        ownHook_ = std::make_unique<Engine::HttpFrameHook>(*Engine::World::Current(), *ownClient_);
    }
    // The newest started manager replaces the previous view, and is from here on the one the
    // start-up sees.
    BoundState() = std::make_unique<NetworkStateView>(this);
    StartUpServices::Bind(BoundState().get());
    // Captures a handle instead of `this`, so the launch log gets 0 when it asks after the manager
    // is gone.
    LaunchLog::Sources().runPlatform = [manager = Engine::Handle<NetworkManagerHttp>(this)] {
        NetworkManagerHttp* live = manager.Get();
        return live != nullptr ? live->GetRunPlatform() : 0;
    };
}

// Ends in the reverse of the start's order: first the callback and the outside views of this
// manager, then its routines, then the hook and the client.
void NetworkManagerHttp::EndHttp() {
    getTokenCallback = nullptr;
    // If another manager has started since, the view is that one's and must stay bound; hence the
    // test.
    if (BoundState() != nullptr && BoundState()->Views(this)) {
        // The cast picks the overload for the network state, as a bare nullptr names no type.
        // Unbinding precedes the reset because the start-up holds a plain pointer to the view.
        StartUpServices::Bind(static_cast<INetworkState*>(nullptr));
        BoundState().reset();
        LaunchLog::Sources().runPlatform = [] { return int32_t(0); };
    }
    // Routines waiting on the own client end before it goes.
    StopAllCoroutines();
    // The hook was built on a reference to the client, so it goes first.
    ownHook_.reset();
    ownClient_.reset();
}

// Joins base address and path as they are, with no slash added between them: one of the two has to
// bring it. Which base is used depends on the type, and a type without a case gives an empty text.
std::string NetworkManagerHttp::GetUrl(ApiType type) const {
    const ServerInfo& s = CurrentServer();
    switch (type) {
        case ApiType::Login: return s.LoginUrl + s.LoginApi;
        case ApiType::GetServerList: return s.LoginUrl + s.ServerListApi;
        case ApiType::GetNotice: return s.SysUrl + s.NoticeApi;
        case ApiType::Feedback: return s.SysUrl + s.FeedbackApi;
        case ApiType::Launch: return s.SysUrl + s.LaunchApi;
        case ApiType::Guid: return s.SysUrl + s.GuidApi;
        case ApiType::GetNoticeMain: return s.SysUrl + s.NoticeMainApi;
        case ApiType::Click: return s.SysUrl + s.ClickUrl;
        case ApiType::Bind: return s.BindUrl + s.BindApi;
        case ApiType::PayVQ: return s.BindUrl + s.PayVQApi;
        default: return {};
    }
}

// Anything but 0 needs both SDK access and Android. The 0 also shapes the login: BuildLoginParams
// then sends the server id alone and leaves the login data unread.
int32_t NetworkManagerHttp::GetRunPlatform() const {
    if (AppConstLua::AccessSdk && Engine::Application::platform() == Engine::RuntimePlatform::Android) {
        const std::string& text = CurrentServer().PlatformAndroid;
        if (std::optional<int32_t> platform = ParseDecimal<int32_t>(text)) return *platform;
        Engine::Log::Error("the server record's PlatformAndroid \"" + text + "\" is not a number; 0 is used");
        return 0;
    }
    Engine::Log::Info("pid:0");
    return 0;
}

// The "0" used without an SDK is a number on purpose of its readers: PlayerHeader and PostLaunch
// parse this text and refuse to send when that fails.
std::string NetworkManagerHttp::GetSdkClient() const {
    return AppConstLua::AccessSdk ? CurrentServer().ChannelIdAndroid : std::string("0");
}

// Takes the part before the first underscore: "12_3" gives 12. Without an underscore the whole
// text is read, so "12" gives 12 as well; "_3" leaves an empty part and gives nullopt.
std::optional<int32_t> NetworkManagerHttp::AreaPlatformId() {
    const std::string_view area = AppConstLua::AreaId;
    return ParseDecimal<int32_t>(area.substr(0, area.find('_')));
}

std::string NetworkManagerHttp::DeviceUniqueId() { return GameUtil::DeviceUniqueId(); }

// For log lines only; the body that is sent stays as it is. The listed fields of the outermost
// object are replaced by the mask and the others keep their place. Text that does not parse is
// reported by its size alone.
std::string NetworkManagerHttp::MaskSecrets(std::string_view json) {
    Json value = Json::parse(json.begin(), json.end(), nullptr, false);
    if (value.is_discarded()) return "(" + std::to_string(json.size()) + " bytes, not JSON)";
    if (value.is_object())
        for (const char* name : {"data", "sign", "token", "deviceId", "device_id", "uuid"})
            if (value.contains(name)) value[name] = kMasked;
    return Compact(value);
}

// Takes its arguments by value: the routine is suspended while the request runs, and by then the
// caller's strings may be gone.
Engine::Routine NetworkManagerHttp::PostDataAsyn(std::string url, std::string json, ApiType type) {
    // Writes each space as %20 and searches on behind the three inserted characters: "a b c"
    // becomes "a%20b%20c". No other character is escaped. The log line below must stay ahead of
    // the request, which moves `url` and `json` away.
    for (size_t at = url.find(' '); at != std::string::npos; at = url.find(' ', at + 3)) url.replace(at, 1, "%20");
    Engine::Log::Error("url:" + url + " content:" + MaskSecrets(json));
    Engine::HttpRequest request{.method = Engine::HttpMethod::Post,
                                .url = std::move(url),
                                .headers = {{"Content-Type", "application/json"}},
                                .body = std::move(json),
                                .filePath = {},
                                .expectedMd5 = {}};
    const std::shared_ptr<Engine::HttpOperation> operation = SendThrough(Http(), std::move(request));
    if (operation != nullptr) co_await operation;
    Outcome outcome = OutcomeOf(operation);
    // Two kinds of caller hear of a failure. A login raises the connection error event, and a bind
    // still queues a reply, possibly empty, so that its receiver is called. For other types the
    // log line is the end, and a server list receiver stays stored.
    if (outcome.failed) {
        Engine::Log::Error(outcome.error);
        if (type == ApiType::Login) EventManager::Notify(B_EventType::ConectError, ConnectError::LoginFailed);
        if (type == ApiType::Bind) responses.push_back({ApiType::Bind, std::move(outcome.text)});
        co_return;
    }
    // A login reply is kept out of the log.
    if (type != ApiType::Login) Engine::Log::Info(outcome.text);
    // Only types with a receiver in HandleResponses are queued; replies to feedback, telemetry and
    // payment end with the log line.
    if (type == ApiType::Login || type == ApiType::GetServerList || type == ApiType::GetNotice ||
        type == ApiType::Bind)
        responses.push_back({type, std::move(outcome.text)});
}

// The GET counterpart of PostDataAsyn, used for both notices. It sends the URL unchanged, spaces
// included.
Engine::Routine NetworkManagerHttp::GetDataAsyn(std::string url, ApiType type) {
    Engine::HttpRequest request{.method = Engine::HttpMethod::Get,
                                .url = std::move(url),
                                .headers = {{"Content-Type", "application/json"}},
                                .body = {},
                                .filePath = {},
                                .expectedMd5 = {}};
    const std::shared_ptr<Engine::HttpOperation> operation = SendThrough(Http(), std::move(request));
    if (operation != nullptr) co_await operation;
    Outcome outcome = OutcomeOf(operation);
    if (outcome.failed) {
        Engine::Log::Error(outcome.error);
        // The main notice has no receiver to tell, so its failure is reported as a launch step.
        if (type == ApiType::GetNoticeMain) PostLaunch(LaunchStep::NoticeMainFailed, "");
        co_return;
    }
    if (type != ApiType::Login) Engine::Log::Info(outcome.text);
    if (type == ApiType::Login || type == ApiType::GetServerList || type == ApiType::GetNotice) {
        responses.push_back({type, std::move(outcome.text)});
    } else if (type == ApiType::GetNoticeMain) {
        // Marks that a reply came, before its content is looked at; a reply that is not JSON
        // therefore counts as arrived too.
        PostLaunch(LaunchStep::NoticeMainArrived, "");
        // Only checks the syntax and builds no value, since the notice is stored as text.
        if (Json::accept(outcome.text)) {
            Registered().Notice = outcome.text;
            Engine::Log::Error("GetNoticeMain:" +
                               FormatLocalTime("yyyy-MM-dd hh:mm:ss:ffff", Engine::UtcClock::NowMilliseconds()) +
                               "  result:" + outcome.text);
        } else {
            Engine::Log::Error("GetNoticeMain: the reply is not JSON; the notice is kept");
        }
    }
}

NetworkManagerHttp& NetworkManagerHttp::Registered() {
    // Until the registered manager is of this kind, the notice stays with this one.
    auto* registered = dynamic_cast<NetworkManagerHttp*>(facade()->GetManager<Engine::Component>(ManagerName::Network));
    return registered != nullptr ? *registered : *this;
}

// Turns the body into text before the routine starts, so callers may pass a local. Nothing is
// returned: an answer, if the type has one, comes through HandleResponses.
void NetworkManagerHttp::Post(const std::string& url, const Json& body, ApiType type) {
    StartCoroutine(PostDataAsyn(url, Compact(body), type));
}

// Builds the array sent as the login's "params". It starts with the server id; what follows
// depends on AppConstLua::Area, and the formats differ in both content and order. On a refusal it
// returns nullopt and puts the reason in `error`, and Login sends nothing.
std::optional<Json> NetworkManagerHttp::BuildLoginParams(const std::string& serverIdText, const std::string& data,
                                                         int32_t platform, std::string& error) {
    Json params = Json::array({serverIdText});
    if (platform == 0) return params;
    const int32_t area = AppConstLua::Area;
    if (area == 3) {
        std::string stored = LocalSave::Get(AppConstLua::VQlogin, "");
        // Strips the key text from the stored value, leaving the number: with the key written K,
        // "K1" becomes "1" and selects kAccountKinds[1]. The search resumes at the same position
        // because the erased text has closed up.
        for (size_t at = stored.find(AppConstLua::VQlogin); at != std::string::npos;
             at = stored.find(AppConstLua::VQlogin, at))
            stored.erase(at, AppConstLua::VQlogin.size());
        const std::optional<int32_t> kind = ParseDecimal<int32_t>(stored);
        // The range check guards the array index below; an empty stored value fails the parse and
        // is refused as well.
        if (!kind || *kind < 0 || *kind >= int32_t(std::size(kAccountKinds))) {
            error = "the stored account kind \"" + stored + "\" is not 0, 1 or 2";
            return std::nullopt;
        }
        params.push_back(kAccountKinds[*kind]);
        params.push_back(data);
        params.push_back(DeviceUniqueId());
        return params;
    }
    // Splits the data at each separator: "a||||b" adds "a" and "b". Data without a separator is
    // added whole, and a separator at the end adds an empty last element.
    if (area == 6) {
        constexpr std::string_view kSeparator = "||||";
        size_t from = 0;
        for (size_t at = data.find(kSeparator); at != std::string::npos; at = data.find(kSeparator, from)) {
            params.push_back(data.substr(from, at - from));
            from = at + kSeparator.size();
        }
        params.push_back(data.substr(from));
        return params;
    }
    // From here on the data is read as JSON. Areas 3 and 6 have returned already, as they carry it
    // as plain text and need no depth check.
    if (!NestingWithin(data, kMaxLoginDataDepth)) {
        error = "the login data nests deeper than " + std::to_string(kMaxLoginDataDepth) + " levels";
        return std::nullopt;
    }
    // Parsing without exceptions: malformed text comes back as a discarded value, which the next
    // test refuses along with JSON that is no array.
    Json list = Json::parse(data, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        error = "the login data is not a JSON array";
        return std::nullopt;
    }
    // These areas send the elements unchanged, with no TpUid or AreaId added.
    if (area == 5 || area == 16 || area == 17 || area == 18) {
        for (Json& element : list) params.push_back(std::move(element));
        return params;
    }
    // Area 2 wants its last element behind the two added ids. With server S and data [a, b, c] it
    // sends [S, a, b, TpUid, AreaId, c]; the remaining areas send [S, a, b, c, TpUid, AreaId].
    std::optional<Json> heldBack;
    if (area == 2) {
        // back() on an empty array is undefined, so this case is refused first.
        if (list.empty()) {
            error = "the login data is an empty array";
            return std::nullopt;
        }
        heldBack = std::move(list.back());
        list.erase(list.end() - 1);
    }
    for (Json& element : list) params.push_back(std::move(element));
    params.push_back(AppConstLua::TpUid);
    params.push_back(AppConstLua::AreaId);
    if (heldBack) params.push_back(std::move(*heldBack));
    return params;
}

// Sends the login request and, next to it, asks for the main notice. Server and language come from
// the values ReLogin stored, not from the parameters. The reply reaches the callback set by
// AddGetTokenEvent.
void NetworkManagerHttp::Login(const std::string& data, const std::string& /*serverId*/, int32_t /*languageType*/) {
    // A language of 0 or less means none was chosen, and the current setting stays.
    if (currLanguageType > 0) AppConstLua::TempLanguageType = currLanguageType;
    const std::string serverIdText = currServerId.empty() ? std::string("0") : currServerId;
    PostLaunch(LaunchStep::LoginSending, "");
    Engine::Log::Info("NetWork GetToken:" +
                      FormatLocalTime("yyyy-MM-dd hh:mm:ss:fff", Engine::UtcClock::NowMilliseconds()) +
                      "  ServerId：" + serverIdText);
    uid = data;
    // Read once, so that the params, "pfId" and the signature agree on the same platform.
    const int32_t platform = GetRunPlatform();
    std::string error;
    const std::optional<Json> params = BuildLoginParams(serverIdText, data, platform, error);
    if (!params) {
        // The login screen waits for an answer: the refusal is one.
        Engine::Log::Error("login request not sent: " + error);
        EventManager::Notify(B_EventType::ConectError, ConnectError::LoginFailed);
        return;
    }
    Engine::Log::Error("[" + serverIdText + "]");
    const std::string pfId = std::to_string(platform);
    const std::string clientId = GetSdkClient();
    // The array is turned into text once, and that text goes into both the signature and the body,
    // where "params" is a string holding JSON. Building it a second time, or changing it in
    // between, could leave the two apart.
    const std::string paramsText = Compact(*params);
    const std::string sign = UtilLua::md5(pfId + clientId + paramsText + data + key);
    const Json body = {
        {"ver", Sdk().IsVerifyVer() ? 1 : 0},
        {"pfId", pfId},
        {"clientId", clientId},
        {"params", paramsText},
        {"data", data},
        {"deviceId", DeviceUniqueId()},
        {"channelId", AppConstLua::ChannelId_Qz},
        {"sign", sign},
        {"clientVersion", UtilLua::CurrVersion()},
    };
    Post(GetUrl(ApiType::Login), body, ApiType::Login);
    GetNoticeMain();
}

// Holds one receiver at a time: a second call before the reply replaces the first function, and
// the first reply to arrive goes to the newer one.
void NetworkManagerHttp::GetServerList(Engine::LuaFunction function) {
    serverListFunc = std::move(function);
    // Kept in a variable because the body and the signature must carry the same second.
    const std::string time = std::to_string(UtcSeconds());
    const Json body = {
        {"ver", kScriptVersion},
        {"time", time},
        {"sign", UtilLua::md5(AppConstLua::AccountId + time + key)},
        {"userName", AppConstLua::AccountId},
        {"areaId", AppConstLua::AreaId},
        {"tpUid", AppConstLua::TpUid},
    };
    Post(GetUrl(ApiType::GetServerList), body, ApiType::GetServerList);
}

// An empty result means failure, with the reason in `error`; a URL that was built is not empty, as
// it has at least its query. With AreaId "12_3", server 5 and language 2 the query is
// "?zone_id=5&platform_id=12&language_id=2". Replaced sources must supply languageId, which is
// called without a test.
std::string NetworkManagerHttp::NoticeUrl(ApiType type, std::string& error) const {
    const std::optional<int32_t> platform = AreaPlatformId();
    if (!platform) {
        error = "the AreaId \"" + AppConstLua::AreaId + "\" does not start with a number";
        return {};
    }
    return GetUrl(type) + "?zone_id=" + std::to_string(AppConstLua::ServerId) +
           "&platform_id=" + std::to_string(*platform) + "&language_id=" + std::to_string(Sources().languageId());
}

// With CheckState set nothing is requested, and `func` is neither stored nor called.
void NetworkManagerHttp::GetNotice(Engine::LuaFunction func) {
    if (AppConstLua::CheckState) return;
    noticeFunc = std::move(func);
    std::string error;
    std::string url = NoticeUrl(ApiType::GetNotice, error);
    if (url.empty()) {
        Engine::Log::Error("notice request not sent: " + error);
        return;
    }
    StartCoroutine(GetDataAsyn(std::move(url), ApiType::GetNotice));
}

void NetworkManagerHttp::GetNoticeMain() {
    if (AppConstLua::CheckState) return;
    std::string error;
    std::string url = NoticeUrl(ApiType::GetNoticeMain, error);
    if (url.empty()) {
        Engine::Log::Error("main notice request not sent: " + error);
        // The same step as for a failed request, so a notice that could not be asked for also
        // shows up in the launch steps.
        PostLaunch(LaunchStep::NoticeMainFailed, "");
        return;
    }
    StartCoroutine(GetDataAsyn(std::move(url), ApiType::GetNoticeMain));
}

// Sends player feedback. The reply is only logged, and the function passed in is not called.
void NetworkManagerHttp::Report(const std::string& content, int32_t type, Engine::LuaFunction /*func*/) {
    if (AppConstLua::CheckState) return;
    const std::string url = GetUrl(ApiType::Feedback);
    if (url.empty()) return;
    // Parsed so that the body carries the id as a JSON number; 64 bits, where the platform and
    // channel ids use 32.
    const std::optional<int64_t> player = ParseDecimal<int64_t>(AppConstLua::UserId);
    if (!player) {
        Engine::Log::Error("feedback not sent: the user id \"" + AppConstLua::UserId + "\" is not a number");
        return;
    }
    const Json body = {
        {"zone_id", AppConstLua::ServerId}, {"device_id", DeviceUniqueId()}, {"player_id", *player},
        {"nick_name", AppConstLua::UserName}, {"type", type},           {"question", content},
    };
    Post(url, body, ApiType::Feedback);
}

// Collects the fields shared by Guid and ClickLog, which add their own to the result. `error` must
// be empty on entry, since it alone decides whether a header is returned. When several values are
// bad, the first in the order area, channel, user is named.
std::optional<Json> NetworkManagerHttp::PlayerHeader(std::string& error) const {
    const std::optional<int32_t> platform = AreaPlatformId();
    const std::string channelText = GetSdkClient();
    const std::optional<int32_t> channel = ParseDecimal<int32_t>(channelText);
    const std::optional<int64_t> player = ParseDecimal<int64_t>(AppConstLua::UserId);
    if (!platform) error = "the AreaId \"" + AppConstLua::AreaId + "\" does not start with a number";
    else if (!channel) error = "the channel id \"" + channelText + "\" is not a number";
    else if (!player) error = "the user id \"" + AppConstLua::UserId + "\" is not a number";
    if (!error.empty()) return std::nullopt;
    return Json{
        {"platform_id", *platform}, {"channel_id", *channel},         {"zone_id", AppConstLua::ServerId},
        {"device_id", DeviceUniqueId()}, {"user_id", AppConstLua::AccountId}, {"player_id", *player},
        {"nick_name", AppConstLua::UserName},
    };
}

void NetworkManagerHttp::Guid(int32_t steps, const std::string& /*name*/) {
    if (AppConstLua::CheckState) return;
    std::string error;
    std::optional<Json> body = PlayerHeader(error);
    if (!body) {
        Engine::Log::Warning("guide step " + std::to_string(steps) + " not sent: " + error);
        return;
    }
    (*body)["log_ts"] = UtcSeconds();
    (*body)["step_id"] = steps;
    (*body)["game_version"] = UtilLua::CurrVersion();
    (*body)["sub_channel_id"] = AppConstLua::AppId;
    Post(GetUrl(ApiType::Guid), *body, ApiType::Guid);
}

// Reports a click on a game function: `steps` goes out as "func_id", `creatTime` as "register_ts"
// and `id` as "master_id".
void NetworkManagerHttp::ClickLog(int64_t creatTime, int32_t vip, int32_t lv, int32_t id, int32_t steps,
                                  const std::string& /*name*/) {
    if (AppConstLua::CheckState) return;
    std::string error;
    std::optional<Json> body = PlayerHeader(error);
    if (!body) {
        Engine::Log::Warning("function click " + std::to_string(steps) + " not sent: " + error);
        return;
    }
    (*body)["func_id"] = steps;
    (*body)["game_version"] = UtilLua::CurrVersion();
    (*body)["sub_channel_id"] = AppConstLua::AppId;
    (*body)["register_ts"] = creatTime;
    (*body)["player_level"] = lv;
    (*body)["vip_level"] = vip;
    (*body)["master_id"] = id;
    Post(GetUrl(ApiType::Click), *body, ApiType::Click);
}

void NetworkManagerHttp::PostLaunch(int32_t steps, const std::string& /*name*/) {
    // Off the main thread nothing else is read: the main thread posts the step next frame, review
    // mode included.
    if (std::this_thread::get_id() != mainThread_) {
        QueueLaunchStep(steps);
        return;
    }
    // Comes before the CheckState test, so the listener also hears steps that are not sent.
    if (launchStepHeard) launchStepHeard(steps);
    if (AppConstLua::CheckState) return;
    const std::optional<int32_t> platform = AreaPlatformId();
    const std::string channelText = GetSdkClient();
    const std::optional<int32_t> channel = ParseDecimal<int32_t>(channelText);
    // Asks for no player id, unlike PlayerHeader: the LoginSending step, for one, is posted before
    // the login request goes out.
    if (!platform || !channel) {
        Engine::Log::Warning("launch step " + std::to_string(steps) + " not sent: " +
                             (!platform ? "the AreaId \"" + AppConstLua::AreaId + "\" does not start with a number"
                                        : "the channel id \"" + channelText + "\" is not a number"));
        return;
    }
    const Json body = {
        {"platform_id", *platform}, {"channel_id", *channel}, {"device_id", DeviceUniqueId()},
        {"log_ts", UtcSeconds()},   {"step_id", steps},       {"game_version", UtilLua::CurrVersion()},
        {"sub_channel_id", AppConstLua::AppId},
    };
    // A failed post of this type is only logged and raises no launch step, so a failing server
    // does not set off further posts.
    Post(GetUrl(ApiType::Launch), body, ApiType::Launch);
}

void NetworkManagerHttp::Bind(int32_t type, const std::string& str) {
    if (AppConstLua::CheckState) return;
    // Checked before `type` is used as an index into kAccountKinds.
    if (type < 0 || type >= int32_t(std::size(kAccountKinds))) {
        Engine::Log::Error("bind not sent: the account kind " + std::to_string(type) + " is not 0, 1 or 2");
        return;
    }
    const Json body = {
        {"account_id", AppConstLua::AccountId},
        {"type", kAccountKinds[type]},
        {"token", str},
        {"uuid", DeviceUniqueId()},
    };
    const std::string json = Compact(body);
    Engine::Log::Error("Bind:" + MaskSecrets(json));
    StartCoroutine(PostDataAsyn(GetUrl(ApiType::Bind), json, ApiType::Bind));
}

// Here `type` is sent as "value". There is no receiver: the reply is logged and goes no further.
void NetworkManagerHttp::PaySend(int32_t type, const std::string& uid_, const std::string& serverId,
                                 const std::string& oder) {
    const Json body = {
        {"g_transaction_id", oder},
        {"user_id", uid_},
        {"zone_id", serverId},
        {"value", type},
    };
    const std::string json = Compact(body);
    Engine::Log::Error("PaySend:" + json);
    StartCoroutine(PostDataAsyn(GetUrl(ApiType::PayVQ), json, ApiType::PayVQ));
}

void NetworkManagerHttp::StartBind(int32_t type, Engine::LuaFunction function) {
    // Stored before the SDK is called, so that it is in place for the reply to a following Bind
    // request; HandleResponses calls it, also after a failed one.
    bindFunc = std::move(function);
    Sdk().OnBind(type);
}

// Stores the server and language for the next Login, closes the socket, clears the old login data
// in the SDK and here, and then changes to the login scene. The values are set first, so they are
// ready for a login that the scene starts.
void NetworkManagerHttp::ReLogin(const std::string& serverId, int32_t languageType) {
    currServerId = serverId;
    currLanguageType = languageType;
    CloseSocket();
    Sdk().SetData("");
    uid.clear();
    if (GameSceneManager* scenes = GameSceneManager::Instance()) scenes->SetScene("Login", [] {});
}

// There is one callback; a new one replaces it. It stays set after a reply, unlike the script
// receivers.
void NetworkManagerHttp::AddGetTokenEvent(TokenCallback callback) { getTokenCallback = std::move(callback); }

// Builds the text to sign with the names in sorted order, so the order of `keys` does not matter.
// For keys b and a with data {"a":"x","b":2} it starts "a=x&b=2&", followed by the secret id,
// algorithm and timestamp. Strings go in without quotes, other values as compact JSON, and a name
// missing from the data as "name=".
std::string NetworkManagerHttp::BuildParameter(const Json& data, const std::vector<std::string>& keys,
                                               int64_t timestamp) const {
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& name : sorted) {
        std::string value;
        if (auto it = data.find(name); it != data.end()) value = it->is_string() ? it->get<std::string>() : Compact(*it);
        text += name + "=" + value + "&";
    }
    text += "secretId=" + AppConstLua::SecretId + "&algorithm=" + AppConstLua::Algorithm +
            "&timestamp=" + std::to_string(timestamp);
    return UtilLua::HmacSha1Sign(text, AppConstLua::SecretKey);
}

NetworkManagerHttp::HeaderList NetworkManagerHttp::BuildHeaderParameter(const Json& data,
                                                                        const std::vector<std::string>& keys) const {
    // Taken once: the header must show the same timestamp that was signed.
    const int64_t timestamp = UtcSeconds();
    return {{"secretId", AppConstLua::SecretId},
            {"signature", BuildParameter(data, keys, timestamp)},
            {"algorithm", AppConstLua::Algorithm},
            {"timestamp", std::to_string(timestamp)}};
}

// Hands queued replies to their receivers in order of arrival. Each is moved out of the queue
// before its receiver runs, so a receiver may cause new entries; those are handled in the same
// pass.
void NetworkManagerHttp::HandleResponses() {
    while (!responses.empty()) {
        Response response = std::move(responses.front());
        responses.pop_front();
        Engine::LuaFunction* receiver = nullptr;
        switch (response.Type) {
            case ApiType::Login:
                if (getTokenCallback) {
                    TokenCallback callback = getTokenCallback;  // it may replace itself
                    callback(response.content);
                }
                continue;
            case ApiType::GetServerList: receiver = &serverListFunc; break;
            case ApiType::GetNotice: receiver = &noticeFunc; break;
            case ApiType::Bind: receiver = &bindFunc; break;
            default: continue;
        }
        // Cleared before the call: a receiver that asks again is answered by the next reply.
        Engine::LuaFunction function = std::exchange(*receiver, Engine::LuaFunction());
        // With no function stored, or one that is no longer alive, the reply is dropped.
        if (function.IsAlive()) function.Call(response.content);
    }
}

}  // namespace Corvane

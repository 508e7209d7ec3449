/*
 * Carries out the script-facing calls for versions, the publisher SDK, the network, the current
 * server record, settings and text. Most functions look up their manager at the moment of the
 * call, pass the arguments on and return its answer. A missing manager or server record goes
 * through Missing, which throws an error naming the member. AppConstLua::Area steers account
 * switching and binding, so it must be set before those calls. The analytics calls first turn
 * their JSON text into parsed values and plain texts, then hand these to the collectors.
 */
#include "script_bridge/FacadeSdk.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"
#include "framework/lua/LuaHelper.h"
#include "framework/startup/Launch.h"
#include "net/ByteBuffer.h"
#include "net/NetworkManager.h"
#include "net/Reconnection.h"
#include "net/SocketClient.h"
#include "net/sdk/SdkManager.h"
#include "script_bridge/LuaUtil.h"

namespace Corvane::ZEL_IOSUtils {

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn lets the helpers below dereference right after their null test. For a login
// without a manager the message reads "ZEL_IOSUtils.ZEL_Login: no SdkManager".
[[noreturn]] void Missing(const char* member, const char* target) {
    throw std::runtime_error(std::string("ZEL_IOSUtils.") + member + ": no " + target);
}

// Looks the manager up afresh for each call, so no pointer is kept that could outlast it. The
// member name serves the error text alone.
SdkManager& Sdk(const char* member) {
    SdkManager* sdk = SdkManager::Instance();
    if (sdk == nullptr) Missing(member, "SdkManager");
    return *sdk;
}

NetworkManager& Net(const char* member) {
    NetworkManager* net = LuaHelper::GetNetManager<NetworkManager>();
    if (net == nullptr) Missing(member, "NetworkManager");
    return *net;
}

// Two things can be absent, the launch component or its record, and both give the same error. The
// reference points into the component's own record, so use it at once and do not store it.
ServerInfo& CurrentServer(const char* member) {
    Launch* launch = Launch::Instance();
    if (launch == nullptr || !launch->CurrServerInfo) Missing(member, "current server record (Launch.CurrServerInfo)");
    return *launch->CurrServerInfo;
}

// A script function as the SDK's text callback: skipped once its state is gone.
SdkManager::TextCallback TextCallbackOf(Engine::LuaFunction function) {
    // An empty function gives a null callback rather than a lambda around nothing, which leaves
    // the receiver able to see that no answer is wanted.
    if (function.Empty()) return nullptr;
    // Shared ownership keeps the moved function alive for as long as the callback exists, and
    // copies of the callback refer to this one function. Whether the script state still exists is
    // asked when the answer arrives, not here.
    auto held = std::make_shared<Engine::LuaFunction>(std::move(function));
    return [held](const std::string& text) {
        if (held->IsAlive()) held->Call(text);
    };
}

// The analytics members' reading of their JSON text: the object's members in document order,
// each logged, or an error naming the member. Empty: nothing to send.
struct Analytics {
    // Holds the same members as texts, but with their JSON types kept. ordered_json preserves
    // insertion order, which a plain nlohmann::json would replace with sorted keys.
    Json objects = Json::object();
    AnalyticsTexts texts;
};

// A string loses its quotes, anything else is written as JSON: "abc" gives abc, 5 gives 5, and
// {"a":1} stays {"a":1}.
std::string PlainText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Values nest at most this deep: their texts are written recursively.
constexpr int kMaxAnalyticsDepth = 32;

// Parses without exceptions, then rejects in turn a text that is too deep and one that is not an
// object. What passes is split into the two forms the collectors take. The member name goes into
// the errors so that the script sees which call failed.
std::optional<Analytics> ReadAnalytics(const char* member, const std::string& json) {
    // No text at all means there is nothing to send. The text {} is different: it yields a result
    // without members, and the callers still pass that on.
    if (json.empty()) return std::nullopt;
    bool tooDeep = false;
    Json parsed = Json::parse(
        json,
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            // The parser reports how many containers are open around the event: in {"a":{"b":1}}
            // the value 1 arrives at depth 2. A depth of 32 still passes, 33 sets the flag.
            if (depth > kMaxAnalyticsDepth) tooDeep = true;
            // Returning false makes the parser discard the element. Since the flag stays set,
            // later elements are refused as well, so the deep part is never built up in memory.
            return !tooDeep;
        },
        /*allow_exceptions=*/false);
    const std::string prefix = std::string("ZEL_IOSUtils.") + member;
    // Has to come before the object test: discarding elements can leave a result that is no
    // object, and the script would then get the wrong reason.
    if (tooDeep)
        throw std::runtime_error(prefix + ": the analytics text nests deeper than " +
                                 std::to_string(kMaxAnalyticsDepth));
    // Also catches malformed text, because with exceptions off a failed parse returns a discarded
    // value, for which is_object is false.
    if (!parsed.is_object()) throw std::runtime_error(prefix + ": the analytics text is not a JSON object");
    Analytics out;
    for (auto& [key, value] : parsed.items()) {
        // The text is made while value is still whole; the last line of the loop moves value away.
        std::string text = PlainText(value);
        Engine::Log::Error("key:" + key + "=value:" + text);
        out.texts.emplace_back(key, std::move(text));
        out.objects[key] = std::move(value);
    }
    return out;
}

}  // namespace

// ---- Versions, disposal, the native web view ----

int32_t ZEL_Version() { return LuaUtil::version; }
std::string ZEL_CurrVersion() { return UtilLua::CurrVersion(); }
void ZEL_DisposeMgr() { LuaHelper::Dispose(); }

void ZEL_DisposeObject(const std::string& name, bool /*gc*/) {
    GameObjectPool* pool = GamePoolManager::CurrentObjPool();
    if (pool == nullptr) Missing("ZEL_DisposeObject", "GamePoolManager");
    // A name the pool does not know is no error; the call then does nothing.
    if (PrefabItem* entry = pool->Find(name)) entry->Dispose(PoolDisposeLevel::Clear);
}

void ZEL_OpenUrl(const std::string& url) {
    // The native side's failure reaches the script; the stand-in holds no object to release.
    try {
        SdkManager::OpenWebView(url);
    } catch (const std::exception& e) {
        // Keeps the original message behind the member's name. The type becomes runtime_error
        // whatever was caught.
        throw std::runtime_error(std::string("ZEL_IOSUtils.ZEL_OpenUrl: ") + e.what());
    }
}

// ---- Publisher SDK ----

void ZEL_GouMai(const std::string& name, const std::string& id, int32_t amount, int64_t count,
                const std::string& order) {
    // Makes the same OnPay call as the long overload and fills in the six arguments that the short
    // form does not receive.
    Sdk("ZEL_GouMai").OnPay(name, id, amount, count, order, 0, 0, "", "", "", "");
}

void ZEL_GouMai(const std::string& name, const std::string& id, int32_t amount, int64_t count,
                const std::string& order, int32_t lv, int32_t vip, const std::string& uname,
                const std::string& backUrl, const std::string& sign, const std::string& orderid) {
    Sdk("ZEL_GouMai").OnPay(name, id, amount, count, order, lv, vip, uname, backUrl, sign, orderid);
}

// Without a vip argument the level is reported with vip 0.
void ZEL_CollectData(int32_t type, int32_t lv) { Sdk("ZEL_CollectData").CollectData(type, lv, 0); }
void ZEL_CollectData(int32_t type, int32_t lv, int32_t vip) { Sdk("ZEL_CollectData").CollectData(type, lv, vip); }

// The manager is fetched before the area is looked at, so a missing one raises an error in every
// area. In the default branch type plays no part.
void ZEL_ChangeAccount(int32_t type) {
    SdkManager& sdk = Sdk("ZEL_ChangeAccount");
    switch (AppConstLua::Area) {
        case 3: sdk.GameToSwitchAccount(type); break;
        case 16: sdk.GameToSwitchAccountWOB(type); break;
        default: sdk.ChangeAccount(); break;
    }
}

void GameToSwitchAccount(int32_t type) {
    SdkManager& sdk = Sdk("GameToSwitchAccount");
    // Differs from ZEL_ChangeAccount in area 16, which takes the plain ChangeAccount branch here.
    if (AppConstLua::Area == 3)
        sdk.GameToSwitchAccount(type);
    else
        sdk.ChangeAccount();
}

void ZEL_Login(int32_t type) { Sdk("ZEL_Login").OnLogin(type); }
void ZEL_Logout() { Sdk("ZEL_Logout").Logout(); }
void ZEL_Exit() { Sdk("ZEL_Exit").Exit(); }
void ZEL_Advert(Engine::LuaFunction /*callback*/) { Sdk("ZEL_Advert").Advert(nullptr); }
void ZEL_VQEnterGame(int32_t lv, int32_t vipLv) { Sdk("ZEL_VQEnterGame").EnterGame(lv, vipLv); }
// The two numbers change places on the way: ZEL_Service(3, 50) calls Service(50, 3), with lv 50
// and vipLv 3. Both are int32_t, so the compiler would not notice a mix-up.
void ZEL_Service(int32_t vipLv, int32_t lv) { Sdk("ZEL_Service").Service(lv, vipLv); }
void ZEL_Center(int32_t vipLv, int32_t lv) { Sdk("ZEL_Center").Center(lv, vipLv); }
bool ZEL_GetPushState(int32_t type) { return Sdk("ZEL_GetPushState").GetPushState(type); }
void ZEL_SetPushState(int32_t type, bool state) { Sdk("ZEL_SetPushState").SetPushState(type, state); }
void ZEL_Ta(const std::string& name, const std::string& json) { Sdk("ZEL_Ta").Ta(name, json); }

void ZEL_FBAndAF(const std::string& name, const std::string& json) {
    // Reading comes first, so a bad text throws before either collector has received anything, and
    // an empty one returns without needing an SdkManager.
    std::optional<Analytics> values = ReadAnalytics("ZEL_FBAndAF", json);
    if (!values) return;
    SdkManager& sdk = Sdk("ZEL_FBAndAF");
    sdk.CollectFB(name, values->objects);
    sdk.CollectAF(name, values->texts);
}

void ZEL_AF(const std::string& name, const std::string& json) {
    // The manager is looked up once the text has been accepted; with both at fault the script
    // hears about the text.
    if (std::optional<Analytics> values = ReadAnalytics("ZEL_AF", json)) Sdk("ZEL_AF").CollectAF(name, values->texts);
}

void ZEL_FB(const std::string& name, const std::string& json) {
    if (std::optional<Analytics> values = ReadAnalytics("ZEL_FB", json)) Sdk("ZEL_FB").CollectFB(name, values->objects);
}

void ZEL_NAVERSDK() { Sdk("ZEL_NAVERSDK").NAVERSDK(); }
void ZEL_Agree(int32_t type) { Sdk("ZEL_Agree").Agree(type); }
void ZEL_Consume() { Sdk("ZEL_Consume").Consume(); }
int32_t ZEL_LogType() { return Sdk("ZEL_LogType").GetWobLogType(); }
void ZEL_JumpAPP(int32_t type, const std::string& url) { Sdk("ZEL_JumpAPP").JumpApp(type, url); }
void ZEL_FireBase(const std::string& type, const std::string& json) { Sdk("ZEL_FireBase").FireBase(type, json); }
void ZEL_KQAIHelper(int32_t lv) { Sdk("ZEL_KQAIHelper").KQAIHelper(lv); }

bool ZEL_BindState(int32_t type) {
    // Tested before the lookup, so outside area 16 the answer is false even without an SdkManager.
    if (AppConstLua::Area != 16) return false;
    return Sdk("ZEL_BindState").IsBind(type);
}

void ZEL_StartBind(int32_t type, Engine::LuaFunction function) {
    if (AppConstLua::Area == 3) {
        // The network manager takes the script function itself, whereas the SDK branch below needs
        // it wrapped as a text callback. Area 3 therefore depends on a NetworkManager and the
        // other areas on an SdkManager.
        Net("ZEL_StartBind").StartBind(type, std::move(function));
        return;
    }
    Sdk("ZEL_StartBind").OnBind(type, TextCallbackOf(std::move(function)));
}

void ZEL_DeleteBind(int32_t type, Engine::LuaFunction function) {
    if (AppConstLua::Area != 16) return;
    Sdk("ZEL_DeleteBind").OnDeleteBind(type, TextCallbackOf(std::move(function)));
}

// ---- Network and reconnection ----

bool ZEL_IsLoginIn() { return SocketClient::loggedIn; }
void ZEL_SendMessage(ByteBuffer& buffer) { Net("ZEL_SendMessage").SendMessage(buffer); }
void ZEL_SendConnect() { Net("ZEL_SendConnect").SendConnect(); }
void ZEL_CloseNetworkConnect() { Net("ZEL_CloseNetworkConnect").Close(); }
// A static call, unlike its neighbours, so it works without a NetworkManager instance.
void ZEL_ShowConnectPage(int32_t type) { NetworkManager::ShowConnectPage(type); }

bool ZEL_GetReconState() {
    // A window that does not exist counts as not reconnecting and gives false instead of an error.
    Reconnection* window = Reconnection::Instance();
    return window != nullptr && window->gameObject()->activeInHierarchy();
}

void ZEL_ReSend() { Net("ZEL_ReSend").ReSend(); }
void ZEL_ReLogin(const std::string& serverId, int32_t languageType) {
    Net("ZEL_ReLogin").ReLogin(serverId, languageType);
}
void ZEL_GetServerList(Engine::LuaFunction callback) { Net("ZEL_GetServerList").GetServerList(std::move(callback)); }
void ZEL_GetNotice(Engine::LuaFunction callback) { Net("ZEL_GetNotice").GetNotice(std::move(callback)); }
void ZEL_Report(const std::string& content) { Net("ZEL_Report").Report(content, 0, {}); }

void ZEL_ClickLog(int32_t creatTime, int32_t vip, int32_t lv, int32_t id, int32_t steps, const std::string& name) {
    Net("ZEL_ClickLog").ClickLog(creatTime, vip, lv, id, steps, name);
}

void ZEL_Guid(int32_t id, const std::string& name) { Net("ZEL_Guid").Guid(id, name); }
void ZEL_PostLaunch(int32_t id, const std::string& name) {
    Net("ZEL_PostLaunch").PostLaunch(id, name);
}
int32_t ZEL_GetRunPlatform() { return Net("ZEL_GetRunPlatform").GetRunPlatform(); }
std::string ZEL_GetSdkClient() { return Net("ZEL_GetSdkClient").GetSdkClient(); }

// ---- The current server record ----

std::string ZEL_GetSysUrl() { return CurrentServer("ZEL_GetSysUrl").SysUrl; }
ServerInfo& ZEL_ServerInfo() { return CurrentServer("ZEL_ServerInfo"); }

// Makes the same two tests as CurrentServer but answers null instead of throwing, because a script
// object may be resolved long after it was handed out, when the record is gone.
ServerInfo* LuaResolve(const CurrentServerRecord&) {
    Launch* launch = Launch::Instance();
    return launch != nullptr && launch->CurrServerInfo ? &*launch->CurrServerInfo : nullptr;
}

// ---- Settings record ----

std::string ZEL_VQlogin() { return std::string(AppConstLua::VQlogin); }
// The text settings are returned by value, so a caller holds a snapshot and must ask again to see
// a later change.
std::string ZEL_AccountId() { return AppConstLua::AccountId; }
std::string ZEL_Token() { return AppConstLua::Token; }
std::string ZEL_DeviceModel() { return AppConstLua::DeviceModel; }
std::string ZEL_DeviceMemory() { return AppConstLua::DeviceMemory; }
std::string ZEL_MacAddr() { return AppConstLua::MacAddr; }
std::string ZEL_NetWorkType() { return AppConstLua::NetWorkType; }
std::string ZEL_AreaId() { return AppConstLua::AreaId; }
std::string ZEL_AppId() { return AppConstLua::AppId; }
std::string ZEL_TpUid() { return AppConstLua::TpUid; }
std::string ZEL_OpenId() { return AppConstLua::OpenId; }
std::string ZEL_FBUrl() { return AppConstLua::FBUrl; }
std::string ZEL_CountryCode() { return AppConstLua::CountryCode; }
std::string ZEL_AFId() { return AppConstLua::AFId; }
std::string ZEL_IP() { return AppConstLua::Ip; }
std::string ZEL_OS() { return AppConstLua::OS(); }
std::string ZEL_HeadImgUrl() { return AppConstLua::HeadImgUrl(); }
std::vector<std::string> ZEL_ParamList() { return AppConstLua::ParamList; }
int32_t ZEL_Area() { return AppConstLua::Area; }
bool ZEL_CheckState() { return AppConstLua::CheckState; }
bool ZEL_IsSupportSwitch() { return AppConstLua::IsSupportSwitch; }
bool ZEL_IsEditor() { return AppConstLua::IsEditor(); }
// The three setters from here on write straight into the shared AppConstLua fields, with no check
// of the value.
void ZEL_UserId(const std::string& value) { AppConstLua::UserId = value; }
void ZEL_UserName(const std::string& value) { AppConstLua::UserName = value; }
void ZEL_IsFixMode(bool value) { AppConstLua::IsFixMode = value; }

// ---- Text, bytes, logs ----

std::vector<uint8_t> ZEL_GetBytes(const std::string& content) {
    // The length can differ from the input: the bytes 41 FF become 41 EF BF BD, as U+FFFD takes
    // three bytes in UTF-8. Binary data therefore does not survive unchanged.
    const std::string text = SanitizeUtf8(content);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string ZEL_GetString(const std::vector<uint8_t>& bytes) {
    // The view is built from pointer and size, so a zero byte inside the data does not cut the
    // text short.
    return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ZEL_MD5(const std::string& content) { return UtilLua::md5(content); }
void ZEL_Log(const std::string& str) { UtilLua::Log(str); }
void ZEL_LogWarning(const std::string& str) { UtilLua::LogWarning(str); }
void ZEL_LogError(const std::string& str) { UtilLua::LogError(str); }

}  // namespace Corvane::ZEL_IOSUtils

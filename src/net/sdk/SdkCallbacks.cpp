// The SDK's messages: each callback by its name, and the readers of the texts they carry.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/update/UpdateTypes.h"
#include "net/NetCodes.h"
#include "net/sdk/SdkManager.h"
#include "net/sdk/SdkTables.h"

namespace Corvane {

using Engine::Log;
using Json = nlohmann::ordered_json;

namespace {

// The SDK's texts are outside bytes: parsed without exceptions, refused past this nesting (the
// order of area 14 is written back as JSON, which recurses), invalid UTF-8 in a dump replaced.
constexpr int kMaxDepth = 32;

// Answers the parsed array, or nothing for malformed text, nesting past the limit, or any root
// that is not an array. An empty array is accepted, so callers check the size before indexing.
std::optional<Json> ParseArray(const std::string& text) {
    bool tooDeep = false;
    Json value = Json::parse(
        text,
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            // The callback can drop values but cannot end the parse. The flag therefore stays set
            // once raised, and is tested afterwards so that a tree with its deep part cut out is
            // not taken for the whole message.
            tooDeep |= depth > kMaxDepth;
            return !tooDeep;
        },
        false);
    if (tooDeep || value.is_discarded() || !value.is_array()) return std::nullopt;
    return value;
}

// Compact, on one line, with non-ASCII characters kept as they are. Without the replace handler,
// dump would throw on invalid UTF-8.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A short, printable head of an outside text for a log line.
std::string Head(const std::string& text) {
    constexpr size_t kMax = 64;
    std::string out;
    // Bytes from 0x80 up become '?' whether char is signed or not: they are either negative or
    // above 0x7f. Line breaks go too, so outside text cannot split a log line. A text of 70 bytes
    // gives 64 characters and then "... (70 bytes)".
    for (char c : text.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > kMax) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

using Callback = void (SdkManager::*)(const std::string&);

// The name is a view and owns nothing; it must point to text that outlives the table, as the
// string literals do.
struct CallbackEntry {
    std::string_view name;
    Callback run;
};

}  // namespace

// Runs the member registered under the name. True means only that the name was known: a callback
// that rejects its text still counts as handled.
bool SdkManager::Dispatch(std::string_view method, const std::string& text) {
    // Names are matched exactly, including case, and some begin with a small letter.
    // GameToSwitchAccount has two overloads, so its entry needs the cast to select the one that
    // takes text.
    static const CallbackEntry table[] = {
        {"InitComplete", &SdkManager::InitComplete},
        {"OnLoginBack", &SdkManager::OnLoginBack},
        {"OnLoginFail", &SdkManager::OnLoginFail},
        {"OnLoginCancel", &SdkManager::OnLoginCancel},
        {"OnBindBack", &SdkManager::OnBindBack},
        {"OnCreateLinkingBack", &SdkManager::OnCreateLinkingBack},
        {"onCreateLinkingSuccess", &SdkManager::onCreateLinkingSuccess},
        {"onCreateLinkingFailure", &SdkManager::onCreateLinkingFailure},
        {"onCreateLinkingCancel", &SdkManager::onCreateLinkingCancel},
        {"OnDeleteLinkingBack", &SdkManager::OnDeleteLinkingBack},
        {"OnPayBack", &SdkManager::OnPayBack},
        {"OnPayBackVQ", &SdkManager::OnPayBackVQ},
        {"OnQueryLocalProducts", &SdkManager::OnQueryLocalProducts},
        {"GameToSwitchAccount", static_cast<Callback>(&SdkManager::GameToSwitchAccount)},
        {"OnAntiAddiction", &SdkManager::OnAntiAddiction},
        {"LogOutKQ", &SdkManager::LogOutKQ},
        {"WobLogOutBack", &SdkManager::WobLogOutBack},
        {"SDKToSwitchAccount", &SdkManager::SDKToSwitchAccount},
        {"LogoutBack", &SdkManager::LogoutBack},
        {"OnBack", &SdkManager::OnBack},
        {"OnNetworkChange", &SdkManager::OnNetworkChange},
        {"Destroy", &SdkManager::Destroy},
        {"DownloadProgress", &SdkManager::DownloadProgress},
    };
    for (const CallbackEntry& entry : table) {
        if (entry.name == method) {
            (this->*entry.run)(text);
            return true;
        }
    }
    Log::Warning("SdkManager: unknown callback \"" + Head(std::string(method)) + "\" dropped");
    return false;
}

// ---- Initialisation ----

void SdkManager::InitComplete(const std::string& channelId) {
    if (!AppConstLua::AccessSdk) return;
    // Without a channel id, initialisation counts as failed: listeners get false, and
    // InitCompleted and the stored settings are left as they were.
    if (channelId.empty()) {
        host_->PostLaunch(LaunchStep::SdkInitWithoutChannel);
        EventManager::Notify(B_EventType::SDK_INIT_COMPLETED, false);
        return;
    }
    InitCompleted = true;
    AppConstLua::NetWorkType = CallText("GetNetworkState");
    AppConstLua::MacAddr = CallText("getMac");
    IsVerifyVer = false;
    if (AppConstLua::Area == 1 || AppConstLua::Area == 2) {
        const auto result = Call("HasSwitchAccount");
        // Only a real bool true enables switching; no answer or an answer of another type counts
        // as false. Outside areas 1 and 2 the setting is not touched.
        const bool* can = result ? std::get_if<bool>(&*result) : nullptr;
        AppConstLua::IsSupportSwitch = can != nullptr && *can;
    }
    AppConstLua::CheckState = IsVerifyVer;
    AppConstLua::ChannelId_Qz = channelId;
    InitCountryCode();
    host_->PostStart();
    host_->PostLaunch(LaunchStep::SdkInitWithChannel);
    Log::Error("InitComplete:" + channelId);
    // Raised last, so that listeners find the channel id, network type and country code already
    // stored.
    EventManager::Notify(B_EventType::SDK_INIT_COMPLETED, true);
}

void SdkManager::InitCountryCode() {
    Log::Error("-----InitCountryCode-----");
    const int32_t area = AppConstLua::Area;
    if (!AppConstLua::AccessSdk || (area != 2 && area != 3 && area != 5)) return;
    try {
        AppConstLua::CountryCode = CallText("GetCountryCode");
    } catch (const std::exception& e) {
        // A failed query is only logged and the earlier country code stays, so InitComplete still
        // goes on to report success.
        Log::Error(std::string("GetCountryCode failed: ") + e.what());
    }
}

// ---- Login ----

void SdkManager::OnLoginBack(const std::string& str) {
    // The step is posted before the text is checked, so it marks that an answer arrived, not that
    // it was usable.
    host_->PostLaunch(LaunchStep::SdkLoginData);
    Log::Error("-----OnLoginBack-----");
    if (str.empty()) {
        EventManager::Notify(B_EventType::ConectError, ConnectError::SdkEmptyLogin);
        return;
    }
    const int32_t area = AppConstLua::Area;
    // Every reading first: a text that does not read changes nothing.
    std::vector<std::string> info;
    // Area 3 has no GetInfo reading and leaves the list empty. The block below that indexes it
    // must keep the same condition, or it would read past the end.
    if (area != 3) {
        const auto answer = Call("GetInfo");
        const std::string* text = answer ? std::get_if<std::string>(&*answer) : nullptr;
        const auto array = text ? ParseArray(*text) : std::nullopt;
        if (array && array->size() == 4)
            for (const Json& item : *array)
                if (item.is_string()) info.push_back(item.get<std::string>());
        // Items that are not texts were skipped above, so an array such as ["1","2",3,"4"] ends
        // with three entries and is refused here.
        if (info.size() != 4) {
            Log::Warning("SdkManager: GetInfo did not answer an array of four texts: " +
                         (text ? Head(*text) : "none"));
            EventManager::Notify(B_EventType::ConectError, ConnectError::SdkEmptyLogin);
            return;
        }
    }
    std::string openId;
    if (area == 5) {
        const auto array = ParseArray(str);
        if (!array || array->empty() || !(*array)[0].is_string()) {
            Log::Warning("SdkManager: login data is not an array starting with the open id: " + Head(str));
            EventManager::Notify(B_EventType::ConectError, ConnectError::SdkEmptyLogin);
            return;
        }
        openId = (*array)[0].get<std::string>();
    }
    if (area != 3) {
        AppConstLua::AreaId = info[0];
        AppConstLua::AppId = info[1];
        AppConstLua::TpUid = info[2];
        AppConstLua::OpenId = info[3];
    }
    // From here on, non-empty data stands for a login: OnBack and LogoutBack test it, and the
    // failure, cancel and logout callbacks clear it.
    data = str;
    if (area == 6) {
        // The parameter is what follows the last separator: for "abc||||xyz" the match is at 3 and
        // the text from 7 on, "xyz", is kept. Without a separator the whole text is used.
        const size_t at = str.rfind("||||");
        AppConstLua::ParamList = {at == std::string::npos ? str : str.substr(at + 4)};
    } else if (area == 5) {
        // Replaces the open id just taken from GetInfo with the one from the login data, so this
        // has to come after that assignment.
        AppConstLua::OpenId = openId;
    } else if (area == 3) {
        // The saved value is the key's own text followed by the login type as a number; for type 2
        // it is the key with "2" appended.
        LocalSave::Set(AppConstLua::VQlogin,
                       std::string(AppConstLua::VQlogin) + std::to_string(static_cast<int32_t>(LoginType)));
    }
    // The account settings are already in place when the host starts the login. The event after it
    // carries false, where failure and cancel send true.
    host_->Login(str);
    EventManager::Notify(B_EventType::LoginError, false);
    Log::Error("CollectFBtest111");
}

void SdkManager::OnLoginFail(const std::string& str) {
    Log::Error("OnLoginFail:" + str);
    data.clear();
    host_->PostLaunch(LaunchStep::SdkLoginFailed);
    EventManager::Notify(B_EventType::LoginError, true);
}

// Listeners cannot tell a cancel from a failure, as both raise LoginError with true; only the
// launch step differs.
void SdkManager::OnLoginCancel(const std::string& /*str*/) {
    data.clear();
    host_->PostLaunch(LaunchStep::SdkLoginCancelled);
    EventManager::Notify(B_EventType::LoginError, true);
}

// ---- Binding ----

void SdkManager::OnBindBack(const std::string& token) {
    Log::Error("-----OnBindBack-----");
    host_->Bind(static_cast<int32_t>(LoginType), token);
}

// Any text other than "0" is a failure. The code itself goes only to the log: the waiting callback
// gets an empty msg either way.
void SdkManager::OnCreateLinkingBack(const std::string& str) {
    Log::Error("OnCreateLinkingBack:" + str);
    if (str == "0")
        onCreateLinkingSuccess("");
    else
        onCreateLinkingFailure("");
}

void SdkManager::onCreateLinkingSuccess(const std::string& token) {
    Log::Error("-----onCreateLinkingSuccess-----");
    // The callback is taken out before it runs, so it can store a new one for another bind without
    // losing it, and a repeated answer finds nothing to call. It receives, for example,
    // {"code":0,"msg":"abc"}.
    TextCallback function = std::exchange(functionBind, nullptr);
    if (function) function(Dump(Json{{"code", 0}, {"msg", token}}));
}

void SdkManager::onCreateLinkingFailure(const std::string& error) {
    Log::Error("onCreateLinkingFailure:" + error);
    TextCallback function = std::exchange(functionBind, nullptr);
    if (function) function(Dump(Json{{"code", 1}, {"msg", error}}));
}

void SdkManager::onCreateLinkingCancel(const std::string& /*text*/) {
    Log::Error("onCreateLinkingCancel");
    // The waiting callback is dropped without being called, so whoever started the bind gets no
    // answer after a cancel.
    functionBind = nullptr;
}

void SdkManager::OnDeleteLinkingBack(const std::string& str) {
    Log::Error("OnDeleteLinkingBack:" + str);
    // Emptied before the call for the same reason as functionBind; here the text is passed on
    // exactly as received.
    TextCallback function = std::exchange(functionDeleteBind, nullptr);
    if (function) function(str);
}

// ---- Purchases ----

void SdkManager::OnPayBack(const std::string& msg) {
    if (msg == "0") {
        XGame("PayCompleted", {true});
        return;
    }
    Log::Error("PayError:" + msg);
    XGame("PayCompleted", {false});
}

// Expects an array of result code, order and extra text. The game gets PayCompletedVQ with three
// values on every path, with two empty texts when the message does not read.
void SdkManager::OnPayBackVQ(const std::string& msg) {
    Log::Error("OnPayBackVQ:" + msg);
    const auto array = ParseArray(msg);
    const bool orderAsJson = AppConstLua::Area == 14;
    if (!array || array->size() != 3 || !(*array)[0].is_string() || !(*array)[2].is_string() ||
        (!orderAsJson && !(*array)[1].is_string())) {
        Log::Warning("SdkManager: pay result is not an array of three texts: " + Head(msg));
        XGame("PayCompletedVQ", {false, std::string(), std::string()});
        return;
    }
    const std::string code = (*array)[0].get<std::string>();
    // In area 14 the order may be any JSON value and is turned back into text: ["0",{"id":7},"x"]
    // gives {"id":7}. An order that is a plain text keeps its quotes there, while other areas get
    // it without them.
    const std::string order = orderAsJson ? Dump((*array)[1]) : (*array)[1].get<std::string>();
    const std::string extra = (*array)[2].get<std::string>();
    const bool ok = code == "0";
    if (ok) {
        Log::Error("PaySuccess:" + code);
        Log::Error("order:" + order);
    } else {
        Log::Error("PayError:" + code);
        if (AppConstLua::Area == 3) {
            // The failure report needs a numeric user id. If the id does not parse, only the
            // report is skipped; the game is still told the result below.
            if (const auto uid = ParseInt32(AppConstLua::UserId))
                host_->PaySend(1, std::to_string(*uid), std::to_string(AppConstLua::ServerId), order);
            else
                Log::Warning("SdkManager: user id \"" + Head(AppConstLua::UserId) +
                             "\" is not a number; pay failure not reported");
        }
    }
    XGame("PayCompletedVQ", {ok, order, extra});
}

void SdkManager::OnQueryLocalProducts(const std::string& text) { XGame("LocalProducts", {text}); }

// ---- Account switches and logouts ----

void SdkManager::GameToSwitchAccount(const std::string& /*text*/) { GameToSwitchAccount(int32_t{0}); }
// Ends in the same integer overload as the account switch above. The typed zero selects it;
// passing the text on would call the text overload instead.
void SdkManager::OnAntiAddiction(const std::string& /*text*/) { GameToSwitchAccount(int32_t{0}); }

// The game hears of the logout before the login data and the user info are reset and before the
// scene changes.
void SdkManager::LogOutKQ(const std::string& /*text*/) {
    host_->CloseSocket();
    XGame("Logout");
    data.clear();
    ResetUserInfo();
    host_->SetScene("Login", [] {});
}

// Here the data is cleared and the scene change requested before the game is told, the reverse of
// LogOutKQ, and the user info is not reset.
void SdkManager::WobLogOutBack(const std::string& /*text*/) {
    host_->CloseSocket();
    data.clear();
    host_->SetScene("Login", [] {});
    XGame("Logout");
}

void SdkManager::SDKToSwitchAccount(const std::string& param) {
    host_->CloseSocket();
    // The scene callback may run after this object is gone, so it holds a handle and checks it
    // instead of using this. The parameter is captured by value because the caller's string may no
    // longer exist by then.
    const Engine::Handle<SdkManager> self(this);
    host_->SetScene("Login", [self, param] {
        SdkManager* sdk = self.Get();
        if (sdk == nullptr) return;
        if (AppConstLua::Area == 5) {
            // Area 5 takes the full login path, since the open id has to be read from the
            // parameter first. Other areas hand the text straight to the host.
            sdk->OnLoginBack(param);
        } else {
            // Kept as the login data, so the login marker names the new account.
            sdk->data = param;
            sdk->host_->Login(param);
        }
    });
    XGame("Logout");
}

void SdkManager::LogoutBack(const std::string& param) {
    Log::Error("-----LogoutBack-----");
    // The game handles the logout only when the SDK reports "0" and a login is held. "0" without
    // login data, or any other code, quits the application.
    if (param == "0" && !data.empty())
        XGame("LogoutBack", {param});
    else
        host_->Quit();
}

// ---- Other ----

void SdkManager::OnBack(const std::string& /*msg*/) {
    Log::Error("OnBackOnBackOnBackOnBack");
    // The order of the tests matters: on Android a held login sends the key to the game in every
    // area, 16 included. Only then does the area choose between the SDK's logout and the bus
    // event.
    if (IsAndroid() && !data.empty()) {
        XGame("Quit");
    } else if (AppConstLua::Area != 16) {
        Call("Logout");
    } else {
        EventManager::Notify(B_EventType::OnBack, false);
    }
}

void SdkManager::Destroy(const std::string& /*text*/) {
    Log::Error("Destroy");
    host_->PostStop();
}

void SdkManager::DownloadProgress(const std::string& value) {
    Log::Error("-------------------------------DownloadProgress:" + value);
    double progress = 0;
    const char* end = value.data() + value.size();
    const auto [at, ec] = std::from_chars(value.data(), end, progress);
    // The whole text must be one finite number: "45.5" passes, while "45%", " 45" and an empty
    // text are dropped. The finite test is needed because from_chars also accepts "inf" and "nan".
    if (value.empty() || ec != std::errc() || at != end || !std::isfinite(progress)) {
        Log::Warning("SdkManager: download progress \"" + Head(value) + "\" is not a number; dropped");
        return;
    }
    // The number is passed on in the SDK's own scale, without clamping.
    EventManager::Notify(B_EventType::UPDATE_PROGRESS, UpdateMsg{.type = UpdateMsgType::DownloadApp,
                                                                 .progress = static_cast<float>(progress)});
}

}  // namespace Corvane

/*
 * Turns game requests into calls on the Android activity and keeps the little state that links one
 * request to a later one. Awake picks the host, takes the activity and registers the message
 * handler and service bindings; OnDestroy releases them. Requests first check the SDK switch or
 * the area where they depend on it, then either name the activity method directly or look up a row
 * for the operation and area, whose arguments are built from an SdkInputs. Call is the common way
 * out through jo. Login needs InitCompleted, and the purchase remembered by OnPay is consumed by
 * Center.
 */
#include "net/sdk/SdkManager.h"

#include "engine/core/Log.h"
#include "engine/core/UtcClock.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/core/UtilLua.h"
#include "framework/startup/StartUpServices.h"
#include "net/NetworkManagerHttp.h"
#include "net/TimeText.h"
#include "net/sdk/SdkTables.h"
#include "ui/widgets/DisplayComponents.h"

namespace Corvane {

using Engine::Log;
namespace Android = Engine::Android;

namespace {

constexpr std::string_view kAgreement = "Agreement";
constexpr std::string_view kFirstRun = "VQISFIRST";

std::string LocalTime() {
    return FormatLocalTime("yyyy-MM-dd hh:mm:ss:ffff", Engine::UtcClock::NowMilliseconds());
}

// Taking int64_t lets the log lines pass both the 32-bit and the 64-bit numbers without a cast.
std::string S(int64_t value) { return std::to_string(value); }

}  // namespace

// ---- Engine moments ----

void SdkManager::Awake() {
    instance_ = Engine::Handle<SdkManager>(this);
    // The host is chosen before the first-run block below, because CollectData asks it for the
    // server name. A null nextHost_ leaves the built-in engine host in place.
    if (nextHost_ != nullptr) host_ = nextHost_;
    isAgree = LocalSave::Get(kAgreement, "") == "1";
    if (AppConstLua::AccessSdk) {
        IsSdk = true;
        // jo has to be set before the first-run calls, which go out through it.
        jc = jo = Android::AndroidJava::Bound();
    }
    // The stored key makes this block run once per saved profile: later starts find it and skip
    // both reports.
    if (AppConstLua::Area == 3 && !LocalSave::HasKey(kFirstRun)) {
        Call("CollectDataFireBase",
             {std::string("firstopen"), std::string("firstopen"), std::string("firstopen"), std::string(),
              std::string(), std::string(), std::string()});
        LocalSave::SetInt(kFirstRun, 1);
        CollectData(6, 0, 0);
    }
    // The handler captures this, so it must not outlive the component; OnDestroy unregisters it
    // while this manager is still the current instance.
    Android::AndroidMessages::Register(
        std::string(kObjectName),
        [this](std::string_view method, const std::string& text) { Dispatch(method, text); });
    // This is a plain pointer into the component, and it has to be cleared before the component
    // goes away.
    NetworkManagerHttp::Sources().sdk = &bridge_;
    StartUpServices::Bind(static_cast<ILaunchServices*>(this));
    // Packaged images on Android come through the activity's Read.
    ReadLocalImage::SetAndroidReader([](const std::string& path) { return Read(path); });
}

void SdkManager::OnDestroy() {
    // The latest manager holds the name; an older one leaves it alone.
    if (instance_.Get() == this) Android::AndroidMessages::Unregister(kObjectName);
    // Each binding is released only if it still points at this manager. When a newer manager has
    // already bound itself, destroying the older one must not cut the newer one off.
    if (NetworkManagerHttp::Sources().sdk == &bridge_) NetworkManagerHttp::Sources().sdk = nullptr;
    if (&StartUpServices::Launch() == static_cast<ILaunchServices*>(this))
        StartUpServices::Bind(static_cast<ILaunchServices*>(nullptr));
    if (instance_.Get() == this) {
        // Cleared last, since the checks above compare against it.
        instance_ = {};
        ReadLocalImage::SetAndroidReader(nullptr);
    }
}

// ---- Calls ----

std::optional<Android::Result> SdkManager::Call(std::string_view method, const Android::Args& args) {
    return Android::AndroidJava::Call(jo, method, args);
}

std::string SdkManager::CallText(std::string_view method) {
    const auto result = Call(method);
    const std::string* text = result ? std::get_if<std::string>(&*result) : nullptr;
    return text ? *text : std::string();
}

void SdkManager::XGame(std::string_view func, ScriptValues args) { host_->CallXGame(func, args); }

void SdkManager::CallTable(std::string_view operation, int32_t lv, int32_t vip) {
    if (!AppConstLua::AccessSdk) return;
    // No row, or a row with an empty method name, means the area has no such operation, and
    // nothing is sent.
    const SdkCallRow* row = FindSdkCall(operation, AppConstLua::Area);
    if (row == nullptr || row->method.empty()) return;
    SdkInputs in;
    in.lv = lv;
    in.vip = vip;
    // The common inputs are filled for every operation; the row's argument list decides which of
    // them reach the activity and in what order.
    in.serverName = host_->ServerName();
    in.resVersion = UtilLua::CurrVersion();
    Call(row->method, BuildSdkArgs(row->args, in));
}

// ---- Set-up and state ----

void SdkManager::InitSdk() {
    // Can be repeated until InitCompleted is set; after that it does nothing.
    if (AppConstLua::AccessSdk && !InitCompleted) Call("InitSdk");
}

int32_t SdkManager::GetWobLogType() {
    // Log::Error carries plain trace lines throughout these methods, so an entry at that level
    // need not mean a failure.
    Log::Error("GetWobLogType");
    if (!AppConstLua::AccessSdk) return 0;
    const auto result = Call("LastLoginType");
    // An unanswered call and an answer of another type both end as 0, the same value as with the
    // SDK off.
    const int32_t* kind = result ? std::get_if<int32_t>(&*result) : nullptr;
    return kind ? *kind : 0;
}

// ---- Login and account ----

void SdkManager::OnLogin(int32_t logintype) {
    Log::Error("OnLogin:" + S(logintype));
    if (!InitCompleted) {
        Log::Error("sdk not init!");
        return;
    }
    if (!AppConstLua::AccessSdk) return;
    // Sent before the area is looked at, so listeners hear it even if the stored-login path below
    // returns without starting a login.
    EventManager::Notify(B_EventType::ON_SDK_LOGIN, true);
    switch (AppConstLua::Area) {
        case 3: {
            int32_t kind = logintype;
            // In area 3, -1 asks for the login kind saved earlier. The saved text may begin with
            // the key's own name, which is cut off: the key name followed by "2" leaves "2", so
            // kind becomes 2 and LoginType becomes FB. A missing key or a rest that is not a
            // number ends the login here.
            if (logintype == -1) {
                if (!LocalSave::HasKey(AppConstLua::VQlogin)) return;
                const std::string stored = LocalSave::Get(AppConstLua::VQlogin, "");
                const std::string rest = stored.starts_with(AppConstLua::VQlogin)
                                             ? stored.substr(AppConstLua::VQlogin.size())
                                             : stored;
                Log::Error("OnLogin 已缓存:" + rest);
                const auto parsed = ParseInt32(rest);
                if (!parsed) {
                    Log::Warning("SdkManager: stored login kind \"" + rest +
                                 "\" is not a number; login not started");
                    return;
                }
                kind = *parsed;
            }
            // A visitor needs no SDK round trip: the device id goes straight to the callback that
            // otherwise handles the SDK's login answer. LoginType is set first, so it is already
            // Visitor while that callback runs.
            if (kind == 0) {
                LoginType = Corvane::LoginType::Visitor;
                OnLoginBack(NetworkManagerHttp::DeviceUniqueId());
            } else {
                Call("Login", {kind});
                LoginType = static_cast<Corvane::LoginType>(kind);
            }
            break;
        }
        case 8:
        // These two areas receive the caller's number unchanged, while the default branch calls
        // Login with no argument.
        case 16:
            Call("Login", {logintype});
            break;
        default:
            Call("Login");
            break;
    }
}

void SdkManager::OnLoginWith() {
    isAgree = LocalSave::Get(kAgreement, "") == "1";
    Log::Error("OnLoginWith");
    // Passes on whatever data holds at this moment, so data has to be set by an SDK login or
    // through the bridge beforehand.
    if (AppConstLua::AccessSdk) host_->Login(data);
}

void SdkManager::ChangeAccount() {
    Log::Error("-----ChangeAccount-----");
    if (AppConstLua::AccessSdk) Call("ChangeAccount");
}

void SdkManager::Logout() {
    Log::Error("-----Logout-----");
    if (AppConstLua::AccessSdk && InitCompleted) Call("Logout");
}

void SdkManager::Exit() {
    Log::Error("-----Exit-----");
    if (AppConstLua::AccessSdk) Call("Exit");
}

void SdkManager::GameToSwitchAccount(int32_t /*type*/) {
    host_->CloseSocket();
    if (AppConstLua::Area == 3 && AppConstLua::AccessSdk) {
        Call("Logout");
        // With the saved kind gone, a later OnLogin(-1) in this area finds no key and starts
        // nothing, so the old account is not picked up again.
        LocalSave::DeleteKey(AppConstLua::VQlogin);
    }
    // Non-empty data counts as logged in through the SDK, so it is emptied before the login scene
    // is requested.
    data.clear();
    host_->SetScene("Login", [] {});
    // The script call follows at once and does not wait for the scene; the completion passed above
    // is empty.
    XGame("Logout");
}

void SdkManager::GameToSwitchAccountWOB(int32_t type) {
    if (AppConstLua::Area != 16 || !AppConstLua::AccessSdk) return;
    // Stored before the call, so the type is in place by the time an answer arrives.
    wobType = type;
    // Activity methods are addressed by name, and this one is spelled LogOut, unlike the Logout
    // used by the other methods.
    Call("LogOut");
}

void SdkManager::ResetUserInfo() {
    if (AppConstLua::AccessSdk && AppConstLua::Area == 5) Call("ResetUserInfo");
}

// ---- Binding ----

void SdkManager::OnBind(int32_t type) {
    // The overload the network manager reaches through the bridge. It records the kind as
    // LoginType, which the overload with a callback leaves alone.
    LoginType = static_cast<Corvane::LoginType>(type);
    Call("Bind", {type});
}

void SdkManager::OnBind(int32_t type, TextCallback function) {
    // There is one slot, so a second bind replaces a callback still waiting. It is filled before
    // the call so that the answer can find it, and stays filled when the area or switch prevents
    // the call.
    functionBind = std::move(function);
    if (AppConstLua::Area == 16 && AppConstLua::AccessSdk) Call("Bind", {type});
}

void SdkManager::OnDeleteBind(int32_t /*type*/, TextCallback function) {
    functionDeleteBind = std::move(function);
}

// ---- Purchases and analytics ----

void SdkManager::OnPay(const std::string& name, const std::string& id, int32_t amount, int64_t count,
                       const std::string& order, int32_t lv, int32_t vip, const std::string& uname,
                       const std::string& backUrl, const std::string& sign, const std::string& orderid) {
    Log::Error("OnPay name:" + name + " id:" + id + " amount:" + S(amount) + " order:" + order);
    if (!AppConstLua::AccessSdk) return;
    SdkInputs in{.name = name,
                 .id = id,
                 .order = order,
                 .orderid = orderid,
                 .uname = uname,
                 .backUrl = backUrl,
                 .sign = sign,
                 .amount = amount,
                 .count = count,
                 .lv = lv,
                 .vip = vip};
    in.serverName = host_->ServerName();
    in.resVersion = UtilLua::CurrVersion();
    const int32_t area = AppConstLua::Area;
    if (area == 3)
        Log::Error("OnPay name:" + name + " id:" + id + " amount:" + S(amount) + " orderid:" + orderid);
    if (area == 3 || area == 5 || area == 16) {
        // Remembered before the payment call and overwritten by the next purchase. It takes
        // orderid, not order, and the total instead of the unit price: a price of 5 with a count
        // of 3 is kept as 15.
        goods = Goods{.id = id,
                      .name = name,
                      .count = count,
                      .price = amount,
                      .amount = SdkTotal(amount, count),
                      .order = orderid};
    }
    if (area == 5)
        Log::Error("uid:" + AppConstLua::UserId + " uname:" + uname + " sid:" + S(AppConstLua::ServerId) +
                   " sname:" + in.serverName + " oderid:" + orderid + " vip:" + S(vip));
    // Areas without a PayFixed row end here with only the log lines written.
    const SdkCallRow* row = FindSdkCall("PayFixed", area);
    if (row != nullptr) Call(row->method, BuildSdkArgs(row->args, in));
}

void SdkManager::CollectData(int32_t type, int32_t lv, int32_t vip) {
    if (!AppConstLua::AccessSdk) return;
    // Read once and used for both the log line and the arguments. The log is written before the
    // lookup, so it appears even where the area reports nothing.
    const std::string serverName = host_->ServerName();
    Log::Error("CollectData type:" + S(type) + " uid:" + AppConstLua::UserId + " uname:" +
               AppConstLua::UserName + " sid:" + S(AppConstLua::ServerId) + " sname:" + serverName);
    const SdkCallRow* row = FindSdkCall("CollectData", AppConstLua::Area);
    if (row == nullptr || row->method.empty()) return;
    SdkInputs in{.lv = lv, .vip = vip, .type = type};
    in.serverName = serverName;
    in.resVersion = UtilLua::CurrVersion();
    Call(row->method, BuildSdkArgs(row->args, in));
}

void SdkManager::Service(int32_t lv, int32_t vipLv) { CallTable("Service", lv, vipLv); }

void SdkManager::Center(int32_t lv, int32_t vipLv) {
    if (!AppConstLua::AccessSdk) return;
    if (AppConstLua::Area != 3) {
        CallTable("Center", lv, vipLv);
        return;
    }
    // In area 3 the two numbers are not a level and a VIP level. 1000 and -999 are markers
    // choosing a report of type 2 or 0; other values of lv are sent as "total" and vipLv as
    // "times". With a kept purchase of 15, Center(40, 3) sends amount 15, total 40, times 3, then
    // a type 1 report with 15.0 and the order id.
    if (lv == 1000) {
        CollectFBVQ(2, 0, "");
    } else if (lv == -999) {
        CollectFBVQ(0, 0, "");
    } else if (goods) {
        Call("CollectDataFireBase",
             {std::string("purchase"), std::string("amount"), std::to_string(goods->amount),
              std::string("total"), std::to_string(lv), std::string("times"), std::to_string(vipLv)});
        CollectFBVQ(1, static_cast<double>(goods->amount), goods->order);
        // Dropping the purchase makes it count once; a further Center call with ordinary numbers
        // sends nothing until OnPay stores another.
        goods.reset();
    }
}

void SdkManager::CollectFBVQ(int32_t type, double p1, const std::string& p2) {
    if (!AppConstLua::AccessSdk || AppConstLua::Area != 3) return;
    Log::Error("CollectFBVQ");
    // The arguments go out as an integer, a double and a text, in that order; changing a type here
    // changes what the activity method is asked to accept.
    Call("CollectDataFB", {type, p1, p2});
}

void SdkManager::NAVERSDK() { CallTable("NAVERSDK", 0, 0); }
void SdkManager::Agree(int32_t /*type*/) { CallTable("Agree", 0, 0); }

bool SdkManager::GetPushState(int32_t type) {
    if (!AppConstLua::AccessSdk || AppConstLua::Area != 16) return false;
    const auto result = Call("GetPushState", {type});
    // False stands for several cases: push is off, the SDK is off, the area is not 16, or the call
    // gave no boolean.
    const bool* on = result ? std::get_if<bool>(&*result) : nullptr;
    return on != nullptr && *on;
}

void SdkManager::SetPushState(int32_t type, bool state) {
    if (!AppConstLua::AccessSdk) return;
    // Unlike GetPushState, which is fixed to area 16, the area is decided by the table.
    const SdkCallRow* row = FindSdkCall("SetPushState", AppConstLua::Area);
    if (row != nullptr) Call(row->method, BuildSdkArgs(row->args, SdkInputs{.type = type, .state = state}));
}

void SdkManager::EnterGame(int32_t lv, int32_t vipLv) { CallTable("EnterGame", lv, vipLv); }

void SdkManager::JumpApp(int32_t type, const std::string& url) {
    // Outside area 5, or with the SDK off, the address opens through the host. Inside it, type
    // picks the activity method, and values other than 1 and 2 do nothing.
    if (!AppConstLua::AccessSdk || AppConstLua::Area != 5) {
        host_->OpenUrl(url);
        return;
    }
    if (type == 2) Call("JumpDicrod", {url});
    if (type == 1) Call("JumpFacebook", {url});
}

void SdkManager::FireBase(const std::string& type, const std::string& /*json*/) {
    if (!AppConstLua::AccessSdk || AppConstLua::Area != 5) return;
    Call("CollectData", {type});
    // A login event also refreshes the user's details, after the event itself has been sent.
    if (type == "User_login")
        Call("UpdateUserInfo", {AppConstLua::UserId, AppConstLua::UserName,
                                std::to_string(AppConstLua::ServerId), UtilLua::CurrVersion()});
}

void SdkManager::KQAIHelper(int32_t lv) { CallTable("KQAIHelper", lv, 0); }

void SdkManager::Ta(const std::string& name, const std::string& json) {
    // Events raised before the socket login are dropped, not kept for later.
    if (!AppConstLua::AccessSdk || !host_->LoggedIn()) return;
    const SdkCallRow* row = FindSdkCall("Ta", AppConstLua::Area);
    if (row == nullptr) return;
    SdkInputs in{.json = json};
    // Area 18 identifies events by number: "12" goes out as 12, while a name such as "login" is
    // logged and not sent.
    if (AppConstLua::Area == 18) {
        const auto number = ParseInt32(name);
        if (!number) {
            Log::Warning("SdkManager: Ta event name \"" + name + "\" is not a number; not sent");
            return;
        }
        in.nameNumber = *number;
    }
    Call(row->method, BuildSdkArgs(row->args, in));
}

void SdkManager::Consume() {
    if (AppConstLua::Area == 3) Call("queryPurchases");
}

void SdkManager::DownloadApp(const std::string& url) {
    Log::Error("DownloadApp:" + url);
    if (AppConstLua::AccessSdk) Call("DownloadApp", {url});
}

std::optional<Android::Bytes> SdkManager::Read(const std::string& path) {
    Log::Error("Read start:" + LocalTime());
    // Goes to the activity directly instead of through jo, since this static method also serves as
    // the image reader and has no manager at hand.
    const auto result = Android::AndroidJava::CallActivity("Read", {path});
    std::optional<Android::Bytes> bytes;
    if (result) {
        // The bytes are copied out because result ends with this function. A failed call or an
        // answer of another type leaves the optional empty.
        if (const auto* b = std::get_if<Android::Bytes>(&*result)) bytes = *b;
    }
    if (bytes) Log::Error("Lenth:" + S(static_cast<int64_t>(bytes->size())));
    Log::Error("Read end:" + LocalTime());
    return bytes;
}

void SdkManager::OpenWebView(const std::string& url) {
    // Addresses a static method of a named class, so it depends neither on jo nor on the SDK
    // switch.
    Android::AndroidJava::CallStatic("com.util.web.OrbixApiservice", "callAndroid",
                                     {std::string("apiOpenWebView"), url});
}

// ---- Helpers nothing calls ----

void SdkManager::Restart(int32_t delay) {
    Call("doRestart", {delay});
    // After the restart request both pointers are dropped, so later calls find no activity and are
    // skipped.
    jo = jc = nullptr;
}

void SdkManager::RestartApplication() {
    Log::Error("RestartApplication");
    if (IsAndroid()) Call("RestartApplication");
}

void SdkManager::ReportOptData(const std::string&, const std::string&, int32_t, int32_t) {
    Log::Error("-----ReportOptData-----");
    if (AppConstLua::AccessSdk) Call("ReportOptData");
}

std::string SdkManager::GetNetworkState() {
    // "4G" stands for a carrier connection of whatever generation; the text is not measured.
    switch (Engine::Application::internetReachability()) {
        case Engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "4G";
        case Engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "WIFI";
        default:
            return "NONE";
    }
}

Engine::NetworkReachability SdkManager::GetNetworkReachabilityType() {
    return Engine::Application::internetReachability();
}

bool SdkManager::IsAndroid() { return Engine::Application::platform() == Engine::RuntimePlatform::Android; }
bool SdkManager::IsIos() { return Engine::Application::platform() == Engine::RuntimePlatform::IPhonePlayer; }
bool SdkManager::IsAccessSdk() { return AppConstLua::AccessSdk; }

std::map<std::string, std::string> SdkManager::GetIosParams(const std::string& str) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // Using <= lets the piece after the last '&' be handled, and an empty text gives one empty
    // piece that is ignored. At the end, start becomes size + 1 and the loop stops.
    while (start <= str.size()) {
        const size_t end = std::min(str.find('&', start), str.size());
        const std::string_view piece(str.data() + start, end - start);
        const size_t eq = piece.find('=');
        // Only pieces with exactly one '=' count, and the first value of a repeated key wins:
        // "a=1&b=2&c&a=3" gives a=1 and b=2, with a logged as repeated.
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
            const std::string key(piece.substr(0, eq));
            if (out.contains(key))
                Log::Error("repeat key:" + key);
            else
                out.emplace(key, std::string(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

}  // namespace Corvane

/*
 * Drives the HTTP manager frame by frame without a network. HttpWorld saves the static settings,
 * applies its own, points the manager's sources at its members and starts the manager; a test then
 * calls the manager, lets Settle run frames, and reads what was sent through To and Steps.
 * Settings, sources, event handlers and RaisedCodes are static state, so only one HttpWorld should
 * exist at a time.
 */
#pragma once
// A world with an HTTP-half manager on a scripted client and a fixed server record; the settings
// it changes are put back afterwards.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/facade/Facade.h"
#include "net/NetworkManagerHttp.h"

namespace NetTest {

using Json = nlohmann::ordered_json;

// The manager with the socket half's two services recorded.
class TestNetworkManager : public Corvane::NetworkManagerHttp {
public:
    // Both overrides only record the call, so a test can check that the HTTP half asked for it.
    void CloseSocket() override { ++socketCloses; }
    void QueueLaunchStep(int32_t steps) override { queuedSteps.push_back(steps); }
    int socketCloses = 0;
    std::vector<int32_t> queuedSteps;
};

// The values of the settings record the requests read.
struct Settings {
    // Current fills these fields by position, so the order here and there must match. Swapping two
    // neighbouring strings would still compile and would restore the wrong values.
    bool AccessSdk = false;
    bool CheckState = false;
    int32_t Area = 1;
    std::string AreaId = "12_7";
    std::string TpUid = "tp-9";
    std::string AppId = "sub-4";
    std::string AccountId = "acc1";
    std::string UserId = "77";
    std::string UserName = "Nell";
    int32_t ServerId = 3;
    std::string ChannelId_Qz = "brelin";
    std::string DeviceId_Qz = "device-1";

    void Apply() const {
        using Corvane::AppConstLua;
        AppConstLua::AccessSdk = AccessSdk;
        AppConstLua::CheckState = CheckState;
        AppConstLua::Area = Area;
        AppConstLua::AreaId = AreaId;
        AppConstLua::TpUid = TpUid;
        AppConstLua::AppId = AppId;
        AppConstLua::AccountId = AccountId;
        AppConstLua::UserId = UserId;
        AppConstLua::UserName = UserName;
        AppConstLua::ServerId = ServerId;
        AppConstLua::ChannelId_Qz = ChannelId_Qz;
        AppConstLua::DeviceId_Qz = DeviceId_Qz;
    }
    static Settings Current() {
        using Corvane::AppConstLua;
        return {AppConstLua::AccessSdk, AppConstLua::CheckState, AppConstLua::Area,     AppConstLua::AreaId,
                AppConstLua::TpUid,     AppConstLua::AppId,      AppConstLua::AccountId, AppConstLua::UserId,
                AppConstLua::UserName,  AppConstLua::ServerId,   AppConstLua::ChannelId_Qz,
                AppConstLua::DeviceId_Qz};
    }
};

inline const char* kTestKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab";
inline constexpr int64_t kNowMs = 1700000000000;

inline Engine::WorldSettings WorldOn(Engine::RuntimePlatform platform) {
    Engine::WorldSettings settings;
    settings.application.platform = platform;
    // The clock stands still, so values derived from the time are the same in each run.
    settings.utcNow = [] { return kNowMs; };
    return settings;
}

inline Corvane::ServerInfo TestRecord(const std::string& base = "http://h") {
    Corvane::ServerInfo s;
    s.LoginUrl = base + "/login";
    s.LoginApi = "/token";
    s.ServerListApi = "/servers";
    s.SysUrl = base + "/sys";
    s.LaunchApi = "/launch";
    s.GuidApi = "/guide";
    s.FeedbackApi = "/feedback";
    s.NoticeApi = "/notice";
    s.NoticeMainApi = "/notice/main";
    s.ClickUrl = "/click";
    s.BindUrl = base + "/bind";
    s.BindApi = "/account";
    s.PayVQApi = "/payvq";
    s.PlatformAndroid = "7";
    s.ChannelIdAndroid = "31";
    return s;
}

// The event handler is a plain function with no object to write to, so the codes go into a static
// list. It outlives a test, and HttpWorld clears it on construction.
inline std::vector<int32_t>& RaisedCodes() {
    static std::vector<int32_t> codes;
    return codes;
}
// The any_cast throws if the event carries a type other than int32_t.
inline void NoteCode(const std::any& code) { RaisedCodes().push_back(std::any_cast<int32_t>(code)); }

class HttpWorld {
public:
    // Members are built in declaration order, whatever this list says. saved_ comes first, so it
    // holds the old values before Apply overwrites them.
    explicit HttpWorld(Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer,
                       Settings settings = {})
        : saved_(Settings::Current()), world_(WorldOn(platform)), hook_(world_.world(), http) {
        settings.Apply();
        Corvane::Facade::ResetRegistry();
        Corvane::NetworkManagerHttp::ResetSources();
        Corvane::NetworkHttpSources& sources = Corvane::NetworkManagerHttp::Sources();
        sources.http = &http;
        sources.languageId = [] { return int32_t(2); };
        // Hands out the address of the member, so a test may change or replace `record` after
        // construction and later requests see it.
        sources.server = [this] { return &record; };
        manager = Engine::GameObject::Create("GameManager")->AddComponent<TestNetworkManager>();
        manager->StartHttp();
        manager->key = kTestKey;
        RaisedCodes().clear();
        Corvane::EventManager::Regist(Corvane::B_EventType::ConectError,
                                      Corvane::EventManager::Handler::Bind<&NoteCode>());
    }
    ~HttpWorld() {
        // Undoes the registration made in the constructor; the handler would otherwise go on
        // noting codes for later tests.
        Corvane::EventManager::UnRegist(Corvane::B_EventType::ConectError,
                                        Corvane::EventManager::Handler::Bind<&NoteCode>());
        // The manager ends its HTTP work while its sources are still set; they are reset only
        // afterwards.
        manager->EndHttp();
        Corvane::NetworkManagerHttp::ResetSources();
        Corvane::LocalSave::DeleteKey(Corvane::AppConstLua::VQlogin);
        saved_.Apply();
    }

    // Frames until no request is in flight (each frame polls the client once), at most `limit`.
    void Settle(int limit = 10) {
        // The first frame runs even with nothing in flight, so work that starts in a frame gets
        // its chance. With the extra tick below, the default limit allows at most 11 frames.
        for (int i = 0; i < limit && (http.inFlight() > 0 || i == 0); ++i) world_.Tick();
        world_.Tick();  // the routines resume after the poll that completed them
    }
    void Tick() { world_.Tick(); }
    // The requests to `url`, in order.
    std::vector<const Engine::FakeHttpClient::Record*> To(const std::string& url) const {
        // The pointers refer to the client's own records, not to copies, so they must not outlive
        // this object.
        std::vector<const Engine::FakeHttpClient::Record*> found;
        for (const auto& r : http.requests())
            if (r.request.url == url) found.push_back(&r);
        return found;
    }
    // The launch steps posted, in order.
    std::vector<int64_t> Steps() const {
        std::vector<int64_t> steps;
        // The address fits the default TestRecord; with another base the list stays empty. A body
        // without step_id throws.
        for (const auto* r : To("http://h/sys/launch")) steps.push_back(Json::parse(r->request.body).at("step_id"));
        return steps;
    }
    bool Logged(Engine::LogLevel level, std::string_view text) const { return log.Contains(level, text); }

private:
    Settings saved_;
    Engine::TestWorld world_;

public:
    Engine::LogCapture log;
    Corvane::ServerInfo record = TestRecord();
    Engine::FakeHttpClient http;

private:
    // Declared after world_ and http because it is built from both, and it is destroyed before
    // them. This is why the public and private sections alternate.
    Engine::HttpFrameHook hook_;

public:
    TestNetworkManager* manager = nullptr;
};

}  // namespace NetTest

/*
 * Runs the game manager against recorders and keeps what it reports as short strings in one shared
 * list, so that a test can check the order of events from different sources. The event handlers
 * are static and find the running fixture through a static pointer, which the constructor sets and
 * the destructor clears. The constructor prepares settings, services and handlers, but no manager
 * exists until a test calls StartManagers with its HTTP client. Launch steps reach the list
 * through the network recorder, other entries through the handlers and one service callback.
 */
#pragma once
// The login flow's world for tests: a facade with the download queue and the game manager, a
// recording network manager and SDK bridge, the update events written into one sequence with the
// launch steps, a login page that takes every patch offer at once, and the settings the flow
// touches put back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/HttpClient.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/update/GameManager.h"
#include "framework/update/ThreadManager.h"
#include "framework/update/UpdateTestFiles.h"

namespace UpdateTest {

using namespace Corvane;

// Everything the flow reports, in order: "step 5005", "error -1", "state 5", "progress 2 0.31",
// "submit", "over", "luastarted".
inline std::vector<std::string>& Sequence() {
    // A static inside an inline function is one object for the whole program, so it outlives each
    // test. Flow's constructor clears it, and a test that starts a second run must clear it again.
    static std::vector<std::string> sequence;
    return sequence;
}

struct RecordingNetwork : INetworkState {
    int32_t State() override { return state; }
    void SetState(int32_t value) override { state = value; }
    std::string Notice() override { return {}; }
    int32_t Platformid() override { return platformid; }
    void SetPlatformid(int32_t id) override { platformid = id; }
    void PostLaunch(int32_t steps, const std::string&) override {
        // The parameter hides the member of the same name, so this-> is needed to reach the
        // vector. The number is kept twice: here for counting and in the sequence for its place
        // among the events.
        this->steps.push_back(steps);
        Sequence().push_back("step " + std::to_string(steps));
    }
    void OnInit() override { calls.push_back("OnInit"); }
    void Unload() override { calls.push_back("Unload"); }
    void SetTokenCallback(TokenCallback callback) override { token = std::move(callback); }

    int32_t state = -100;
    int32_t platformid = -100;
    std::vector<int32_t> steps;
    std::vector<std::string> calls;
    TokenCallback token;
};

struct RecordingSdk : ILaunchServices {
    void ResetUserInfo() override {}
    void CollectData(int32_t type, int32_t lv, int32_t vip) override {
        // The three numbers are joined without a separator, so 1, 0 and 0 are recorded as
        // "CollectData 100".
        calls.push_back("CollectData " + std::to_string(type) + std::to_string(lv) + std::to_string(vip));
    }
    void DownloadApp(const std::string& url) override { calls.push_back("DownloadApp " + url); }
    std::vector<std::string> calls;
};

// The settings the flow reads and writes, saved and put back.
struct SavedSettings {
    // The initializers copy the current values at construction, so the object has to exist before
    // a test changes any of them. A setting added here also needs its line in the destructor, or a
    // change would leak into later tests.
    bool updateMode = AppConstLua::UpdateMode, debugMode = AppConstLua::DebugMode, checkState = AppConstLua::CheckState,
         fixMode = AppConstLua::IsFixMode;
    std::string webUrl = AppConstLua::WebUrl, accountId = AppConstLua::AccountId, address = AppConstLua::SocketAddress,
                token = AppConstLua::Token, serverName = AppConstLua::ServerName,
                currVersion = AppConstLua::CurrVersion, langVersion = AppConstLua::LangVersion,
                fbUrl = AppConstLua::FBUrl;
    int32_t port = AppConstLua::SocketPort, serverId = AppConstLua::ServerId, area = AppConstLua::Area,
            langType = AppConstLua::LangType, tempLanguage = AppConstLua::TempLanguageType;
    ~SavedSettings() {
        AppConstLua::UpdateMode = updateMode;
        AppConstLua::DebugMode = debugMode;
        AppConstLua::CheckState = checkState;
        AppConstLua::IsFixMode = fixMode;
        AppConstLua::WebUrl = webUrl;
        AppConstLua::AccountId = accountId;
        AppConstLua::SocketAddress = address;
        AppConstLua::Token = token;
        AppConstLua::ServerName = serverName;
        AppConstLua::CurrVersion = currVersion;
        AppConstLua::LangVersion = langVersion;
        AppConstLua::FBUrl = fbUrl;
        AppConstLua::SocketPort = port;
        AppConstLua::ServerId = serverId;
        AppConstLua::Area = area;
        AppConstLua::LangType = langType;
        AppConstLua::TempLanguageType = tempLanguage;
    }
};

class Flow : public ::testing::Test {
protected:
    // The handlers are bound as plain static functions with no object attached, so this is their
    // way to the fixture. It holds one pointer, which is enough because the tests of one process
    // run one after another.
    static inline Flow* current = nullptr;

    Flow() {
        current = this;
        // What an earlier test left in the process-wide state goes first, before this test sets
        // its own values, services and handlers.
        Sequence().clear();
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        AppConstLua::DebugMode = false;  // the data folder apart from the package
        AppConstLua::UpdateMode = true;
        AppConstLua::CheckState = false;
        AppConstLua::IsFixMode = false;
        AppConstLua::WebUrl = "http://res";
        AppConstLua::CurrVersion = "1.0.0";
        AppConstLua::LangVersion = "1.0.0";
        AppConstLua::LangType = 1;
        AppConstLua::TempLanguageType = 1;
        AppConstLua::Area = 1;
        GameManagerServices services;
        // The services capture this and hand out pointers to members, so they must be unbound
        // before the fixture is gone; the destructor does so by binding an empty set.
        services.network = [this] { return &network; };
        services.sdk = [this] { return &sdk; };
        // The review record is only counted, while the server configuration below gets a sequence
        // entry, since its place among the other events can be checked that way.
        services.reviewServerRecord = [this] { ++reviewRecords; };
        services.loadServerConfig = [this] { Sequence().push_back("server config"); };
        GameManager::BindServices(std::move(services));
        EventManager::Regist(B_EventType::ConectError, EventManager::Handler::Bind<&OnConnect>());
        EventManager::Regist(B_EventType::UPDATE_STATE, EventManager::Handler::Bind<&OnState>());
        EventManager::Regist(B_EventType::UPDATE_PROGRESS, EventManager::Handler::Bind<&OnProgress>());
        EventManager::Regist(B_EventType::UPDATE_SUBMIT, EventManager::Handler::Bind<&OnSubmit>());
        EventManager::Regist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&OnOver>());
        ObserverManager::RegisterNotification(NotificationConstant::GAME_LUASTARTED,
                                              NotificationAction::Bind<&OnLuaStarted>());
    }
    ~Flow() override {
        // Each registration is taken back with a handler bound to the same function. A
        // registration added in the constructor needs its counterpart here, or events of a later
        // test would still arrive in these functions.
        EventManager::UnRegist(B_EventType::ConectError, EventManager::Handler::Bind<&OnConnect>());
        EventManager::UnRegist(B_EventType::UPDATE_STATE, EventManager::Handler::Bind<&OnState>());
        EventManager::UnRegist(B_EventType::UPDATE_PROGRESS, EventManager::Handler::Bind<&OnProgress>());
        EventManager::UnRegist(B_EventType::UPDATE_SUBMIT, EventManager::Handler::Bind<&OnSubmit>());
        EventManager::UnRegist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&OnOver>());
        ObserverManager::UnregisterNotification(NotificationConstant::GAME_LUASTARTED,
                                                NotificationAction::Bind<&OnLuaStarted>());
        // The pointer is null when a test never called StartManagers.
        if (queue != nullptr) queue->ClearTask();
        ThreadManager::SetHttpClient(nullptr);
        GameManager::BindServices({});
        current = nullptr;
    }

    // The queue and the game manager on the object "GameManager", the queue on `client`.
    void StartManagers(Engine::IHttpClient& client) {
        // The client is passed on by address and stays the caller's, so it has to live as long as
        // requests may be sent. It is set before the queue is added, and the game manager comes
        // last, when the queue is already there. A test may call this again after destroying the
        // managers; both pointers are then replaced.
        ThreadManager::SetHttpClient(&client);
        AppFacade& facade = AppFacade::Instance();
        facade.AddManager<ThreadManager>(ManagerName::Thread);
        queue = facade.GetManager<ThreadManager>(ManagerName::Thread);
        queue->ClearTask();
        facade.AddManager<GameManager>(ManagerName::Game);
        game = facade.GetManager<GameManager>(ManagerName::Game);
    }

    std::filesystem::path DataFolder() const { return UtilLua::DataPath(); }
    std::filesystem::path PackageFolder() const { return UtilLua::AppContentPath(); }
    std::string Doc() const { return AppConstLua::HotUpdateUrl(); }
    std::string LangDoc() const { return AppConstLua::LanguageDownloadUrl(); }
    bool Saw(const std::string& entry) const {
        // Whole entries are compared, so "step 50" does not match "step 5005".
        return std::find(Sequence().begin(), Sequence().end(), entry) != Sequence().end();
    }
    // The sequence without the progress entries.
    static std::vector<std::string> Milestones() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "progress 2" is dropped and "state 2" stays.
        for (const std::string& s : Sequence())
            if (s.rfind("progress", 0) != 0) out.push_back(s);
        return out;
    }

    static void OnConnect(const std::any& data) {
        // The cast needs exactly the type the sender stored; an error sent as another integer type
        // would throw std::bad_any_cast.
        Sequence().push_back("error " + std::to_string(std::any_cast<int32_t>(data)));
    }
    static void OnState(const std::any& data) {
        const auto msg = std::any_cast<UpdateMsg>(data);
        Sequence().push_back("state " + std::to_string(static_cast<int>(msg.type)));
    }
    static void OnProgress(const std::any& data) {
        const auto msg = std::any_cast<UpdateMsg>(data);
        // The fraction goes to its own vector and the sequence gets only the type, as in "progress
        // 2". Tests of the order therefore do not depend on floating-point text.
        if (current != nullptr) current->progress.push_back(msg.progress);
        Sequence().push_back("progress " + std::to_string(static_cast<int>(msg.type)));
    }
    static void OnSubmit(const std::any& data) {
        const auto offer = std::any_cast<UpdateSubmitInfo>(data);
        // Recorded before the callback runs, so whatever the callback sets off stands after
        // "submit" in the sequence. The offer is a copy and is stored first as well, so a test can
        // inspect it or call its callback later.
        Sequence().push_back("submit");
        if (current == nullptr) return;
        current->offers.push_back(offer);
        // The login page: a patch offer is taken at once; an app update waits for the player.
        if (current->takeOffers && offer.state && !offer.upVersion && offer.callback) offer.callback();
    }
    static void OnOver(const std::any&) { Sequence().push_back("over"); }
    static void OnLuaStarted(EventParam*) { Sequence().push_back("luastarted"); }

    // Declared first, so it is built before the other members and before the constructor body
    // changes any setting, and destroyed last, which puts the old values back after the test world
    // is gone.
    SavedSettings saved;
    Engine::TestWorld world;
    Engine::LogCapture log;
    RecordingNetwork network;
    RecordingSdk sdk;
    int reviewRecords = 0;
    // A test sets this to false to leave a patch offer unanswered.
    bool takeOffers = true;
    std::vector<UpdateSubmitInfo> offers;
    std::vector<float> progress;
    ThreadManager* queue = nullptr;
    GameManager* game = nullptr;
};

}  // namespace UpdateTest

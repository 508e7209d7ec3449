#include "ClientProgram.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "DemoLogin.h"
#include "DemoServers.h"
#include "framework/core/AppConstLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/update/ThreadManager.h"
#include "net/login/LoginPage.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/Facade.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/Launch.h"
#include "framework/startup/LaunchLog.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "framework/startup/StartUpWiring.h"
#include "SdkSimulator.h"
#include "battle_view/BattleViewBinding.h"
#include "net/NetworkManager.h"
#include "net/sdk/SdkManager.h"
#include "ui/framework/XUIManager.h"

namespace Corvane::Client {

namespace {
constexpr long kLaunchLogTimeoutSeconds = 3;  // a launch log not answered by then is given up
}  // namespace

ClientProgram::ClientProgram(ClientSettings settings, std::FILE* out)
    : settings_(std::move(settings)), out_(out), progress_(out) {}

void ClientProgram::Print(const std::string& line) const {
    if (out_ == nullptr) return;
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

bool ClientProgram::Reached() const {
    if (!settings_.untilStep.empty() && progress_.Has(settings_.untilStep)) return true;
    if (settings_.untilState.empty()) return false;
    for (const std::string& step : StartUpFunnel::Steps())
        if (step == "Lua hand-over: " + settings_.untilState) return true;
    GameSceneManager* scenes = GameSceneManager::Instance();
    return scenes != nullptr && scenes->Scene != nullptr && scenes->Scene->Name() == settings_.untilState;
}

namespace {

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string Describe(const ClientSettings& s, const DemoServers* servers) {
    std::string text = "server " + s.server + ", area " + std::to_string(s.area) + ", sdk " + OnOff(s.sdk) +
                       ", scenario " + (s.sdkScenario.empty() ? "none" : s.sdkScenarioName) + ", login " +
                       (s.loginOnScreen ? "screen" : s.loginFromSdk ? "sdk" : s.loginFromServer ? "server" : "reply") +
                       ", update " + OnOff(s.update) + ", login key " + (s.loginKey.empty() ? "none" : "set");
    if (servers != nullptr) return text + ", demo servers " + servers->Describe();
    if (s.httpServers == ClientSettings::HttpServers::Given) return text + ", http " + s.httpServer;
    return text + ", the server record's addresses";
}

}  // namespace

RunResult ClientProgram::Run() {
    progress_.Clear();
    RunResult result;
    // The settings' signing key for this run only; never printed.
    const std::string loginKey = AppConstLua::LoginKey;
    if (!settings_.loginKey.empty()) AppConstLua::LoginKey = settings_.loginKey;
    std::unique_ptr<DemoServers> servers;
    std::string error;
    if (settings_.httpServers == ClientSettings::HttpServers::Demo &&
        !(servers = DemoServers::Start(settings_, error))) {
        result.exitCode = 1;
        result.message = error;
    } else {
        servers_ = servers.get();
        if (servers && onServers_) onServers_(*servers);
        ClientProgress::Route(&progress_);
        progress_.Step("settings", Describe(settings_, servers.get()));
        result = RunWorld(servers.get());
        ClientProgress::Route(nullptr);
        servers_ = nullptr;
    }
    AppConstLua::LoginKey = loginKey;
    progress_.Step("exit", std::to_string(result.exitCode));
    return result;
}

RunResult ClientProgram::RunWorld(DemoServers* servers) {
    // A fresh run of every process-wide part (the program may run more than once in a process).
    SingletonState::ResetAll();
    StartUpServices::Reset();
    StartUpFunnel::Reset();
    Facade::ResetRegistry();
    ConfigMap::Instance()->Dispose();
    // The network manager lies above the start-up, which therefore cannot name it.
    StartUpWiring::AddBinding(&NetworkManager::BindStartUp);
    // So does the battle presentation.
    StartUpWiring::AddBinding(&BattleViewBinding::Bind);
    // And the login screen's page type.
    StartUpWiring::AddBinding(&GameLogin::RegisterPrefabType);

    // The record's addresses are those of the program's servers or the given ones: pointed there
    // whenever the table is read, before anything uses them.
    std::string recordBase;
    if (servers != nullptr) recordBase = servers->http->Base();
    if (settings_.httpServers == ClientSettings::HttpServers::Given) recordBase = settings_.httpServer;
    const bool printFunnel = settings_.debug;
    StartUpFunnel::SetSinks(
        [this, recordBase, printFunnel](std::string_view step, std::string_view detail) {
            if (step == "server record" && !recordBase.empty())
                if (Launch* launch = Launch::Instance(); launch != nullptr && launch->CurrServerInfo)
                    PointRecordAt(*launch->CurrServerInfo, recordBase);
            if (printFunnel)
                Print("[start-up] " + std::string(step) + (detail.empty() ? "" : ": " + std::string(detail)) + "\n");
        },
        [this, printFunnel](int done, int total, std::string_view item) {
            if (printFunnel)
                Print("[start-up] config tables " + std::to_string(done) + "/" + std::to_string(total) + " " +
                      std::string(item) + (done == total ? "\n" : "\r"));
        });
    NetworkManagerHttp::launchStepHeard = [this](int32_t step) { progress_.Step("launch step", std::to_string(step)); };

    Engine::WorldSettings world;
    world.application.persistentDataPath = settings_.dataFolder;
    world.application.streamingAssetsPath = settings_.packageFolder;
    world.application.dataPath = settings_.packageFolder;
    // The launch log goes out through a real client, polled every frame; it outlives the world.
    Engine::HttpClientSettings httpSettings;
    httpSettings.timeoutSeconds = kLaunchLogTimeoutSeconds;
    Engine::CurlHttpClient http(httpSettings);
    Engine::World engine(world);
    Engine::HttpFrameHook httpHook(engine, http);
    LaunchLog::Sources().http = &http;
    // The launch log's client and the start-up sinks point into this run: unbound on every way out.
    struct UnbindLaunchLog {
        ~UnbindLaunchLog() {
            LaunchLog::Sources().http = nullptr;
            StartUpFunnel::SetSinks({}, {});
            NetworkManagerHttp::launchStepHeard = nullptr;
        }
    } unbindLaunchLog;
    // Head images load through the same client, unbound again on every way out of the run.
    XUIManager::SetHttpClient(&http);
    struct UnbindHeads {
        ~UnbindHeads() { XUIManager::SetHttpClient(nullptr); }
    } unbindHeads;

    // The desktop SDK simulator stands in for the publisher SDK of the Android activity.
    std::unique_ptr<SdkSimulator> simulator;
    if (!settings_.sdkScenario.empty()) {
        std::string error;
        std::optional<nlohmann::json> scenario = SdkSimulator::LoadScenario(settings_.sdkScenario, error);
        if (!scenario) {
            RunResult refused;
            refused.exitCode = 1;
            refused.message = "sdk scenario: " + error;
            return refused;
        }
        simulator = std::make_unique<SdkSimulator>(std::move(*scenario));
        Engine::Android::AndroidJava::Bind(simulator.get());
    }
    struct Unbind {
        ~Unbind() {
            Engine::Android::AndroidJava::Bind(nullptr);
            Engine::Android::AndroidMessages::Reset();
        }
    } unbind;

    const ClientSettings& s = settings_;
    SdkSimulator* sim = simulator.get();
    Engine::Handle<ClientWatch> watch;
    ClientProgress* progress = &progress_;
    Engine::SceneManager::RegisterScene(0, "launch", [&s, sim, &watch, progress] {
        // The program's observer first, so that it hears the SDK from its first message on.
        Engine::GameObject* watcher = Engine::GameObject::Create("ClientWatch");
        Engine::GameObject::DontDestroyOnLoad(watcher);
        ClientWatch* w = watcher->AddComponent<ClientWatch>();
        w->progress = progress;
        w->agree = s.agree;
        w->watchLogin = s.loginOnScreen;
        if (sim != nullptr && s.loginOnScreen) w->startSdk = [sim] { sim->Start(); };
        watch = Engine::Handle<ClientWatch>(w);
        Engine::GameObject* go = Engine::GameObject::Create("Launch");
        go->SetActive(false);
        Launch* launch = go->AddComponent<Launch>();
        launch->runType = s.update ? RunType::RemoteAssetBundle : RunType::LocalAssetBundle;
        launch->Server = s.server;
        launch->debug = s.debug;
        launch->languageType = s.language;
        launch->Area = s.area;
        launch->accessSdk = s.sdk;
        for (const std::string& path : s.pauseListeners) launch->AddListenerApplicationPause(path);
        for (const std::string& path : s.quitListeners) launch->AddListenerApplicationQuit(path);
        go->SetActive(true);
        if (sim != nullptr) {
            // The bridge lives for the run, as the native side does; the SDK reports its channel
            // id by itself once the activity is up. When the login screen logs in, the report
            // comes once the screen has started (ClientWatch), so that the screen shows the
            // answer, a failed init included.
            Engine::GameObject* sdk = Engine::GameObject::Create(std::string(SdkManager::kObjectName));
            Engine::GameObject::DontDestroyOnLoad(sdk);
            sdk->AddComponent<SdkManager>();
            if (!s.loginOnScreen) sim->Start();
        }
    });
    Engine::SceneManager::RegisterScene(1, "login", [&s, sim] {
        // Over the SDK simulator the login screen itself logs in through the bridge: the
        // package's page, or the built one when the package has none.
        if (sim != nullptr && (s.loginFromSdk || s.loginOnScreen) && LoadLoginPage(s.packageFolder) == nullptr)
            BuildLoginPage();
        if (!s.demoLogin || s.loginOnScreen) return;
        DemoLogin* login = Engine::GameObject::Create("GameLogin")->AddComponent<DemoLogin>();
        login->state = s.demoState;
        login->notice = s.demoNotice;
        login->replyFile = s.loginReply;
        login->fromServer = s.loginFromServer;
        login->fromSdk = s.loginFromSdk;
    });
    Engine::SceneManager::RegisterScene(2, "game", [] {});
    Engine::SceneManager::LoadScene(0);

    const float dt = 1.0f / float(settings_.frameRate);
    const bool paced = !settings_.frames && settings_.untilState.empty() && settings_.untilStep.empty();
    auto next = std::chrono::steady_clock::now();
    RunResult result;
    // Scene 0's creation enters "Launch" before any frame.
    for (bool done = Reached(); !done;) {
        engine.Tick(dt);
        ++result.frames;
        if (StartUpFunnel::Stopped()) {
            result.exitCode = 1;
            result.message = StartUpFunnel::StopReason();
            break;
        }
        if (ClientWatch* w = watch.Get(); w != nullptr && !w->Failure().empty()) {
            result.exitCode = 1;
            result.message = w->Failure();
            break;
        }
        if ((done = Reached())) break;
        if (settings_.frames && result.frames >= *settings_.frames) {
            const std::string& until = !settings_.untilStep.empty() ? settings_.untilStep : settings_.untilState;
            if (!until.empty()) {
                result.exitCode = 3;
                result.message = "\"" + until + "\" not reached in " + std::to_string(result.frames) + " frames";
            }
            break;
        }
        if (Engine::Application::quitRequested()) break;
        if (paced) {
            next += std::chrono::microseconds(int64_t(1e6 / settings_.frameRate));
            std::this_thread::sleep_until(next);
        }
    }
    if (beforeExit_) beforeExit_();
    Engine::Application::Quit();  // the quit hooks: launch log "stop" and the scripts' listeners
    // Frames until the launch log is answered, for a bounded while.
    const auto drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(kLaunchLogTimeoutSeconds);
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < drainUntil) {
        engine.Tick(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The download queue is process-wide: a job of this run must not go on in the next one.
    if (auto* queue = AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread)) queue->ClearTask();
    return result;
}

}  // namespace Corvane::Client

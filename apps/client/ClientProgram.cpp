#include "ClientProgram.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "DemoLogin.h"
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

ClientProgram::ClientProgram(ClientSettings settings, std::FILE* out) : settings_(std::move(settings)), out_(out) {}

void ClientProgram::Print(const std::string& line) const {
    if (out_ == nullptr) return;
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

bool ClientProgram::Reached() const {
    if (settings_.untilState.empty()) return false;
    for (const std::string& step : StartUpFunnel::Steps())
        if (step == "Lua hand-over: " + settings_.untilState) return true;
    GameSceneManager* scenes = GameSceneManager::Instance();
    return scenes != nullptr && scenes->Scene != nullptr && scenes->Scene->Name() == settings_.untilState;
}

RunResult ClientProgram::Run() {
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

    StartUpFunnel::SetSinks(
        [this](std::string_view step, std::string_view detail) {
            Print("[start-up] " + std::string(step) + (detail.empty() ? "" : ": " + std::string(detail)) + "\n");
        },
        [this](int done, int total, std::string_view item) {
            Print("[start-up] config tables " + std::to_string(done) + "/" + std::to_string(total) + " " +
                  std::string(item) + (done == total ? "\n" : "\r"));
        });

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
    Engine::SceneManager::RegisterScene(0, "launch", [&s, sim] {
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
            // id by itself once the activity is up.
            Engine::GameObject* sdk = Engine::GameObject::Create(std::string(SdkManager::kObjectName));
            Engine::GameObject::DontDestroyOnLoad(sdk);
            sdk->AddComponent<SdkManager>();
            sim->Start();
        }
    });
    Engine::SceneManager::RegisterScene(1, "login", [&s, sim] {
        // Over the SDK simulator the login screen itself logs in through the bridge.
        if (sim != nullptr && s.loginFromSdk) BuildLoginPage();
        if (!s.demoLogin) return;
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
    const bool paced = !settings_.frames && settings_.untilState.empty();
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
        if ((done = Reached())) break;
        if (settings_.frames && result.frames >= *settings_.frames) {
            if (!settings_.untilState.empty()) {
                result.exitCode = 3;
                result.message = "\"" + settings_.untilState + "\" not reached in " + std::to_string(result.frames) +
                                 " frames";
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
    return result;
}

}  // namespace Corvane::Client

/*
 * Drives one login in place of the login page and then follows the start-up flow through events.
 * Start takes one of three routes: a reply handed over from memory or a file, a request sent by
 * the network manager, or a login through the SDK bridge. Each route registers the event handlers
 * before it sets anything off. The handlers report progress with StartUpFunnel::Step and end the
 * run with StartUpFunnel::Stop, and OnDestroy takes them off again.
 */
#include "DemoLogin.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/files/AtomicFile.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "framework/update/UpdateTypes.h"
#include "net/ApiType.h"
#include "net/NetworkManager.h"
#include "net/login/GameLogin.h"
#include "net/sdk/SdkManager.h"
#include "engine/ui/Button.h"

namespace Corvane::Client {

namespace {

// The login data the demo's login request carries in place of the platform SDK's.
constexpr std::string_view kDemoLoginData = "demo";

// The demo's own reply: the status given, the demo game server, the current resource address.
std::string DemoReply(int32_t status) {
    // serverData is text holding JSON, not a nested object: the account is dumped by itself first,
    // and the outer dump then escapes its quotes.
    const nlohmann::json account = {{"userId", 1}, {"userName", "demo"}, {"serverId", 1}, {"token", "demo"}};
    return nlohmann::json{{"serverIpPort", "127.0.0.1:9000"},
                          {"check", 0},
                          {"sourceUrl", AppConstLua::WebUrl},
                          {"platformId", 0},
                          {"data", {{"status", status}, {"msg", ""}}},
                          {"serverData", account.dump()}}
        .dump();
}

}  // namespace

void DemoLogin::Start() {
    if (StartUpFunnel::Stopped()) return;  // no usable server record: nobody logs in
    // The login page's side of the network manager: its notice and the receiver of login replies
    // (the recording stand-in's when no network manager runs).
    StandInServices& standIn = StartUpServices::StandIn();
    standIn.notice = notice;
    auto* net = AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network);
    if (net != nullptr) net->Notice = notice;
    const INetworkState::TokenCallback receiver = net != nullptr ? net->getTokenCallback : standIn.tokenCallback;
    if (fromServer || fromSdk) {
        if (net == nullptr || !receiver) {
            StartUpFunnel::Stop(net == nullptr ? "login: no network manager sends the request"
                                               : "login: nothing receives the reply (no game manager)");
            return;
        }
        const std::string url = net->GetUrl(ApiType::Login);
        // The reply comes back through the manager's reply step; the step is reported on the way.
        net->getTokenCallback = [receiver, url](const std::string& text) {
            // The wrapper holds its own copies of receiver and url and does not use this
            // component. Calling net->getTokenCallback here instead of receiver would make it call
            // itself.
            StartUpFunnel::Step("login reply", "from " + url);
            receiver(text);
        };
        Listen();
        if (fromSdk) {
            SdkManager* sdk = SdkManager::Instance();
            if (sdk == nullptr || !sdk->InitCompleted) {
                StartUpFunnel::Stop("login: the SDK bridge has not initialised");
                return;
            }
            StartUpFunnel::Step("login request", "through the SDK bridge to " + url);
            // The login screen logs in by itself, or, in debug, once its login button is pressed.
            GameLogin* screen = Engine::Object::FindObjectOfType<GameLogin>();
            // Without a login screen the bridge is asked directly. With one, its button is pressed
            // only if it exists and its object is active; otherwise nothing more is done here.
            if (screen == nullptr) {
                sdk->OnLogin(-1);
            } else if (Engine::Button* button = screen->btn.Get(); button != nullptr && button->gameObject()->activeSelf()) {
                button->Press();
            }
            return;
        }
        StartUpFunnel::Step("login request", url);
        net->Login(std::string(kDemoLoginData), net->currServerId, net->currLanguageType);
        return;
    }
    std::string reply;
    std::string source = "demo stand-in";
    if (replyFile.empty()) {
        reply = DemoReply(state);
    } else {
        std::string error;
        std::optional<std::string> text = Engine::AtomicFile::Read(replyFile, &error);
        // An unreadable file ends the run before Listen, so OnDestroy then has nothing to remove.
        if (!text) {
            StartUpFunnel::Stop("login reply: " + error);
            return;
        }
        reply = std::move(*text);
        source = "from " + replyFile;
    }
    if (!receiver) {
        StartUpFunnel::Stop("login reply: nothing receives it (no game manager)");
        return;
    }
    // Registered before the hand-over because receiver runs inside this call: an event it raises
    // at once would otherwise find no handler.
    Listen();
    StartUpFunnel::Step("login reply", replyFile.empty() ? source + ", status " + std::to_string(state) : source);
    receiver(reply);
}

void DemoLogin::Listen() {
    EventManager::Regist(B_EventType::ConectError, EventManager::Handler::Bind<&DemoLogin::OnConnect>(this));
    EventManager::Regist(B_EventType::UPDATE_SUBMIT, EventManager::Handler::Bind<&DemoLogin::OnSubmit>(this));
    EventManager::Regist(B_EventType::UPDATE_STATE, EventManager::Handler::Bind<&DemoLogin::OnState>(this));
    EventManager::Regist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&DemoLogin::OnOver>(this));
    listening_ = true;
}

// The handlers are bound to this object, so they must leave EventManager before it goes. Binding
// the same method and object again names the handler to remove; the flag skips all this when Start
// returned before Listen.
void DemoLogin::OnDestroy() {
    if (!listening_) return;
    EventManager::UnRegist(B_EventType::ConectError, EventManager::Handler::Bind<&DemoLogin::OnConnect>(this));
    EventManager::UnRegist(B_EventType::UPDATE_SUBMIT, EventManager::Handler::Bind<&DemoLogin::OnSubmit>(this));
    EventManager::UnRegist(B_EventType::UPDATE_STATE, EventManager::Handler::Bind<&DemoLogin::OnState>(this));
    EventManager::UnRegist(B_EventType::UPDATE_OVER, EventManager::Handler::Bind<&DemoLogin::OnOver>(this));
    listening_ = false;
}

void DemoLogin::OnConnect(const std::any& data) {
    const auto* code = std::any_cast<int32_t>(&data);
    // The pointer form of any_cast gives null for a payload that is not exactly int32_t, and that
    // is ignored. Code 0 stops the run, -1 does not.
    if (code != nullptr && *code >= 0) StartUpFunnel::Stop("login reply: connection error " + std::to_string(*code));
}

void DemoLogin::OnSubmit(const std::any& data) {
    const auto* offer = std::any_cast<UpdateSubmitInfo>(&data);
    if (offer == nullptr) return;
    // upVersion picks the message whatever state says. An offer with state true, upVersion false
    // and size 2048 passes, is reported as "2048 bytes" and is then taken.
    if (!offer->state || offer->upVersion) {
        StartUpFunnel::Stop(offer->upVersion ? "update: an app update is due" : "update: no version document");
        return;
    }
    StartUpFunnel::Step("update offer", std::to_string(offer->size) + " bytes");
    if (offer->callback) offer->callback();
}

void DemoLogin::OnState(const std::any& data) {
    const auto* msg = std::any_cast<UpdateMsg>(&data);
    if (msg == nullptr) return;
    if (msg->type == UpdateMsgType::UpdateOver) StartUpFunnel::Step("update", "every file in");
    // A failure is reported as a step, so this handler does not end the run.
    if (msg->type == UpdateMsgType::Failed) StartUpFunnel::Step("update", "a check or download failed");
}

void DemoLogin::OnOver(const std::any&) {
    LanguageManager* language = LanguageManager::Instance();
    // The null test comes first, so LoadError is called only on a manager that exists. Lua is
    // looked at only once the language is in.
    if (language == nullptr || !language->LoadError().empty()) {
        StartUpFunnel::Stop("language: " + (language != nullptr ? language->LoadError() : std::string("no manager")));
        return;
    }
    StartUpFunnel::Step("language", std::to_string(language->GetLanguage()) + " " + language->Get(1));
    LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (lua == nullptr || !lua->IsStarted()) {
        StartUpFunnel::Stop("the Lua state did not start");
        return;
    }
    StartUpFunnel::Step("Lua started", "Main, Logic/Network, Game/XGame");
}

}  // namespace Corvane::Client

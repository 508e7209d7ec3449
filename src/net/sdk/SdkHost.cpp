/*
 * Carries the SDK bridge's requests to the live game services, or writes them down as text in the
 * recording host. The engine host keeps no state: it looks up managers when a request is made, and
 * drops the request if the one it needs is absent. The recording host appends lines to calls and
 * holds a single scene completion, so SetScene must run before CompleteScene has something to run.
 */
#include "net/sdk/SdkHost.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/language/LanguageManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/Launch.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"

namespace Corvane {

namespace {

NetworkManager* Net() {
    // The cast also gives null when the registered component is of another type, so callers have
    // one null check to make.
    auto* net = dynamic_cast<NetworkManager*>(
        AppFacade::Instance().GetManager<Engine::Component>(ManagerName::Network));
    if (net == nullptr) Engine::Log::Warning("SdkManager: no network manager");
    return net;
}

std::string ScriptText(const ScriptValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    // std::to_string writes six decimals, so 1.5 is noted as "1.500000"; expected lines in tests
    // have to match that.
    if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    return "nil";
}

}  // namespace

void EngineSdkHost::Login(const std::string& data) {
    if (NetworkManager* net = Net()) net->Login(data, "0", 0);
}

void EngineSdkHost::Bind(int32_t type, const std::string& token) {
    if (NetworkManager* net = Net()) net->Bind(type, token);
}

void EngineSdkHost::PaySend(int32_t type, const std::string& uid, const std::string& serverId,
                            const std::string& order) {
    if (NetworkManager* net = Net()) net->PaySend(type, uid, serverId, order);
}

void EngineSdkHost::CloseSocket() {
    if (NetworkManager* net = Net()) net->Close();
}

bool EngineSdkHost::LoggedIn() { return SocketClient::loggedIn; }

void EngineSdkHost::PostLaunch(int32_t step) { NetworkManager::PostLaunch(step, ""); }

void EngineSdkHost::SetScene(const std::string& name, CallBack completion) {
    // Without a scene manager the completion is dropped and never runs.
    if (GameSceneManager* scenes = GameSceneManager::Instance())
        scenes->SetScene(name, std::move(completion));
}

void EngineSdkHost::CallXGame(std::string_view func, const ScriptValues& args) {
    UtilLua::CallMethod("XGame", func, args);
}

void EngineSdkHost::PostStart() {
    if (Launch* launch = Launch::Instance()) launch->PostStart();
}

void EngineSdkHost::PostStop() {
    // Goes to the launch object, unlike Quit below, which ends the application itself.
    if (Launch* launch = Launch::Instance()) launch->Quit();
}

void EngineSdkHost::Quit() { Engine::Application::Quit(); }

void EngineSdkHost::OpenUrl(const std::string& url) { Engine::Application::OpenURL(url); }

std::string EngineSdkHost::ServerName() {
    LanguageManager* language = LanguageManager::Instance();
    std::string text = language != nullptr ? language->GetLoadingText(100018) : std::string();
    const std::string id = std::to_string(AppConstLua::ServerId);
    // The search resumes after the inserted id, so inserted text is not scanned again. With id 12,
    // "S{0}-{0}" becomes "S12-12"; an empty text skips the loop.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + id.size()))
        text.replace(at, 3, id);
    return text;
}

void RecordingSdkHost::Bind(int32_t type, const std::string& token) {
    Note("Bind(" + std::to_string(type) + ", " + token + ")");
}

void RecordingSdkHost::PaySend(int32_t type, const std::string& uid, const std::string& serverId,
                               const std::string& order) {
    Note("PaySend(" + std::to_string(type) + ", " + uid + ", " + serverId + ", " + order + ")");
}

void RecordingSdkHost::SetScene(const std::string& name, CallBack completion) {
    Note("SetScene(" + name + ")");
    // One slot only: a second SetScene replaces a completion that has not run yet.
    sceneCompletion = std::move(completion);
}

void RecordingSdkHost::CallXGame(std::string_view func, const ScriptValues& args) {
    std::string line = "XGame." + std::string(func) + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + ScriptText(args[i]);
    Note(line + ")");
}

bool RecordingSdkHost::CompleteScene() {
    // The slot is emptied before the call, so a completion that calls SetScene again can store a
    // new one without losing it, and a second CompleteScene cannot run the old one.
    CallBack completion = std::exchange(sceneCompletion, nullptr);
    if (!completion) return false;
    completion();
    return true;
}

}  // namespace Corvane

/*
 * Keeps the record of a run's progress steps and watches the running client for them. Steps from
 * the program, the watch and the Lua scripts end up in one record, which is searched by step name
 * to tell whether the run has got where it was asked to. The watch subscribes to bus events and
 * download queue commands when it awakes, and polls the login screen, the SDK's login data and the
 * token callback once a frame. Events that end a run become a failure text, which the program's
 * loop reads after a tick. The watch's progress pointer must be set before its first event or
 * frame.
 */
#include "ClientProgress.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/ScriptHost.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/Interfaces.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/update/GameManager.h"
#include "framework/update/TokenData.h"
#include "framework/update/UpdateTypes.h"
#include "net/NetworkManager.h"
#include "net/login/GameLogin.h"
#include "net/sdk/SdkManager.h"

namespace Corvane::Client {

namespace {

// Holds the record that scripts currently report to. It is returned by reference so that Route and
// the destructor can reassign it.
ClientProgress*& Routed() {
    static ClientProgress* progress = nullptr;
    return progress;
}

// The module the hot update replaces; its note shows which copy the run uses.
constexpr std::string_view kPatchModule = "Misc/DemoPatch";
constexpr std::string_view kPatchNote = "DemoPatch.Note";

// A facade command running one function with the message's text body.
class TextCommand : public ICommand {
public:
    explicit TextCommand(std::function<void(const std::string&)> run) : run_(std::move(run)) {}
    void Execute(IMessage& message) override {
        // A body of another type is ignored: the pointer form of any_cast gives null on a mismatch
        // instead of throwing.
        if (const auto* text = std::any_cast<std::string>(&message.Body())) run_(*text);
    }

private:
    std::function<void(const std::string&)> run_;
};

// No result, an empty list and a first value that is not a string all give nullopt, so the caller
// needs a single check.
std::optional<std::string> FirstText(const std::optional<ScriptValues>& values) {
    if (!values || values->empty()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&values->front())) return *text;
    return std::nullopt;
}

}  // namespace

// ---- ClientProgress ----

ClientProgress::ClientProgress(std::FILE* out) : out_(out) {}

ClientProgress::~ClientProgress() {
    // A record destroyed while routed would leave the Lua function with a dangling pointer. If
    // another record is routed by now, its route stays.
    if (Routed() == this) Routed() = nullptr;
}

void ClientProgress::Step(std::string_view step, std::string_view detail) {
    std::string line(step);
    if (!detail.empty()) line += ": " + std::string(detail);
    steps_.emplace_back(step);
    // The kept line has the colon even without a detail, while the printed one drops it: a bare
    // "consent" prints as "[progress] consent" and is kept as "consent: ". The name alone goes
    // into steps_ so that Has can match it without the detail.
    lines_.push_back(std::string(step) + ": " + std::string(detail));
    if (out_ == nullptr) return;
    std::fputs(("[progress] " + line + "\n").c_str(), out_);
    std::fflush(out_);
}

// Compares whole step names, so "download" is found as soon as one file was reported under it, but
// "down" is not.
bool ClientProgress::Has(std::string_view step) const {
    return std::find(steps_.begin(), steps_.end(), step) != steps_.end();
}

void ClientProgress::Route(ClientProgress* progress) {
    Routed() = progress;
    // The initialiser of a local static runs once, so further runs add no second binder. The bound
    // function looks up Routed() when a script calls it, not when it is bound, so a Lua state
    // built earlier follows later changes of the route.
    static const bool bound = [] {
        LuaManager::AddBinder([](Engine::LuaState& state) {
            state.BeginStaticClass("ClientProgress").Function("Step", [](std::string step, std::string detail) {
                if (ClientProgress* current = Routed()) {
                    current->Step(step, detail);
                } else {
                    // A state outside a run (a test's) prints as the scripts' own fallback does.
                    std::printf("[%s] %s\n", step.c_str(), detail.c_str());
                }
            });
        });
        return true;
    }();
    (void)bound;
}

// ---- ClientWatch ----

void ClientWatch::Awake() { Listen(true); }

void ClientWatch::OnDestroy() { Listen(false); }

void ClientWatch::Listen(bool on) {
    // A repeated call changes nothing: the handlers are registered once, and removed only after
    // they were registered.
    if (on == listening_) return;
    listening_ = on;
    using H = EventManager::Handler;
    const auto set = [on](B_EventType type, const H& handler) {
        if (on)
            EventManager::Regist(type, handler);
        else
            EventManager::UnRegist(type, handler);
    };
    set(B_EventType::SDK_INIT_COMPLETED, H::Bind<&ClientWatch::OnSdkInit>(this));
    set(B_EventType::ConectError, H::Bind<&ClientWatch::OnConnectError>(this));
    set(B_EventType::UPDATE_STATE, H::Bind<&ClientWatch::OnUpdateState>(this));
    set(B_EventType::UPDATE_SUBMIT, H::Bind<&ClientWatch::OnUpdateSubmit>(this));
    set(B_EventType::UPDATE_OVER, H::Bind<&ClientWatch::OnUpdateOver>(this));
    ListenToQueue(on);
}

void ClientWatch::ListenToQueue(bool on) {
    // The download queue reports each file through the facade; the commands are the program's own
    // and replace those of an earlier run.
    AppFacade& facade = AppFacade::Instance();
    // The commands may still be registered when this component is gone, so they hold a handle and
    // look the watch up when a message arrives. Without a watch the text is dropped.
    const Engine::Handle<ClientWatch> self(this);
    const auto command = [&facade, self, on](std::string_view name, void (ClientWatch::*run)(const std::string&)) {
        if (!on) return facade.RemoveCommand(std::string(name));
        // The facade gets a factory, not a command: it builds a TextCommand around the chosen
        // member function, which then receives the message's text.
        facade.RegisterCommand(std::string(name), [self, run] {
            return std::make_unique<TextCommand>([self, run](const std::string& text) {
                if (ClientWatch* watch = self.Get()) (watch->*run)(text);
            });
        });
    };
    command(NotiConst::UPDATE_DOWNLOAD, &ClientWatch::OnFileChecked);
    command(NotiConst::UPDATE_ERROR, &ClientWatch::OnFileRefused);
}

void ClientWatch::Update() {
    // A facade started anew has forgotten the commands.
    if (!AppFacade::Instance().HasCommand(std::string(NotiConst::UPDATE_DOWNLOAD))) ListenToQueue(true);
    // The callback is taken out and cleared before it is called, so it runs once however long the
    // screen stays up.
    if (startSdk) {
        // Found in this frame's updates, the screen has run its Start: it hears the report.
        if (Engine::Object::FindObjectOfType<GameLogin>() != nullptr) std::exchange(startSdk, nullptr)();
    }
    // Repeated in later frames until it succeeds, because the network manager or its callback may
    // not exist yet.
    WrapTokenReceiver();
    if (SdkManager* sdk = SdkManager::Instance(); sdk != nullptr && !sdkLoginSeen_ && !sdk->data.empty()) {
        // The login data is the SDK's token: only that it came is reported.
        sdkLoginSeen_ = true;
        progress->Step("sdk login", "channel " + AppConstLua::ChannelId_Qz + ", area " + AppConstLua::AreaId);
    }
    if (agree) PressAgree();
    if (connectError_ >= 0) {
        // Reported once the login screen has shown its dialog: its text says what is wrong.
        std::string text;
        if (GameLogin* screen = Engine::Object::FindObjectOfType<GameLogin>())
            if (Engine::Text* content = screen->content.Get()) text = content->text();
        // With code 4 and the dialog text "Timeout" this gives "login: connection error 4:
        // Timeout"; without a text the message ends at the number.
        Fail("login: connection error " + std::to_string(connectError_) + (text.empty() ? "" : ": " + text));
        connectError_ = -1;
    }
}

// Acts on the change from hidden to shown, not on being shown: a panel visible in frames 10 to 12
// is pressed once, in frame 10, and again if it hides and reappears. Without agreeShown_ the
// button would be pressed and the step reported in each frame the panel stays up.
void ClientWatch::PressAgree() {
    GameLogin* screen = Engine::Object::FindObjectOfType<GameLogin>();
    Engine::GameObject* panel = screen != nullptr ? screen->agreement.Get() : nullptr;
    const bool shown = panel != nullptr && panel->activeInHierarchy();
    // Once per showing: the panel closes by itself only when the agreement is stored.
    if (shown && !agreeShown_) {
        if (Engine::Button* ok = screen->agreementok.Get()) {
            progress->Step("consent", "agreed");
            ok->Press();
        }
    }
    agreeShown_ = shown;
}

// Puts a reporting step in front of the network manager's token callback. While there is no
// callback it returns without setting the flag, so that Update can try again. Once set, the flag
// keeps the wrapper from being wrapped itself, which would report one reply several times.
void ClientWatch::WrapTokenReceiver() {
    if (tokenWrapped_) return;
    auto* net = AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network);
    if (net == nullptr || !net->getTokenCallback) return;
    tokenWrapped_ = true;
    const Engine::Handle<ClientWatch> self(this);
    // The existing callback is copied into the wrapper before the assignment replaces it.
    net->getTokenCallback = [self, receiver = net->getTokenCallback](const std::string& reply) {
        if (ClientWatch* watch = self.Get()) {
            // The reply carries the account's token: only what the run goes on with is reported.
            std::string error;
            const std::optional<TokenData> token = ParseTokenData(reply, &error);
            if (!token)
                watch->progress->Step("token reply", "unreadable: " + error);
            else
                watch->progress->Step("token reply", "status " + (token->data ? std::to_string(token->data->status)
                                                                              : std::string("none")) +
                                                         ", game server " + token->serverIpPort + ", resources " +
                                                         token->sourceUrl);
        }
        // Passed on unchanged even if the watch is gone or the reply could not be parsed, so the
        // login itself does not depend on the reporting.
        receiver(reply);
    };
}

// A failed init is stored as a code instead of failing at once, so that Update can add the
// dialog's text. A code already waiting is kept.
void ClientWatch::OnSdkInit(const std::any& data) {
    const auto* ok = std::any_cast<bool>(&data);
    if (ok == nullptr) return;
    progress->Step("sdk init", *ok ? "ok, channel " + AppConstLua::ChannelId_Qz : "failed");
    // The login screen answers a failed init with its connection error 4.
    if (!*ok && watchLogin && connectError_ < 0) connectError_ = 4;
}

// Keeps the first code until Update has reported it. Negative codes are left out because -1 stands
// for nothing pending.
void ClientWatch::OnConnectError(const std::any& data) {
    const auto* code = std::any_cast<int32_t>(&data);
    if (watchLogin && code != nullptr && *code >= 0 && connectError_ < 0) connectError_ = *code;
}

// A check message reports the address asked; an update message reports one step per entry of
// updateFileUrl, with the path below the data folder.
void ClientWatch::OnUpdateState(const std::any& data) {
    const auto* msg = std::any_cast<UpdateMsg>(&data);
    if (msg == nullptr) return;
    if (msg->type == UpdateMsgType::CheckUpdate) progress->Step("update check", AppConstLua::HotUpdateUrl());
    if (msg->type != UpdateMsgType::Update) return;
    auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
    if (game == nullptr) return;
    for (const auto& [local, url] : game->updateFileUrl.items()) progress->Step("download", Relative(local));
}

void ClientWatch::OnUpdateSubmit(const std::any& data) {
    const auto* offer = std::any_cast<UpdateSubmitInfo>(&data);
    if (offer == nullptr) return;
    if (!offer->state) Fail("update: no version document at " + AppConstLua::HotUpdateUrl());
    else if (offer->upVersion) Fail("update: an app update is due");
}

// The checks run in order and the first problem returns, so "lua started" is reported only with
// the language loaded and the Lua state running. A run that waits for that step can rely on both.
void ClientWatch::OnUpdateOver(const std::any&) {
    LanguageManager* language = LanguageManager::Instance();
    if (language == nullptr || !language->LoadError().empty()) {
        Fail("language: " + (language != nullptr ? language->LoadError() : std::string("no manager")));
        return;
    }
    LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (lua == nullptr || !lua->IsStarted()) {
        Fail("the Lua state did not start");
        return;
    }
    std::string detail = "Main, Logic/Network, Game/XGame";
    // The module has to be loaded before its note function can be called. If either call yields
    // nothing, the step is still reported, just without the note.
    const ScriptValue module[] = {std::string(kPatchModule)};
    if (ScriptHost::Call("require", module))
        if (std::optional<std::string> note = FirstText(ScriptHost::Call(kPatchNote, {}))) detail += "; " + *note;
    progress->Step("lua started", detail);
}

// The update's file table is searched by the path below the data folder, hence the shortening
// first. A file not found there is reported without a checksum.
void ClientWatch::OnFileChecked(const std::string& local) {
    std::string detail = Relative(local);
    if (auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game))
        if (const std::string* md5 = game->updateFiles.Find(detail)) detail += " md5 " + *md5;
    progress->Step("file checked", detail);
}

void ClientWatch::OnFileRefused(const std::string& text) {
    // "isNetworkError\r\n<file>": the queue fetches the file again after its back-off.
    const size_t feed = text.find('\n');
    const std::string file = Relative(feed == std::string::npos ? text : text.substr(feed + 1));
    // Only the files of this update count.
    auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
    if (game == nullptr || game->updateFiles.Find(file) == nullptr) return;
    // A file's first refusal creates its entry at 0 and counts it to 1. With kMaxRefusals at 3 the
    // third refusal of the same file fails the run, while two refusals each of two files do not.
    const int refused = ++refusals_[file];
    progress->Step("download", file + " refused, fetched again");
    if (refused >= kMaxRefusals) Fail("download: " + file + " refused " + std::to_string(refused) + " times");
}

// Keeps the first reason and drops later ones. The program's loop takes a non-empty text as the
// failure, so the reason must not be empty.
void ClientWatch::Fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
}

// With "/d/" as the data folder, "/d/lua/a.lua" becomes "lua/a.lua". The search at position 0
// tests just the start of the path, so a path elsewhere comes back unchanged.
std::string ClientWatch::Relative(const std::string& local) const {
    const std::string data = UtilLua::DataPath();
    return local.rfind(data, 0) == 0 ? local.substr(data.size()) : local;
}

}  // namespace Corvane::Client

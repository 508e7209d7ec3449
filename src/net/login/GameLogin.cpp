/*
 * Drives a login page that works through event-bus messages, the SDK bridge and the network
 * manager. Start joins the bus, sets up the server list, consent and buttons, then logs in by
 * itself or waits for a click. The automatic path, the login button and the consent button meet in
 * SdkLogin, which goes on only once consent is stored. Errors, the quit question and update
 * questions share one dialog, filled by InitPage, which holds one message at a time and drops a
 * second. AppConstLua::Area selects the flow in many steps. Progress texts rely on the type and
 * size stored by earlier update messages.
 */
#include "net/login/GameLogin.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/PrefabComponents.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/startup/Launch.h"
#include "framework/startup/ServerInfo.h"
#include "net/NetworkManager.h"
#include "net/sdk/SdkHost.h"
#include "net/sdk/SdkManager.h"
#include "ui/framework/GameUtil.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {

using Engine::Log;

namespace {

constexpr std::string_view kAgreementKey = "Agreement";
constexpr std::string_view kServerIdKey = "ServerId";

// Does nothing when the handle yields no target, so a page that lacks a reference still runs its
// other steps. A component is switched through its game object, while a GameObject is switched
// directly, hence the compile-time branch.
template <class T>
void Active(const Engine::Handle<T>& ref, bool active) {
    if (T* target = ref.Get()) {
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            target->SetActive(active);
        else
            target->gameObject()->SetActive(active);
    }
}

void SetText(const Engine::Handle<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* t = text.Get()) t->SetText(value);
}

// Replaces each "{n}" by the n-th value.
std::string Format(std::string text, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted value, so a value that contains its own mark is
        // not expanded again and the loop ends.
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

std::string OneDecimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Adds to the listeners already on the button and replaces none, so calling a set-up method twice
// would run its actions twice per click. InitPage, which reuses its buttons, clears them first
// instead.
void OnClick(const Engine::Handle<Engine::Button>& button, std::function<void()> action) {
    if (Engine::Button* b = button.Get()) b->onClick.AddListener(std::move(action));
}

void OnClick(Engine::Transform* t, std::function<void()> action) {
    if (Engine::Button* b = t ? t->gameObject()->GetComponent<Engine::Button>() : nullptr)
        b->onClick.AddListener(std::move(action));
}

// For steps that cannot go on without the bridge: a null result is already logged, so callers just
// return. Start and OnSdkInitCompleted ask SdkManager::Instance directly where a missing bridge
// only means that no automatic login happens.
SdkManager* Sdk() {
    SdkManager* sdk = SdkManager::Instance();
    if (sdk == nullptr) Log::Error("GameLogin: no SDK bridge");
    return sdk;
}

// The web view of the scripts' address opener; an empty address is logged and not opened.
void OpenUrl(const std::string& url) {
    if (url.empty()) {
        Log::Warning("GameLogin: no address to open");
        return;
    }
    try {
        SdkManager::OpenWebView(url);
    } catch (const std::exception& e) {
        Log::Error(std::string("GameLogin: the web view failed: ") + e.what());
    }
}

// Gives nothing for a missing loader, for an empty load result and for an asset of another type,
// since the cast turns the last two into null. Callers can't tell these apart and report the text
// as missing.
std::optional<std::string> LoadTextAsset(const std::string& key) {
    Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance();
    if (loader == nullptr) return std::nullopt;
    auto text = std::dynamic_pointer_cast<Engine::TextAsset>(loader->LoadAssetSync(key).target);
    if (!text) return std::nullopt;
    return text->text();
}

// A reference field of the page: its key, the member it sets.
template <class T>
struct PageReference {
    const char* key;
    Engine::Handle<T> GameLogin::*member;
};

// The setter holds a handle to the page and not the reference it was given, so a call made after
// the page is gone writes nothing. The array size is deduced, so a table can grow without a count
// to keep in step.
template <class T, size_t N>
void ReadReferences(GameLogin& login, const nlohmann::json& fields, const PageReference<T> (&table)[N]) {
    for (const PageReference<T>& ref : table)
        Engine::PrefabComponents::ReadReference<T>(
            fields, ref.key, [self = Engine::Handle<GameLogin>(&login), member = ref.member](T* target) {
                if (GameLogin* page = self.Get()) page->*member = Engine::Handle<T>(target);
            });
}

// RegisterPrefabType fills only the members listed in these tables. A new reference member needs a
// row here, with the key used in the prefab's fields; without it the handle is not set from the
// prefab and the helpers above quietly skip it.
constexpr PageReference<Engine::Button> kButtons[] = {
    {"btn", &GameLogin::btn},
    {"bgBtn", &GameLogin::bgBtn},
    {"btnConfirm", &GameLogin::btnConfirm},
    {"btnCancel", &GameLogin::btnCancel},
    {"btnFb", &GameLogin::btnFb},
    {"agreementok", &GameLogin::agreementok},
    {"disagree", &GameLogin::disagree},
    {"Visitor", &GameLogin::Visitor},
    {"FB", &GameLogin::FB},
    {"GP", &GameLogin::GP},
    {"wobQuit", &GameLogin::wobQuit},
    {"btnQQ", &GameLogin::btnQQ},
    {"btnWX", &GameLogin::btnWX},
};
constexpr PageReference<Engine::Text> kTexts[] = {
    {"tips", &GameLogin::tips},
    {"tipsprogress", &GameLogin::tipsprogress},
    {"downprogress", &GameLogin::downprogress},
    {"title", &GameLogin::title},
    {"content", &GameLogin::content},
    {"hava", &GameLogin::hava},
    {"cancel", &GameLogin::cancel},
    {"confirm", &GameLogin::confirm},
    {"fb", &GameLogin::fb},
};
constexpr PageReference<Engine::GameObject> kObjects[] = {
    {"tipsPage", &GameLogin::tipsPage},   {"agreement", &GameLogin::agreement},
    {"loginGO", &GameLogin::loginGO},     {"loadingGo", &GameLogin::loadingGo},
    {"plonPanel", &GameLogin::plonPanel},
};
constexpr PageReference<UIProgress> kProgress[] = {{"progress", &GameLogin::progress}};
constexpr PageReference<Engine::Dropdown> kLists[] = {{"drop", &GameLogin::drop}};
constexpr PageReference<Engine::InputField> kInputs[] = {{"input", &GameLogin::input}};

}  // namespace

// The static local makes the registration run once, however often this is called. The reader sets
// mTrans as well, so the transform is already known before Start on a page built from the prefab.
void GameLogin::RegisterPrefabType() {
    static const bool registered = [] {
        Engine::PrefabComponents::RegisterType<GameLogin>("GameLogin",
                                                          [](GameLogin& login, const nlohmann::json& f) {
                                                              login.mTrans = login.transform();
                                                              ReadReferences(login, f, kButtons);
                                                              ReadReferences(login, f, kTexts);
                                                              ReadReferences(login, f, kObjects);
                                                              ReadReferences(login, f, kProgress);
                                                              ReadReferences(login, f, kLists);
                                                              ReadReferences(login, f, kInputs);
                                                          });
        return true;
    }();
    (void)registered;
}

// ---- Engine moments ----

void GameLogin::OnEnable() { Active(tipsPage, false); }

// The host is taken over once, so it must be in nextHost_ before Awake runs. With a null host,
// Quit goes to the application and VisitorLogin to the network manager.
void GameLogin::Awake() { host_ = nextHost_; }

void GameLogin::Start() {
    if (mTrans == nullptr) mTrans = transform();
    // 1. Pose and events.
    mTrans->SetLocalPosition(Engine::Vector3::zero());
    mTrans->SetLocalRotation(Engine::Quaternion::identity());
    mTrans->SetLocalScale(Engine::Vector3::one());
    // The first group is joined before any set-up, while SDK_INIT_COMPLETED waits until after the
    // login attempt further down. SetUpConsent may call InitSdk, and an init that completes before
    // that attempt is then noticed through InitCompleted alone, so SdkLogin is not run a second
    // time by the handler.
    Listen(true, false);
    // 2-3. The debug server list and the social page.
    SetUpServerList();
    // Has to follow SetUpServerList, which in Debug replaces CurrServerInfo by the stored server's
    // record; copied earlier, FBUrl would still come from the previous record.
    if (Launch* launch = Launch::Instance(); launch != nullptr && launch->CurrServerInfo)
        AppConstLua::FBUrl = launch->CurrServerInfo->FBUrl;
    // 4. The login button.
    if (Engine::Button* b = btn.Get()) {
        b->gameObject()->SetActive(false);
        const Engine::Handle<GameLogin> self(this);
        b->onClick.AddListener([self] {
            GameLogin* login = self.Get();
            SdkManager* sdk = Sdk();
            if (login == nullptr || sdk == nullptr) return;
            // A click before the SDK is ready only starts its init. With Debug set or in area 17,
            // OnSdkInitCompleted does not log in either, so a second click is needed there.
            if (sdk->InitCompleted)
                login->SdkLogin();
            else
                sdk->InitSdk();
        });
    }
    // 5-6. Consent and the area's buttons.
    SetUpConsent();
    SetUpLoginButtons();
    // 7-9. The button, the silent login, the SDK's init.
    const int32_t area = AppConstLua::Area;
    // With Debug set or in area 17 the player starts the login with this button. Elsewhere it
    // stays hidden, and the login starts below if the SDK is ready or later in OnSdkInitCompleted.
    // OnLoginError(true) brings the button back in areas other than 3, 8 and 16, and
    // PointAgreement does so in any area.
    Active(btn, AppConstLua::Debug || area == 17);
    SdkManager* sdk = SdkManager::Instance();
    if (!AppConstLua::Debug && sdk != nullptr && sdk->InitCompleted && area != 17) SdkLogin();
    Listen(true, true);
    // 10. Versions.
    if (Engine::Transform* t = Find("VersionGroup/Text1"))
        if (auto* text = t->gameObject()->GetComponent<Engine::Text>())
            text->SetText("版本号：" + AppConstLua::CurrVersion);
    if (Engine::Transform* t = Find("VersionGroup/Text2"))
        if (auto* text = t->gameObject()->GetComponent<Engine::Text>())
            text->SetText("资源版本号：" + UtilLua::CurrVersion());
    // 11. The age notice opens the first link of entry 1, read anew on each click.
    const Engine::Handle<GameLogin> self(this);
    OnClick(Find("AgeTips"), [self] {
        GameLogin* login = self.Get();
        if (login == nullptr) return;
        const auto table = login->LoadAgreements();
        const AgreementInfo* entry = table ? AgreementInfo::Find(*table, 1) : nullptr;
        if (entry == nullptr || entry->Agreement.empty()) {
            Log::Warning("GameLogin: the agreement table has no link for entry 1");
            return;
        }
        OpenUrl(entry->Agreement.front().url);
    });
    // 12. Area 16's customer service.
    if (area == 16)
        OnClick(wobQuit, [] {
            if (SdkManager* s = Sdk()) s->Service(1, 1);
        });
}

// The handlers are bound to this object's address, so both groups have to leave the bus before it
// goes. A page whose Start never ran has joined neither, and both calls return at once.
void GameLogin::OnDestroy() {
    Listen(false, false);
    Listen(false, true);
}

// Each group has its own flag, so joining or leaving twice changes nothing. The handlers are bound
// afresh on every call, and removal therefore relies on EventManager matching a new binding of the
// same method and object. A new event goes in the list below, which serves both directions.
void GameLogin::Listen(bool on, bool withInit) {
    using H = EventManager::Handler;
    const auto set = [on](B_EventType type, const H& handler) {
        if (on)
            EventManager::Regist(type, handler);
        else
            EventManager::UnRegist(type, handler);
    };
    if (withInit) {
        if (on == listeningInit_) return;
        listeningInit_ = on;
        set(B_EventType::SDK_INIT_COMPLETED, H::Bind<&GameLogin::OnSdkInitCompletedEvent>(this));
        return;
    }
    if (on == listening_) return;
    listening_ = on;
    set(B_EventType::UPDATE_STATE, H::Bind<&GameLogin::OnUpdateEvent>(this));
    set(B_EventType::UPDATE_OVER, H::Bind<&GameLogin::OnUpdateOverEvent>(this));
    set(B_EventType::UPDATE_SUBMIT, H::Bind<&GameLogin::OnUpdateSubmitEvent>(this));
    set(B_EventType::UPDATE_PROGRESS, H::Bind<&GameLogin::OnUpdateProgressEvent>(this));
    set(B_EventType::INIT_LUA, H::Bind<&GameLogin::OnInitLuaEvent>(this));
    set(B_EventType::ConectError, H::Bind<&GameLogin::ConectErrorEvent>(this));
    set(B_EventType::LoginError, H::Bind<&GameLogin::OnLoginErrorEvent>(this));
    set(B_EventType::ON_SDK_LOGIN, H::Bind<&GameLogin::OnLoginEvent>(this));
    set(B_EventType::OnBack, H::Bind<&GameLogin::OnBackEvent>(this));
}

// ---- Bus payloads ----

namespace {

// any_cast wants the exact type and converts nothing: an int64_t published for ConectError, which
// expects int32_t, gives null, and the event is logged and dropped. Publishers and the handlers
// below must agree on the type to the letter.
template <class T>
const T* Payload(const std::any& data, const char* event) {
    const T* value = std::any_cast<T>(&data);
    if (value == nullptr) Log::Warning(std::string("GameLogin: ") + event + " without its payload; dropped");
    return value;
}

}  // namespace

void GameLogin::OnUpdateEvent(const std::any& data) {
    if (const auto* msg = Payload<UpdateMsg>(data, "UPDATE_STATE")) OnUpdate(*msg);
}
void GameLogin::OnUpdateOverEvent(const std::any&) { OnUpdateOver(); }
void GameLogin::OnUpdateSubmitEvent(const std::any& data) {
    if (const auto* info = Payload<UpdateSubmitInfo>(data, "UPDATE_SUBMIT")) OnUpdateSubmit(*info);
}
void GameLogin::OnUpdateProgressEvent(const std::any& data) {
    if (const auto* msg = Payload<UpdateMsg>(data, "UPDATE_PROGRESS")) OnUpdateProgress(*msg);
}
void GameLogin::OnInitLuaEvent(const std::any&) { OnInitLua(); }
void GameLogin::ConectErrorEvent(const std::any& data) {
    if (const auto* code = Payload<int32_t>(data, "ConectError")) ConectError(*code);
}
void GameLogin::OnLoginErrorEvent(const std::any& data) {
    if (const auto* flag = Payload<bool>(data, "LoginError")) OnLoginError(*flag);
}
void GameLogin::OnLoginEvent(const std::any&) { OnLogin(); }
void GameLogin::OnBackEvent(const std::any&) { OnBack(); }
void GameLogin::OnSdkInitCompletedEvent(const std::any& data) {
    if (const auto* ok = Payload<bool>(data, "SDK_INIT_COMPLETED")) OnSdkInitCompleted(*ok);
}

// ---- Set-up ----

Engine::Transform* GameLogin::Find(const char* path) const {
    return mTrans != nullptr ? mTrans->Find(path) : transform()->Find(path);
}

// Without a language manager the result is empty, so dialogs and tips still appear but with blank
// text.
std::string GameLogin::Loading(int32_t id) const {
    const LanguageManager* language = LanguageManager::Instance();
    return language ? language->GetLoadingText(id) : std::string();
}

void GameLogin::Quit() {
    if (host_ != nullptr)
        host_->Quit();
    else
        Engine::Application::Quit();
}

// Only Debug offers a choice of server; otherwise the list is hidden and the current server is
// left alone. A missing or unreadable table also leaves the current server as it is.
void GameLogin::SetUpServerList() {
    Engine::Dropdown* list = drop.Get();
    if (!AppConstLua::Debug) {
        Active(drop, false);
        return;
    }
    if (list == nullptr) return;
    list->gameObject()->SetActive(true);
    const std::optional<std::string> text = (textLoader ? textLoader : LoadTextAsset)("server.lua");
    std::string error;
    const auto table = text ? ServerInfo::ParseTable(*text, error) : std::nullopt;
    if (!table) {
        Log::Error("GameLogin: server.lua " + (text ? error : std::string("missing")) + "; no server list");
        return;
    }
    std::vector<std::string> names;
    // A row's position doubles as the server's key: picking row 2 looks up "2". The names
    // therefore match their servers only while the table is iterated as "0", "1", "2" and so on.
    for (const auto& [key, record] : *table) names.push_back(record.Name);
    list->ClearOptions();
    list->AddOptions(names);
    const auto use = [](const ServerInfo& record, const std::string& key) {
        AppConstLua::Server = key;
        if (Launch* launch = Launch::Instance()) launch->CurrServerInfo = record;
    };
    // A stored number whose server no longer exists falls back to server 0: with 7 stored and no
    // "7" in the table, "0" is used. The stored 7 is not overwritten, since saving happens only
    // when the player picks a row.
    int32_t stored = LocalSave::GetInt(kServerIdKey, 0);
    const ServerInfo* record = ServerInfo::Find(*table, std::to_string(stored));
    if (record == nullptr) {
        stored = 0;
        record = ServerInfo::Find(*table, "0");
    }
    if (record != nullptr) {
        use(*record, std::to_string(stored));
        list->SetValueWithoutNotify(stored);
        if (Engine::Text* caption = list->captionText.Get()) caption->SetText(record->Name);
    } else {
        Log::Error("GameLogin: server.lua has no server 0");
    }
    // The listener runs long after the local table is gone, so it keeps its own copy. The shared
    // pointer lets copies of the listener share that one table.
    auto kept = std::make_shared<ServerInfo::Table>(*table);
    list->onValueChanged.AddListener([kept, use](int value) {
        const std::string key = std::to_string(value);
        const ServerInfo* chosen = ServerInfo::Find(*kept, key);
        if (chosen == nullptr) {
            Log::Warning("GameLogin: server.lua has no server \"" + key + "\"; the current one is kept");
            return;
        }
        use(*chosen, key);
        // Saved only after the key was found, so a row without a server never becomes the stored
        // choice.
        LocalSave::SetInt(kServerIdKey, value);
    });
}

std::optional<std::vector<AgreementInfo>> GameLogin::LoadAgreements() {
    const std::optional<std::string> text = (textLoader ? textLoader : LoadTextAsset)("useragreement.lua");
    // The bundle can go at once because `text` holds its own string. It is released even when the
    // text was not found, and each call of LoadAgreements loads the table again.
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle("useragreement");
    if (!text) {
        Log::Error("GameLogin: useragreement.lua missing");
        return std::nullopt;
    }
    std::string error;
    auto table = AgreementInfo::ParseTable(*text, error);
    if (!table) Log::Error("GameLogin: useragreement.lua " + error);
    return table;
}

// Wires the consent panel and decides whether it opens. It must run before the first SdkLogin,
// because it sets showAgreement and may store the consent that SdkLogin checks.
void GameLogin::SetUpConsent() {
    const int32_t area = AppConstLua::Area;
    const Engine::Handle<GameLogin> self(this);
    OnClick(Find("Group1/btn_agreement"), [self] {
        if (GameLogin* login = self.Get()) Active(login->agreement, true);
    });
    Engine::Transform* page1 = Find("Group1/btn_agreement1");
    Engine::Transform* page2 = Find("Group1/btn_agreement2");
    if (page1 != nullptr && page2 != nullptr) {
        OnClick(page1, [] { OpenUrl(UserAgreementUrl); });
        OnClick(page2, [] { OpenUrl(PrivacyUrl); });
    }
    if (area == 5)
        OnClick(Find("Group1/btn_kefu"), [] {
            if (SdkManager* sdk = Sdk()) sdk->KQAIHelper(0);
        });

    const auto table = LoadAgreements();
    const AgreementInfo* found = table ? AgreementInfo::Find(*table, area) : nullptr;
    AgreementInfo entry;
    if (found != nullptr) {
        entry = *found;
    } else {
        // Consent is still asked, with nothing to read.
        Log::Error("GameLogin: the agreement table has no entry for area " + std::to_string(area));
        entry.Show = true;
    }
    showAgreement = entry.Show;
    // An area that need not ask counts as agreed. SdkLogin checks only the stored mark before
    // going on, so without this line it would return there without showing a panel. It also has to
    // precede the area 9 test below.
    if (!entry.Show) LocalSave::Set(kAgreementKey, "1");
    Active(agreement, !IsAgree() && entry.Show);
    // In area 9 the init is tied to consent: it starts here when consent was stored earlier, and
    // otherwise from the agreementok click.
    if (IsAgree() && area == 9)
        if (SdkManager* sdk = Sdk()) sdk->InitSdk();

    if (Engine::Transform* t = Find("Agreement/Image/Text"))
        if (auto* text = t->gameObject()->GetComponent<Engine::Text>()) text->SetText(entry.Title);
    Engine::Transform* group = Find("Agreement/Image/Group");
    Engine::Transform* item = group ? group->Find("Item") : nullptr;
    if (!entry.Agreement.empty() && item == nullptr)
        Log::Error("GameLogin: no link template \"Agreement/Image/Group/Item\"");
    // Without the template the loop runs over an empty list, so no links appear but the consent
    // buttons below are still wired.
    for (const AgreementData& link : item ? entry.Agreement : std::vector<AgreementData>{}) {
        Engine::GameObject* copy = Engine::Object::Instantiate(item->gameObject(), group);
        copy->SetActive(true);
        if (auto* text = copy->GetComponentInChildren<Engine::Text>(true)) text->SetText(link.name);
        if (auto* button = copy->GetComponent<Engine::Button>()) {
            // Copied for the listener, because `entry` is local and gone by the time the link is
            // clicked.
            const std::string url = link.url;
            button->onClick.AddListener([url] { OpenUrl(url); });
        }
    }

    OnClick(agreementok, [self] {
        GameLogin* login = self.Get();
        if (login == nullptr) return;
        // Stored before the login, since SdkLogin returns at once while consent is missing. Area 9
        // starts the init instead, and its login follows from OnSdkInitCompleted when Debug is
        // off.
        LocalSave::Set(kAgreementKey, "1");
        if (AppConstLua::Area == 9) {
            if (SdkManager* sdk = Sdk()) sdk->InitSdk();
        } else {
            login->SdkLogin();
        }
    });
    OnClick(disagree, [self] {
        if (GameLogin* login = self.Get()) login->Quit();
    });
}

// The kind passed to the SDK has no fixed meaning across areas: FB sends 2 in area 3 but 3 in area
// 16. Keep each case's numbers together when changing one. Areas without a case get no extra
// buttons.
void GameLogin::SetUpLoginButtons() {
    const auto sdkLogin = [](int32_t kind) {
        return [kind] {
            if (SdkManager* sdk = Sdk()) sdk->OnLogin(kind);
        };
    };
    const Engine::Handle<GameLogin> self(this);
    switch (AppConstLua::Area) {
        case 3:
            OnClick(Visitor, [self] {
                // This value does two jobs later. The presence of the key lets SdkLogin skip the
                // choice of login in area 3, and the trailing "0" tells Reconnect to repeat the
                // visitor login and not the SDK one.
                LocalSave::Set(AppConstLua::VQlogin, std::string(AppConstLua::VQlogin) + "0");
                if (GameLogin* login = self.Get()) login->VisitorLogin();
            });
            OnClick(FB, sdkLogin(2));
            OnClick(GP, sdkLogin(1));
            break;
        case 16:
            OnClick(Visitor, sdkLogin(7));
            OnClick(FB, sdkLogin(3));
            OnClick(GP, sdkLogin(1));
            break;
        case 8:
            OnClick(btnQQ, sdkLogin(1));
            Active(plonPanel, false);
            OnClick(btnWX, sdkLogin(2));
            break;
        default:
            break;
    }
}

// ---- Login ----

bool GameLogin::IsAgree() const { return LocalSave::Get(kAgreementKey, "") == "1"; }

// The device id serves as the account name. A host, when present, takes the whole login over and
// the network manager is not asked.
void GameLogin::VisitorLogin() {
    const std::string device = GameUtil::DeviceUniqueId();
    if (host_ != nullptr) {
        host_->Login(device);
        return;
    }
    auto* net = AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network);
    if (net == nullptr) {
        Log::Error("GameLogin: no network manager for the visitor login");
        return;
    }
    net->Login(device, "0", 0);
}

// Opens the panel if consent is required and goes no further without it; outside area 9 the
// agreementok click calls this again. After that the route depends on AccessSdk and on the area.
void GameLogin::SdkLogin() {
    if (!IsAgree() && showAgreement) Active(agreement, true);
    if (!IsAgree()) return;
    if (!AppConstLua::AccessSdk) {
        auto* net = AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network);
        // A uid already present means there is no need for another visitor login. A missing
        // manager still leads into VisitorLogin, which can use the host or else logs the error.
        if (net == nullptr || net->uid.empty()) VisitorLogin();
        return;
    }
    SdkManager* sdk = Sdk();
    if (sdk == nullptr) return;
    switch (AppConstLua::Area) {
        case 3:
            // The key is absent until a way to log in has been recorded, so a first visit shows
            // the choice. Later visits hide it and call the SDK with -1 in place of a button's
            // kind, unless the SDK already holds login data.
            if (!LocalSave::HasKey(AppConstLua::VQlogin)) {
                Active(loginGO, true);
                return;
            }
            Active(loginGO, false);
            if (!sdk->data.empty()) return;
            sdk->OnLogin(-1);
            return;
        case 16: {
            // The SDK itself supplies the last kind here: 0 opens the choice, and any other value,
            // such as the 7 of the Visitor button, is used again directly. Unlike the other areas,
            // existing login data does not stop the call.
            const int32_t kind = sdk->GetWobLogType();
            if (kind == 0) {
                Active(loginGO, true);
                return;
            }
            Active(loginGO, false);
            sdk->OnLogin(kind);
            return;
        }
        default:
            if (!sdk->data.empty()) return;
            sdk->OnLogin(-1);
            return;
    }
}

// Runs from the error dialog's button and picks the way back in. Area 3 goes by the stored login
// and ignores AccessSdk; area 5 with the SDK opens the service call instead of a login. In the
// default case with the SDK and Debug off, the click only closes the dialog.
void GameLogin::Reconnect() {
    const bool withSdk = AppConstLua::AccessSdk;
    const auto withSdkBridge = [](auto action) {
        if (SdkManager* sdk = Sdk()) action(*sdk);
    };
    switch (AppConstLua::Area) {
        case 3: {
            // An absent key reads as "", which differs from the visitor mark, so the SDK login is
            // taken.
            const std::string stored = LocalSave::Get(AppConstLua::VQlogin, "");
            const std::string visitor = std::string(AppConstLua::VQlogin) + "0";
            if (stored != visitor)
                withSdkBridge([](SdkManager& sdk) { sdk.OnLoginWith(); });
            else
                VisitorLogin();
            return;
        }
        case 16:
            if (withSdk)
                withSdkBridge([](SdkManager& sdk) { sdk.OnLoginWith(); });
            else
                VisitorLogin();
            return;
        case 5:
            if (withSdk)
                withSdkBridge([](SdkManager& sdk) { sdk.Service(1, 1); });
            else
                VisitorLogin();
            return;
        default:
            if (!withSdk)
                VisitorLogin();
            else if (AppConstLua::Debug)
                withSdkBridge([](SdkManager& sdk) { sdk.OnLoginWith(); });
            return;
    }
}

void GameLogin::ReInitSdk() {
    if (SdkManager* sdk = Sdk()) sdk->InitSdk();
}

void GameLogin::ReLoginSdk() {
    if (SdkManager* sdk = Sdk()) sdk->OnLogin(-1);
}

// ---- Events ----

void GameLogin::ConectError(int32_t code) {
    Active(loadingGo, false);
    // A negative code only takes the loading display down and shows no dialog.
    if (code < 0) return;
    int32_t textId = 100017;
    if (code == 2) textId = 100022;
    if (code == 4) textId = 100026;
    if (code == 6) textId = 100028;
    const Engine::Handle<GameLogin> self(this);
    CallBack action = [self, code] {
        GameLogin* login = self.Get();
        if (login == nullptr) return;
        // Code 4 is also what OnSdkInitCompleted reports for a failed init, so its button tries
        // the init again. Code 5 repeats the SDK login, and the remaining codes go through
        // Reconnect.
        if (code == 4)
            login->ReInitSdk();
        else if (code == 5)
            login->ReLoginSdk();
        else
            login->Reconnect();
    };
    const int32_t label = AppConstLua::Area == 5 ? 100032 : 100020;
    // When another dialog is already showing, InitPage refuses and the confirm label must stay as
    // that dialog left it. Otherwise the label is hidden for code 2 and shown for the others.
    if (!InitPage(Loading(textId), Loading(label), std::move(action))) return;
    Active(confirm, code != 2);
}

void GameLogin::OnSdkInitCompleted(bool ok) {
    const int32_t area = AppConstLua::Area;
    if (!ok) {
        // Areas 7 and 15 end the program on a failed init; the others get a dialog whose button
        // tries again.
        if (area == 7 || area == 15)
            Quit();
        else
            ConectError(4);
        return;
    }
    SdkManager* sdk = SdkManager::Instance();
    // The same test as in Start, for an init that completes after Start has made its attempt. Keep
    // the two in step.
    if (!AppConstLua::Debug && sdk != nullptr && sdk->InitCompleted && area != 17) SdkLogin();
}

// True takes the loading display down and brings back the area's means to log in; false hides
// those means. The areas match the places where SdkLogin and SetUpLoginButtons use loginGO and
// plonPanel.
void GameLogin::OnLoginError(bool flag) {
    if (flag) Active(loadingGo, false);
    const int32_t area = AppConstLua::Area;
    Log::Error("gamelogin.OnLoginError State:" + std::string(flag ? "True" : "False") +
               " Area:" + std::to_string(area));
    if (area == 3 || area == 16)
        Active(loginGO, flag);
    else if (area == 8)
        Active(plonPanel, flag);
    else
        Active(btn, flag);
}

void GameLogin::OnLogin() { Active(loadingGo, true); }

void GameLogin::OnBack() {
    // The flag tells the quit question from other dialogs, so Back closes the former but leaves an
    // error or update dialog standing. Only area 16 opens the question at all.
    if (isQuitPage) {
        Active(tipsPage, false);
        isQuitPage = false;
        return;
    }
    if (AppConstLua::Area != 16) return;
    const Engine::Handle<GameLogin> self(this);
    const bool shown = InitPage(
        Loading(100030), Loading(100011),
        [self] {
            if (GameLogin* login = self.Get()) login->Quit();
        },
        [self] {
            if (GameLogin* login = self.Get()) login->isQuitPage = false;
        });
    // Set only if InitPage really took the dialog; otherwise the next Back would close somebody
    // else's message.
    if (shown) isQuitPage = true;
}

// The page is moved aside and stays active, so it keeps its place on the bus and goes on handling
// events until OnDestroy.
void GameLogin::OnInitLua() { mTrans->SetLocalPosition({5000, 0, 0}); }

// Fills the shared dialog and tells whether it was taken. A caller that gets false must not touch
// the dialog further, and its callbacks will not run.
bool GameLogin::InitPage(const std::string& message, const std::string& confirmLabel,
                         CallBack confirmCallback, CallBack cancelCallback) {
    Engine::GameObject* page = tipsPage.Get();
    if (page != nullptr && page->activeSelf()) {
        Log::Warning("GameLogin: a dialog is showing; the new one is dropped");
        return false;
    }
    // These labels are the same for every message, so they are read once; the confirm label and
    // the content change with each call.
    if (!isInitPage) {
        isInitPage = true;
        SetText(title, Loading(100010));
        SetText(hava, Loading(100009));
        SetText(cancel, Loading(AppConstLua::Area == 5 ? 100031 : 100012));
    }
    SetText(confirm, confirmLabel);
    SetText(content, message);
    if (page != nullptr) page->SetActive(true);
    // The cancel button appears only with a cancel action. This has to be read before the callback
    // is moved away below.
    Active(btnCancel, static_cast<bool>(cancelCallback));
    const Engine::Handle<Engine::GameObject> dialog = tipsPage;
    const auto replace = [&dialog](const Engine::Handle<Engine::Button>& button, CallBack callback) {
        Engine::Button* b = button.Get();
        if (b == nullptr) return;
        // The buttons are reused from message to message; without this a click would also run the
        // actions of earlier dialogs.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([dialog, callback] {
            // The dialog is hidden before the action runs, because InitPage refuses while it is
            // active. A retry that fails at once, such as ReInitSdk leading back to
            // ConectError(4), can then show its own message.
            if (Engine::GameObject* go = dialog.Get()) go->SetActive(false);
            if (callback) callback();
        });
    };
    replace(btnConfirm, std::move(confirmCallback));
    replace(btnCancel, std::move(cancelCallback));
    SetText(fb, Loading(100024));
    if (Engine::Button* b = btnFb.Get()) {
        b->onClick.RemoveAllListeners();
        ISdkHost* host = host_;
        // The address is read at the click, so a later change of FBUrl is followed. The host is
        // kept as a plain pointer and must outlive this listener.
        b->onClick.AddListener([host] {
            if (host != nullptr)
                host->OpenUrl(AppConstLua::FBUrl);
            else
                Engine::Application::OpenURL(AppConstLua::FBUrl);
        });
    }
    return true;
}

// ---- Update flow ----

void GameLogin::OnUpdate(const UpdateMsg& msg) {
    updateMsgType = msg.type;
    // Zero makes the next timed refresh due at once: at 12.5 s since start-up the elapsed time is
    // 12.5, above the one-second limit.
    lastTime = 0;
    switch (msg.type) {
        case UpdateMsgType::Extract:
            SetText(tips, Loading(100002));
            break;
        case UpdateMsgType::ExtractOver:
            SetText(tips, Loading(100003));
            break;
        case UpdateMsgType::Update:
            SetText(tips, Loading(100005));
            break;
        case UpdateMsgType::UpdateOver:
            SetText(tips, Loading(100006));
            SetText(downprogress, "");
            break;
        case UpdateMsgType::Failed:
            SetText(tips, Loading(100007));
            // With no actions given, the cancel button is hidden and the confirm button merely
            // closes the dialog.
            InitPage(Loading(100023), Loading(100011), nullptr);
            break;
        case UpdateMsgType::CheckUpdate:
            SetText(tips, Loading(100004));
            checkCount = 0;
            break;
        case UpdateMsgType::DownloadApp:
            break;
    }
    SetText(tipsprogress, "");
    if (UIProgress* bar = progress.Get()) {
        bar->Value(0);
        bar->gameObject()->SetActive(true);
    }
}

void GameLogin::OnUpdateProgress(const UpdateMsg& msg) {
    // Progress after a failure means that the work was taken up again, so the texts and the bar
    // are first reset to the new message's type.
    if (updateMsgType == UpdateMsgType::Failed) OnUpdate(msg);
    const auto percent = [&] {
        // Rounded down, so 0.999 shows 99 and 100 appears only when the work is complete.
        SetText(tipsprogress,
                Format(Loading(100013), {std::to_string(int64_t(std::floor(double(msg.progress) * 100)))}));
    };
    const float now = Engine::Time::realtimeSinceStartup();
    switch (msg.type) {
        case UpdateMsgType::Extract:
            percent();
            break;
        case UpdateMsgType::Update: {
            percent();
            const float elapsed = now - lastTime;
            // The percentage and the bar follow every message, but sizes and speed change at most
            // once a second, which keeps them readable.
            if (elapsed >= 1.0f) {
                const double size = double(allSize);
                const double done = double(msg.progress) * size / 1024 / 1024;
                const double total = double(allSize / 1024) / 1024;
                // With allSize 10485760, progress going from 0.25 to 0.5 in 2 s gives 5.0 of 10.0
                // and 2621440 / 2 = 1310720 bytes per second, shown as 1280.
                const int64_t bytesPerSecond =
                    int64_t((double(msg.progress) - double(lastProgress)) * size / elapsed);
                SetText(downprogress, Format(Loading(100025), {OneDecimal(done), OneDecimal(total),
                                                               std::to_string(bytesPerSecond / 1024)}));
                // Moved together with lastTime, so that the next difference in progress covers the
                // same span as its elapsed time.
                lastProgress = msg.progress;
                lastTime = now;
            }
            break;
        }
        case UpdateMsgType::CheckUpdate:
            if (now - lastTime >= 1.0f) {
                // Starting from checkCount 0, the index runs 1, 2, 3, 0 and round again, one step
                // per second at most.
                SetText(tips, Loading(100004) + dotList[size_t((checkCount + 1) % 4)]);
                ++checkCount;
                lastTime = now;
            }
            break;
        case UpdateMsgType::DownloadApp:
            SetText(tips, Loading(100029));
            percent();
            SetText(downprogress, "");
            break;
        default:
            break;
    }
    if (UIProgress* bar = progress.Get()) bar->Value(msg.progress);
}

// Answers the update check: a failed one offers only to quit, one without a new version goes
// straight on, and the rest ask the player first.
void GameLogin::OnUpdateSubmit(const UpdateSubmitInfo& info) {
    const Engine::Handle<GameLogin> self(this);
    const CallBack quit = [self] {
        if (GameLogin* login = self.Get()) login->Quit();
    };
    if (!info.state) {
        InitPage(Loading(100017), Loading(100011), quit);
        return;
    }
    // Stored before the callback can run, because OnUpdateProgress computes sizes and speed from
    // it.
    allSize = info.size;
    if (!info.upVersion) {
        if (info.callback) info.callback();
        return;
    }
    // Confirming starts the caller's action and cancelling quits. If another dialog is showing,
    // neither is offered and the callback is not run.
    InitPage(Loading(100021), Loading(100011), info.callback, quit);
}

void GameLogin::PointAgreement() {
    const Engine::TweenId id = gameObject()->id();
    // The sequence carries the game object's id, so calls made while it is still running do not
    // start a second one. It lasts 0.2 + 1.5 + 0.2 = 1.9 s. The button and the panel are shown on
    // each call, whether or not the tip plays.
    if (Engine::TweenManager::Get().CountById(id) == 0) {
        if (Engine::Transform* t = Find("Tips")) {
            Engine::Sequence sequence;
            sequence.Append(Engine::DOScale(t, 1.0f, 0.2f));
            sequence.AppendInterval(1.5f);
            sequence.Append(Engine::DOScale(t, 0.0f, 0.2f));
            sequence.SetId(id);
        }
    }
    Active(btn, true);
    Active(agreement, true);
}

}  // namespace Corvane

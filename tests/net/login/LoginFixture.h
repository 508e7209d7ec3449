/*
 * The constructor puts the process-wide settings, saved keys and Android binding into a known
 * state and adds the SDK component; the destructors undo the binding and put the settings back. A
 * test constructs the world, usually chains Initialised and Start, then presses buttons and reads
 * texts or recorded calls. Methods that go through the login pointer need Start first, since it is
 * null until then.
 */
#pragma once
// A world with the SDK bridge over the recording activity, the login screen built from its page,
// one recording host for both (logins, quitting, the browser), the loading texts "t<id>" and the
// text assets served from the fixture's fields.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LocalSave.h"
#include "framework/core/SingletonState.h"
#include "framework/language/LanguageManager.h"
#include "net/login/GameLogin.h"
#include "net/login/LoginPage.h"
#include "net/sdk/SdkManager.h"

namespace Corvane::LoginTest {

// The entries differ in shape on purpose of coverage: two links, one link, an empty list, and no
// list at all, with Show true only for ids 1 and 2.
inline const char* kAgreements = R"([
  {"Id": 1, "Title": "Terms", "Agreement": [{"name": "age", "url": "https://age.invalid/"}], "Show": true},
  {"Id": 2, "Title": "Area two", "Agreement": [{"name": "a", "url": "https://a.invalid/"},
                                                {"name": "b", "url": "https://b.invalid/"}], "Show": true},
  {"Id": 3, "Title": "Area three", "Agreement": [], "Show": false},
  {"Id": 5, "Title": "", "Show": false}, {"Id": 8, "Show": false},
  {"Id": 16, "Show": false}, {"Id": 7, "Show": false}
])";

// The member initialisers read the settings at construction and the destructor writes the same
// values back, so an instance must exist before anything changes them. The text loader is cleared,
// not restored.
struct Saved {
    bool accessSdk = AppConstLua::AccessSdk, debug = AppConstLua::Debug;
    int32_t area = AppConstLua::Area;
    std::string server = AppConstLua::Server, device = AppConstLua::DeviceId_Qz, fbUrl = AppConstLua::FBUrl,
                channel = AppConstLua::ChannelId_Qz;
    ~Saved() {
        AppConstLua::AccessSdk = accessSdk, AppConstLua::Debug = debug, AppConstLua::Area = area;
        AppConstLua::Server = server, AppConstLua::DeviceId_Qz = device, AppConstLua::FBUrl = fbUrl;
        AppConstLua::ChannelId_Qz = channel;
        GameLogin::textLoader = nullptr;
    }
};

class LoginWorld {
public:
    // The area, switch and debug flag; the SDK initialised unless asked otherwise.
    LoginWorld(int32_t area, bool sdkOn = true, bool debug = false) {
        // Comes before the language pack is installed, since that is put on a singleton.
        SingletonState::ResetAll();
        AppConstLua::Area = area;
        AppConstLua::AccessSdk = sdkOn;
        AppConstLua::Debug = debug;
        AppConstLua::DeviceId_Qz = "device-1";
        AppConstLua::FBUrl.clear();
        auto pack = std::make_shared<LanguagePack>();
        // Each id gets a text that names it, 100002 giving "t100002", so a test can tell from the
        // screen which id was used. The two entries after the loop add texts with placeholders for
        // ids it already covered.
        for (int32_t id = 100002; id <= 100032; ++id)
            pack->configs.push_back({id, LanType::Text, "t" + std::to_string(id)});
        pack->configs.push_back({100013, LanType::Text, "{0}%"});
        pack->configs.push_back({100025, LanType::Text, "{0}MB/{1}MB {2}KB/s"});
        pack->InitData();
        LanguageManager::Instance()->languagePack = pack;
        texts["useragreement.lua"] = kAgreements;
        // The map is searched at each call, so a test may change or erase a text after
        // construction; a key that is absent answers nullopt.
        GameLogin::textLoader = [this](const std::string& key) -> std::optional<std::string> {
            auto it = texts.find(key);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
        Engine::Android::AndroidMessages::Reset();
        Engine::Android::AndroidJava::Bind(&activity);
        LocalSave::SetInt("VQISFIRST", 1);
        LocalSave::DeleteKey(AppConstLua::VQlogin);
        LocalSave::Set("Agreement", "1");
        LocalSave::DeleteKey("ServerId");
        SdkManager::UseHost(&host);
        sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
        SdkManager::UseHost(nullptr);
    }
    ~LoginWorld() {
        // This body runs before the members are destroyed, so the activity is unbound while it
        // still exists.
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
        SingletonState::ResetAll();
    }
    // The constructor adds the SDK component but does not report completion; this call does, with
    // channel "ch". Skipping it leaves a test in the state before completion.
    LoginWorld& Initialised() {
        sdk->InitComplete("ch");
        return *this;
    }
    // The screen built and through its first frame; the calls so far forgotten unless kept.
    GameLogin* Start(bool keepCalls = false) {
        GameLogin::UseHost(&host);
        login = BuildLoginPage();
        GameLogin::UseHost(nullptr);
        world.Tick();
        if (!keepCalls) Forget();
        return login;
    }
    void Forget() {
        activity.Clear();
        host.calls.clear();
    }
    std::string Text(const Engine::Handle<Engine::Text>& text) const { return text.Get()->text(); }
    static bool Shows(const Engine::GameObject* go) { return go->activeSelf(); }
    template <class T>
    static bool Shows(const Engine::Handle<T>& ref) {
        // A handle to a game object is asked directly; a handle to a component is answered by the
        // object it sits on.
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            return ref.Get()->activeSelf();
        else
            return ref.Get()->gameObject()->activeSelf();
    }
    static void Click(const Engine::Handle<Engine::Button>& button) { button.Get()->Press(); }
    // The path is relative to the screen's root and must name a node with a button, as nothing
    // here checks for null.
    void Click(const char* path) {
        login->transform()->Find(path)->gameObject()->GetComponent<Engine::Button>()->Press();
    }

    // Declared first, so it is built before the constructor body changes the settings and
    // destroyed last, after the world and everything in it.
    Saved saved;
    Engine::LogCapture log;
    Engine::TestWorld world;
    Engine::Android::RecordingActivity activity;
    RecordingSdkHost host;
    std::map<std::string, std::string> texts;
    SdkManager* sdk = nullptr;
    GameLogin* login = nullptr;
};

}  // namespace Corvane::LoginTest

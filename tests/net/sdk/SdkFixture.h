/*
 * Sets up and tears down the global state that an SdkManager test touches. Constructing the world
 * stores the current settings, writes known ones, binds the activity, registers the event handlers
 * and only then adds the component, so that creation already sees all of it. Events raised on the
 * bus go through one Note function per event type into a single shared list. Destruction undoes
 * this in reverse: handlers and activity go first, and the stored settings come back last.
 */
#pragma once
// A world with one SdkManager over the recording activity and a recording host, the bus events
// the bridge raises written down as "Name:value", and the settings it reads put back afterwards.
#include <any>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LocalSave.h"
#include "framework/update/UpdateTypes.h"
#include "net/sdk/SdkManager.h"

namespace Corvane::SdkTest {

// The handlers are free functions with no object to write into, so the list is a function-local
// static. It is shared by the whole program and has to be cleared between worlds.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// A handler receives just the value, not the event it belongs to, so the type is a template
// argument and each event gets its own function.
template <B_EventType Type>
void Note(const std::any& value) {
    static constexpr const char* kNames[] = {"ConectError",  "LoginError", "SDK_INIT_COMPLETED",
                                             "ON_SDK_LOGIN", "OnBack",     "UPDATE_PROGRESS"};
    // A type not named in this chain falls through to 5 and would be written down as
    // UPDATE_PROGRESS, so a new event needs a name above and a branch here.
    constexpr int index = Type == B_EventType::ConectError          ? 0
                          : Type == B_EventType::LoginError         ? 1
                          : Type == B_EventType::SDK_INIT_COMPLETED ? 2
                          : Type == B_EventType::ON_SDK_LOGIN       ? 3
                          : Type == B_EventType::OnBack             ? 4
                                                                    : 5;
    std::string text;
    // The pointer form of any_cast gives null on another type, so at most one of these matches. An
    // int32_t of 5 on LoginError becomes "LoginError:5", while an empty or unlisted payload leaves
    // nothing after the colon.
    if (const auto* b = std::any_cast<bool>(&value)) text = *b ? "true" : "false";
    if (const auto* i = std::any_cast<int32_t>(&value)) text = std::to_string(*i);
    if (const auto* m = std::any_cast<UpdateMsg>(&value))
        text = std::to_string(static_cast<int>(m->type)) + "," + std::to_string(m->progress);
    Events().push_back(std::string(kNames[index]) + ":" + text);
}

// The member initialisers copy the static settings when the object is made and the destructor
// writes them back. A setting that tests change needs both a field here and a line in the
// destructor.
struct SavedSettings {
    bool accessSdk = AppConstLua::AccessSdk;
    int32_t area = AppConstLua::Area;
    bool checkState = AppConstLua::CheckState;
    bool support = AppConstLua::IsSupportSwitch;
    int32_t serverId = AppConstLua::ServerId;
    std::string userId = AppConstLua::UserId, userName = AppConstLua::UserName,
                accountId = AppConstLua::AccountId, channel = AppConstLua::ChannelId_Qz,
                net = AppConstLua::NetWorkType, mac = AppConstLua::MacAddr,
                country = AppConstLua::CountryCode, areaId = AppConstLua::AreaId, appId = AppConstLua::AppId,
                tpUid = AppConstLua::TpUid, openId = AppConstLua::OpenId, deviceId = AppConstLua::DeviceId_Qz;
    std::vector<std::string> params = AppConstLua::ParamList;
    ~SavedSettings() {
        AppConstLua::AccessSdk = accessSdk, AppConstLua::Area = area, AppConstLua::CheckState = checkState;
        AppConstLua::IsSupportSwitch = support, AppConstLua::ServerId = serverId,
        AppConstLua::UserId = userId;
        AppConstLua::UserName = userName, AppConstLua::AccountId = accountId,
        AppConstLua::ChannelId_Qz = channel;
        AppConstLua::NetWorkType = net, AppConstLua::MacAddr = mac, AppConstLua::CountryCode = country;
        AppConstLua::AreaId = areaId, AppConstLua::AppId = appId, AppConstLua::TpUid = tpUid;
        AppConstLua::OpenId = openId, AppConstLua::DeviceId_Qz = deviceId, AppConstLua::ParamList = params;
    }
};

// Registering and unregistering both walk this one list with the same handlers, so an event added
// here is also removed again.
template <class F>
void ForEachEvent(F&& f) {
    f(B_EventType::ConectError, EventManager::Handler::Bind<&Note<B_EventType::ConectError>>());
    f(B_EventType::LoginError, EventManager::Handler::Bind<&Note<B_EventType::LoginError>>());
    f(B_EventType::SDK_INIT_COMPLETED, EventManager::Handler::Bind<&Note<B_EventType::SDK_INIT_COMPLETED>>());
    f(B_EventType::ON_SDK_LOGIN, EventManager::Handler::Bind<&Note<B_EventType::ON_SDK_LOGIN>>());
    f(B_EventType::OnBack, EventManager::Handler::Bind<&Note<B_EventType::OnBack>>());
    f(B_EventType::UPDATE_PROGRESS, EventManager::Handler::Bind<&Note<B_EventType::UPDATE_PROGRESS>>());
}

class SdkWorld {
public:
    // The settings as the calls of the tables read them; the area and switch per case.
    SdkWorld(int32_t area, bool accessSdk = true, bool withActivity = true) {
        // The settings are written before the component exists, so whatever it reads while being
        // added sees these values.
        AppConstLua::Area = area;
        AppConstLua::AccessSdk = accessSdk;
        AppConstLua::ServerId = 12;
        AppConstLua::UserId = "77";
        AppConstLua::UserName = "Nell";
        AppConstLua::AccountId = "acc9_x";
        AppConstLua::DeviceId_Qz = "device-1";
        Engine::Android::AndroidMessages::Reset();
        // Without this call no activity is bound, which lets a test run the manager with nothing
        // on the Android side.
        if (withActivity) Engine::Android::AndroidJava::Bind(&activity);
        Events().clear();
        ForEachEvent([](B_EventType t, const EventManager::Handler& h) { EventManager::Regist(t, h); });
        // Not the first run of area 3 unless a test says so.
        LocalSave::SetInt("VQISFIRST", 1);
        // A login remembered by an earlier test must not influence this one.
        LocalSave::DeleteKey(AppConstLua::VQlogin);
        // The host is offered just while the component is being added, then withdrawn, so the
        // component has to take it during creation.
        SdkManager::UseHost(&host);
        sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
        SdkManager::UseHost(nullptr);
        // Activity calls made during creation are dropped here; events and host calls from that
        // time stay until Initialised clears them.
        activity.Clear();
    }
    // The body runs while the activity member is still alive, so the binding is removed before its
    // target is destroyed.
    ~SdkWorld() {
        ForEachEvent([](B_EventType t, const EventManager::Handler& h) { EventManager::UnRegist(t, h); });
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
    }
    // Initialised with a channel id; the init's calls and events forgotten.
    SdkWorld& Initialised() {
        // The init answer is delivered by calling the method directly instead of through the
        // activity's messages. All three records are then emptied, so a test sees just what
        // follows, and the returned reference lets calls be chained.
        sdk->InitComplete("ch");
        activity.Clear();
        host.calls.clear();
        Events().clear();
        return *this;
    }
    std::vector<std::string> Lines() const { return activity.Lines(); }

    // Declared first on purpose of order: it is built before the constructor body changes a
    // setting and destroyed after the other members, so they still see the test's values while
    // going down.
    SavedSettings saved;
    Engine::TestWorld world;
    Engine::Android::RecordingActivity activity;
    RecordingSdkHost host;
    // Points at the component on the object created above; this class does not delete it.
    SdkManager* sdk = nullptr;
};

}  // namespace Corvane::SdkTest

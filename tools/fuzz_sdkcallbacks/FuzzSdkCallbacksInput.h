#pragma once
// The SDK bridge's callbacks fed outside bytes, over the recording activity and a recording host
// (the network manager, scenes and scripts). The first byte picks the publishing area; the rest
// is records split by 0x1E, each a method byte and the text. The method byte picks a callback
// name, or one of two extras: "set the activity's GetInfo answer to the text" and "a name of
// its own" (the text up to its first ':' is the name, the rest the text). Nothing may crash,
// and a login either goes out with the data it was given or leaves the kept data as it was.
// Shared by the libFuzzer target and the corpus test of the normal suite.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "net/sdk/SdkManager.h"

namespace Corvane::FuzzSdkCallbacks {

inline constexpr std::string_view kNames[] = {"InitComplete",
                                              "OnLoginBack",
                                              "OnLoginFail",
                                              "OnLoginCancel",
                                              "OnBindBack",
                                              "OnCreateLinkingBack",
                                              "onCreateLinkingSuccess",
                                              "onCreateLinkingFailure",
                                              "onCreateLinkingCancel",
                                              "OnDeleteLinkingBack",
                                              "OnPayBack",
                                              "OnPayBackVQ",
                                              "OnQueryLocalProducts",
                                              "GameToSwitchAccount",
                                              "OnAntiAddiction",
                                              "LogOutKQ",
                                              "WobLogOutBack",
                                              "SDKToSwitchAccount",
                                              "LogoutBack",
                                              "OnBack",
                                              "OnNetworkChange",
                                              "Destroy",
                                              "DownloadProgress"};
inline constexpr size_t kSetInfo = std::size(kNames);
inline constexpr size_t kOwnName = kSetInfo + 1;

inline void Run(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // The caller's world, or one kept for the process (the fuzzer's).
    static Engine::TestWorld* own = nullptr;
    if (Engine::World::Current() == nullptr && own == nullptr) own = new Engine::TestWorld();
    constexpr int32_t kAreas[] = {1, 2, 3, 5, 6, 13, 14, 16, 17, 18};
    const bool sdkOn = AppConstLua::AccessSdk;
    const int32_t areaBefore = AppConstLua::Area;
    AppConstLua::Area = kAreas[data[0] % std::size(kAreas)];
    AppConstLua::AccessSdk = true;
    Engine::Android::RecordingActivity activity;
    Engine::Android::AndroidJava::Bind(&activity);
    RecordingSdkHost host;
    SdkManager::UseHost(&host);
    Engine::GameObject* object = Engine::GameObject::Create("SdkManager");
    SdkManager* sdk = object->AddComponent<SdkManager>();
    SdkManager::UseHost(nullptr);
    sdk->functionBind = [](const std::string&) {};

    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('\x1e', start), rest.size());
        const std::string_view record = rest.substr(start, end - start);
        start = end + 1;
        if (record.empty()) continue;
        const size_t pick = static_cast<uint8_t>(record[0]) % (kOwnName + 1);
        std::string text(record.substr(1));
        if (pick == kSetInfo) {
            activity.answers["GetInfo"] = text;
            continue;
        }
        std::string name;
        if (pick == kOwnName) {
            const size_t colon = text.find(':');
            name = text.substr(0, colon);
            text = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        } else {
            name = kNames[pick];
        }
        const std::string dataBefore = sdk->data;
        const size_t callsBefore = host.calls.size();
        try {
            sdk->Dispatch(name, text);
        } catch (const Engine::Android::AndroidCallError&) {
            // The activity's own errors reach the engine's delivery, which logs them.
        }
        if (name == "OnLoginBack") {
            bool sent = false;
            for (size_t i = callsBefore; i < host.calls.size(); ++i)
                sent |= host.calls[i] == "Login(" + text + ")";
            if (sent ? sdk->data != text : sdk->data != dataBefore) std::abort();
        }
        host.CompleteScene();
    }
    Engine::Object::DestroyImmediate(object);
    Engine::Android::AndroidJava::Bind(nullptr);
    Engine::Android::AndroidMessages::Reset();
    AppConstLua::Area = areaBefore;
    AppConstLua::AccessSdk = sdkOn;
}

}  // namespace Corvane::FuzzSdkCallbacks

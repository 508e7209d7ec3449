#pragma once
// The facade's SDK and network members in one world: the real Lua host with the facade bound,
// a real network manager over a scripted HTTP client and a fixed server record, and an SDK
// bridge over the recording activity and host that also notes the analytics it is handed. The
// settings it changes are put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "net/HttpFixture.h"
#include "net/NetworkManager.h"
#include "net/sdk/SdkFixture.h"
#include "net/sdk/SdkManager.h"
#include "script_bridge/UiScriptBridge.h"

namespace Corvane::FacadeTest {

// The bridge with its analytics written down as "FB(name){json}" and "AF(name)k=v,k=v".
class AnalyticsSdk : public SdkManager {
public:
    void CollectAF(const std::string& name, const AnalyticsTexts& values) override {
        std::string line = "AF(" + name + ")";
        for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + values[i].first + "=" + values[i].second;
        analytics.push_back(line);
    }
    void CollectFB(const std::string& name, const nlohmann::ordered_json& values) override {
        analytics.push_back("FB(" + name + ")" + values.dump());
    }
    std::vector<std::string> analytics;
};

class FacadeSdkWorld : public ::testing::Test {
protected:
    // Area 1 with the SDK on; each test sets the area it needs before its calls.
    FacadeSdkWorld() : hook_(world.world(), http) {
        AppConstLua::Area = 1;
        AppConstLua::AccessSdk = true;
        AppConstLua::CheckState = false;
        AppConstLua::AreaId = "12_7";
        AppConstLua::ServerId = 3;
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        NetworkManager::ResetQueues();
        Engine::Android::AndroidMessages::Reset();
        Engine::Android::AndroidJava::Bind(&activity);
        LocalSave::SetInt("VQISFIRST", 1);

        UiScriptBridge::Bind();
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);

        NetworkManagerHttp::ResetSources();
        NetworkHttpSources& sources = NetworkManagerHttp::Sources();
        sources.http = &http;
        sources.languageId = [] { return int32_t(2); };
        sources.server = [this] { return &record; };
        http.SetReply("http://h/sys/launch", {});
        net = Engine::GameObject::Create("GameManager")->AddComponent<NetworkManager>();
        AppFacade::Instance().AddManager(ManagerName::Network, net);
        net->key = ::NetTest::kTestKey;

        SdkManager::UseHost(&sdkHost);
        sdk = Engine::GameObject::Create("SdkManager")->AddComponent<AnalyticsSdk>();
        SdkManager::UseHost(nullptr);
        sdk->InitComplete("ch");
        activity.Clear();
        sdkHost.calls.clear();

        Do("got = {} function note(tag) return function(...) local parts = {tag} "
           "for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end "
           "got[#got + 1] = table.concat(parts, ':') end end");
    }
    ~FacadeSdkWorld() override {
        NetworkManagerHttp::ResetSources();
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
        NetworkManager::ResetQueues();
    }

    lua_State* L() { return host->State()->L(); }
    // Runs a chunk; a Lua error fails the test.
    void Do(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        EXPECT_TRUE(r.Ok()) << chunk << ": " << r.error;
    }
    // The error a chunk raises ("" when it runs).
    std::string ErrorOf(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        return r.Ok() ? "" : r.error;
    }
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring((" + expr + "))");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }
    // What the scripts' `note` functions received, joined by ",".
    std::string Got() { return Eval("table.concat(got, ',')"); }
    // Frames until no request is in flight, then the frame that hands the replies over.
    void Settle(int limit = 10) {
        for (int i = 0; i < limit && (http.inFlight() > 0 || i == 0); ++i) world.Tick();
        world.Tick();
    }
    // Closes the Lua state and builds a fresh host in its place: the old references are dead.
    void RebuildState() {
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        host = Engine::GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
    }

    // Declared so that the world goes before what its components use.
    SdkTest::SavedSettings saved;
    Engine::LogCapture log;
    Engine::FakeHttpClient http;
    ServerInfo record = ::NetTest::TestRecord();
    Engine::Android::RecordingActivity activity;
    RecordingSdkHost sdkHost;
    Engine::TestWorld world;

private:
    Engine::HttpFrameHook hook_;

protected:
    LuaManager* host = nullptr;
    NetworkManager* net = nullptr;
    AnalyticsSdk* sdk = nullptr;
};

}  // namespace Corvane::FacadeTest

/*
 * Drives the SDK login chain with a simulated Android activity in place of a device. The first
 * test binds the simulator, lets its init message reach the SDK manager, then sends the login
 * through a recording host to a loopback HTTP server and waits for the token text. The second test
 * calls the simulator directly and compares its immediate answers, its recorded calls and the
 * messages it delivers on the next frame. Both register state in process-wide Android classes, so
 * each resets the message table when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "HttpServer.h"
#include "SdkSimulator.h"
#include "engine/core/TestWorld.h"
#include "engine/http/CurlHttpClient.h"
#include "net/HttpFixture.h"
#include "net/sdk/SdkLoginHost.h"
#include "net/sdk/SdkManager.h"

using namespace Corvane;
using NetTest::Json;
using SdkTest::LoginHost;

namespace {

struct Case {
    const char* name;
    int32_t area;
    int32_t loginKind;
    const char* expectedData;  // the login data the server receives
};

}  // namespace

// SDK simulator -> OnLoginBack -> the login request to a loopback server -> the token reply.
TEST(SdkEndToEnd, TheSimulatorsLoginReachesTheTokenReply) {
    // In area 2 the kind -1 has no entry of its own in the scenario, so the simulator's default
    // login answers with "sdk-token". In area 3 the expected "device-1" appears nowhere in the
    // scenario, so that row shows that the visitor's login data does not come from the simulator's
    // answer.
    const Case cases[] = {
        {"an SDK account in area 2", 2, -1, "sdk-token"},
        {"the visitor of area 3", 3, 0, "device-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop::HttpServer server;
        server.SetGamePort(4321);
        NetTest::Settings settings;
        settings.AccessSdk = true;
        settings.Area = c.area;
        NetTest::HttpWorld net(Engine::RuntimePlatform::LinuxPlayer, settings);
        std::string error;
        // The server's own record is wrapped as a table with the single key "loop", so the front
        // entry's second half is the record the manager will use.
        auto table = ServerInfo::ParseTable(R"({"loop":)" + server.ServerRecordJson() + "}", error);
        ASSERT_TRUE(table) << error;
        net.record = table->front().second;
        Engine::CurlHttpClient curl;
        // The hook takes the world and the client by reference and is declared after both, so it
        // is destroyed first.
        Engine::HttpFrameHook hook(*Engine::World::Current(), curl);
        NetworkManagerHttp::Sources().http = &curl;
        std::vector<std::string> tokens;
        net.manager->AddGetTokenEvent([&](const std::string& text) { tokens.push_back(text); });

        SdkSimulator simulator(Json::parse(R"({"channelId": "ch1", "info": ["12_7", "app", "tp", "open"],
                                               "login": {"default": {"data": "sdk-token"}}})"));
        // Binding comes before the component is created, so calls to the activity made during
        // creation already reach the simulator.
        Engine::Android::AndroidJava::Bind(&simulator);
        LoginHost host(*net.manager);
        // The host is installed just around AddComponent, so the component has to pick it up while
        // it is being added; clearing it keeps later components from getting this local object.
        SdkManager::UseHost(&host);
        auto* sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
        SdkManager::UseHost(nullptr);
        // Start queues the init message and the tick delivers it, so both are needed before
        // InitCompleted and the channel id can be checked.
        simulator.Start();
        net.Tick();
        ASSERT_TRUE(sdk->InitCompleted);
        EXPECT_EQ(AppConstLua::ChannelId_Qz, "ch1");
        sdk->OnLogin(c.loginKind);
        // Real socket traffic needs real time: each turn runs a frame, handles the replies that
        // came in and sleeps 2 ms. The loop ends at the first token, or after 1000 turns, which is
        // at least two seconds, and the size check below then fails.
        for (int i = 0; i < 1000 && tokens.empty(); ++i) {
            net.Tick();
            net.manager->HandleResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto logins = server.RequestsFor(Loop::HttpServer::LoginPath);
        // Exactly one request is required, so a login sent twice fails here, and the assertion
        // guards the index on the next line.
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(Json::parse(logins[0].body).at("data"), c.expectedData);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(Json::parse(tokens[0]).at("serverIpPort"), "127.0.0.1:4321");
        EXPECT_EQ(sdk->data, c.expectedData);
        // The simulator lives for one case, so the activity pointer must be dropped before it is
        // destroyed.
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
    }
}

TEST(SdkSimulator, AnswersFromItsScenarioAndRecordsTypedCalls) {
    Engine::TestWorld world;
    Engine::Android::AndroidMessages::Reset();
    std::vector<std::string> got;
    // Each message to the "SdkManager" object is kept as "method:text", in order of arrival.
    Engine::Android::AndroidMessages::Register("SdkManager", [&](std::string_view m, const std::string& t) {
        got.push_back(std::string(m) + ":" + t);
    });
    const auto folder = world.folder() / "packaged";
    std::filesystem::create_directories(folder / "img");
    std::ofstream(folder / "img" / "a.png", std::ios::binary) << "PNG";
    // This file lies beside the packaged folder, so "../secret.txt" names a file that exists, and
    // an empty answer means the path was refused rather than not found.
    std::ofstream(world.folder() / "secret.txt") << "no";
    SdkSimulator sim(
        Json::parse(R"({"channelId": "", "login": {"1": {"fail": "denied"}, "2": {"cancel": true}},
        "info": "not json", "networkState": "WIFI", "hasSwitchAccount": true, "lastLoginType": 3,
        "bindTokens": {"2": "bt"}, "payResult": {"method": "OnPayBackVQ", "text": "[\"0\",\"o\",\"e\"]"},
        "products": "[1]", "downloadSteps": ["0.5", "1"], "logout": "0"})"),
        folder);
    using Engine::Android::Result;
    EXPECT_EQ(sim.CallActivity("GetInfo", {}), Result(std::string("not json")));
    EXPECT_EQ(sim.CallActivity("GetNetworkState", {}), Result(std::string("WIFI")));
    EXPECT_EQ(sim.CallActivity("HasSwitchAccount", {}), Result(true));
    EXPECT_EQ(sim.CallActivity("LastLoginType", {}), Result(int32_t{3}));
    EXPECT_EQ(sim.CallActivity("Read", {std::string("img/a.png")}),
              Result(Engine::Android::Bytes{'P', 'N', 'G'}));
    for (const char* escape : {"../secret.txt", "/etc/passwd", "img/../../secret.txt", ""})
        EXPECT_EQ(sim.CallActivity("Read", {std::string(escape)}), Result{}) << escape;
    // Start queues an InitComplete of its own, which is why the expected list below opens with two
    // of them.
    sim.Start();
    for (auto [method, args] : std::vector<std::pair<const char*, Engine::Android::Args>>{
             {"InitSdk", {}},
             {"Login", {int32_t{1}}},
             {"Login", {int32_t{2}}},
             {"Login", {}},
             {"Bind", {int32_t{2}}},
             {"PayFixed", {std::string("p"), std::string("o")}},
             {"queryPurchases", {}},
             {"DownloadApp", {std::string("http://x/a.apk")}},
             {"Logout", {}}})
        sim.CallActivity(method, args);
    EXPECT_TRUE(got.empty());  // answers come on a later frame
    world.Tick();
    // Start and the nine calls give eleven messages in call order, since the download reports two
    // steps. The login without a kind finds no default in this scenario and comes back as
    // OnLoginBack with empty text.
    EXPECT_EQ(got, (std::vector<std::string>{"InitComplete:", "InitComplete:", "OnLoginFail:denied",
                                             "OnLoginCancel:", "OnLoginBack:", "OnBindBack:bt",
                                             "OnPayBackVQ:[\"0\",\"o\",\"e\"]", "OnQueryLocalProducts:[1]",
                                             "DownloadProgress:0.5", "DownloadProgress:1", "LogoutBack:0"}));
    // Indexes count from the first call: four queries are 0 to 3, the five reads 4 to 8 with
    // refused ones included, InitSdk is 9, so Login(1) is 10 and PayFixed is 14.
    EXPECT_EQ(sim.Lines()[10], "Login(1)");
    EXPECT_EQ(sim.Calls()[14].args, (Engine::Android::Args{std::string("p"), std::string("o")}));
    // The registered callback refers to the local vector, so it must go before the vector does.
    Engine::Android::AndroidMessages::Reset();
}

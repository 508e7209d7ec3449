/*
 * Each case stands up a loopback HTTP server, a fresh world and a real curl client, then lets the
 * login screen send its request through them. The token reply comes back through the network
 * manager's token event, which both records the text and hands it to the game manager. Everything
 * has to be wired before the first tick, because ticking is what carries the SDK start, the
 * request and the reply forward.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HttpServer.h"
#include "SdkSimulator.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/ui/Button.h"
#include "framework/update/GameManager.h"
#include "net/HttpFixture.h"
#include "net/login/LoginPage.h"
#include "net/sdk/SdkLoginHost.h"
#include "net/sdk/SdkManager.h"

using namespace Corvane;
using NetTest::Json;
using SdkTest::LoginHost;

// The login screen over the SDK simulator: its login reaches a loopback login server, and the
// game manager's reading of the token reply hides the screen's loading indicator with no dialog.
TEST(LoginEndToEnd, TheScreensLoginReachesTheTokenReplyAndConnectionErrorMinusOne) {
    struct Case {
        const char* name;
        int32_t area;
        bool visitorButton;        // area 3's first start: the player picks the visitor
        const char* expectedData;  // the login data the server receives
    } cases[] = {
        {"the silent SDK login of area 2", 2, false, "sdk-token"},
        {"the visitor of area 3", 3, true, "device-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop::HttpServer server;
        server.SetGamePort(4321);
        NetTest::Settings settings;
        settings.AccessSdk = true;
        settings.Area = c.area;
        NetTest::HttpWorld net(Engine::RuntimePlatform::LinuxPlayer, settings);
        const bool debug = AppConstLua::Debug;
        AppConstLua::Debug = false;
        LocalSave::Set("Agreement", "1");
        std::string error;
        // The server's own record is wrapped as a one-entry table, {"loop": record}, so it goes
        // through the ordinary table parser; the front pair's second half is then the record the
        // login uses.
        auto table = ServerInfo::ParseTable(R"({"loop":)" + server.ServerRecordJson() + "}", error);
        ASSERT_TRUE(table) << error;
        net.record = table->front().second;
        Engine::CurlHttpClient curl;
        Engine::HttpFrameHook hook(*Engine::World::Current(), curl);
        NetworkManagerHttp::Sources().http = &curl;
        auto* game = Engine::GameObject::Create("Game")->AddComponent<GameManager>();
        std::vector<std::string> tokens;
        // The recorded text also ends the polling loop below, which waits for this list to fill.
        net.manager->AddGetTokenEvent([&](const std::string& text) {
            tokens.push_back(text);
            game->OnGetToken(text);
        });
        GameLogin::textLoader = [](const std::string&) -> std::optional<std::string> {
            return R"([{"Id": 2, "Show": true}, {"Id": 3, "Show": true}])";
        };

        SdkSimulator simulator(Json::parse(R"({"channelId": "ch1", "info": ["12_7", "app", "tp", "open"],
                                               "login": {"default": {"data": "sdk-token"}}})"));
        Engine::Android::AndroidJava::Bind(&simulator);
        LoginHost host(*net.manager);
        // The host is set just around the creation, so the component has to be added between the
        // two calls. The same bracket is used for the screen below.
        SdkManager::UseHost(&host);
        Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
        SdkManager::UseHost(nullptr);
        GameLogin::UseHost(&host);
        GameLogin* login = BuildLoginPage();
        GameLogin::UseHost(nullptr);
        simulator.Start();
        net.Tick();  // the screen's first frame; the channel id arrives and the SDK is up
        if (c.visitorButton) {
            ASSERT_TRUE(login->loginGO.Get()->activeSelf());
            login->Visitor.Get()->Press();
        }
        // Switched on by hand, so that finding it off at the end shows the reply hid it.
        login->loadingGo.Get()->SetActive(true);
        // Waits at most 1000 turns of at least 2 ms each. Running out is not a failure here; the
        // check on the token count below reports it.
        for (int i = 0; i < 1000 && tokens.empty(); ++i) {
            net.Tick();
            net.manager->HandleResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto logins = server.RequestsFor(Loop::HttpServer::LoginPath);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(Json::parse(logins[0].body).at("data"), c.expectedData);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(NetTest::RaisedCodes(), std::vector<int32_t>{-1});
        EXPECT_FALSE(login->loadingGo.Get()->activeSelf());
        EXPECT_FALSE(login->tipsPage.Get()->activeSelf());
        // The port given to the server at the start of the case has come through to the client.
        EXPECT_EQ(AppConstLua::SocketPort, 4321);
        // The simulator is a local of this case, so it is unbound before it goes out of scope.
        Engine::Android::AndroidJava::Bind(nullptr);
        Engine::Android::AndroidMessages::Reset();
        GameLogin::textLoader = nullptr;
        AppConstLua::Debug = debug;
    }
}

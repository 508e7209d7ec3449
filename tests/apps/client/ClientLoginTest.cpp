// The client program logging in at a loopback login server: the demo package's server record is
// replaced by one pointing at the server, the login request goes out over the real HTTP client,
// and its reply reaches the game manager through the network manager's reply step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ClientProgram.h"
#include "HttpServer.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/RawImage.h"
#include "framework/core/AppConstLua.h"
#include "framework/startup/StartUpFunnel.h"
#include "ui/framework/XUIManager.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

class ClientLoginTest : public ::testing::Test {
protected:
    ClientLoginTest() {
        folder = fs::temp_directory_path() / ("corvane_client_login_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        // The demo package with its "demo" record pointing at the loopback server.
        const fs::path package = folder / "package";
        fs::copy(CORVANE_DEMO_PACKAGE, package, fs::copy_options::recursive);
        const std::string table =
            R"({"demo":)" + server.ServerRecordJson(R"("AppId":"demo","PackageName":"org.corvane.demo")") + "}";
        std::string error;
        EXPECT_TRUE(Engine::BundlePacker::WriteFile(
            package / "server", {{Engine::AssetKind::Text, "server", std::vector<uint8_t>(table.begin(), table.end())}},
            32, error))
            << error;
        server.SetGamePort(9123);
    }
    ~ClientLoginTest() override { fs::remove_all(folder); }

    // Flags after the common ones override them ("--login sdk"...).
    RunResult Run(const Strings& flags = {}, std::function<void()> beforeExit = {}) {
        std::string error;
        Strings args = {"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package",
                        (folder / "package").string(), "--login", "server", "--frames", "5000000", "--until-state",
                        "XGame.UILaunch"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::optional<ClientSettings> settings = ParseCommandLine(args, error);
        EXPECT_TRUE(settings) << error;
        ClientProgram program(settings.value_or(ClientSettings{}), nullptr);
        program.SetBeforeExit(std::move(beforeExit));
        return program.Run();
    }
    // The funnel steps from the login on.
    static Strings LoginSteps() {
        Strings got;
        bool from = false;
        for (const std::string& step : StartUpFunnel::Steps())
            if ((from = from || step.rfind("login", 0) == 0)) got.push_back(step);
        return got;
    }
    std::string LoginUrl() const { return server.Base() + std::string(Loop::HttpServer::LoginPath); }

    Loop::HttpServer server;
    fs::path folder;
    Engine::LogCapture log;  // the engine log of the runs, kept out of the test output
};

TEST_F(ClientLoginTest, TheLoginRequestGoesToTheRecordsLoginServerAndItsReplyLeadsToTheHandOver) {
    const RunResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;

    const auto logins = server.RequestsFor(Loop::HttpServer::LoginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].Header("Content-Type"), "application/json");
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(logins[0].body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << logins[0].body;
    Strings keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    EXPECT_EQ(keys, (Strings{"ver", "pfId", "clientId", "params", "data", "deviceId", "channelId", "sign",
                             "clientVersion"}));
    EXPECT_EQ(body.value("data", ""), "demo");
    EXPECT_EQ(body.value("params", ""), R"(["0"])");

    EXPECT_EQ(LoginSteps(), (Strings{"login request: " + LoginUrl(), "login reply: from " + LoginUrl(),
                                     "language: 1 Welcome to the demo", "Lua started: Main, Logic/Network, Game/XGame",
                                     "config tables loaded: 24 tables", "Lua hand-over: XGame.UILaunch"}));
    // The game manager took the server's reply: its account and game server address.
    EXPECT_EQ(AppConstLua::AccountId, "loop");
    EXPECT_EQ(AppConstLua::SocketAddress, "127.0.0.1");
    EXPECT_EQ(AppConstLua::SocketPort, 9123);
    // The token of the reply and the request's signature never reach the log.
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.message.find("\\\"token\\\":\\\"loop\\\""), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(body.value("sign", "?")), std::string::npos) << entry.message;
    }
}

TEST_F(ClientLoginTest, AFailedLoginRequestStopsWithTheConnectionError) {
    server.Script(Loop::HttpServer::LoginPath, {.status = 500, .body = R"({"status":0})"});
    const RunResult result = Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "login reply: connection error 3");
    EXPECT_EQ(server.RequestsFor(Loop::HttpServer::LoginPath).size(), 1u);
    EXPECT_EQ(LoginSteps(), (Strings{"login request: " + LoginUrl(), "stopped: login reply: connection error 3"}));
}

// Area and switch from the settings, the SDK simulator's login data in the login request.
TEST_F(ClientLoginTest, TheLoginThroughTheSdkSimulatorReachesTheTokenReply) {
    const fs::path scenario = folder / "sdk.json";
    std::ofstream(scenario) << R"({"channelId": "ch1", "info": ["12_7", "app", "tp", "open"],
                                   "login": {"default": {"data": "sdk-token"}}})";
    const RunResult result = Run({"--login", "sdk", "--area", "2", "--sdk", "on", "--sdkScenario", scenario.string()});
    ASSERT_EQ(result.exitCode, 0) << result.message;
    const auto logins = server.RequestsFor(Loop::HttpServer::LoginPath);
    ASSERT_EQ(logins.size(), 1u);
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(logins[0].body, nullptr, false);
    EXPECT_EQ(body.value("data", ""), "sdk-token");
    EXPECT_EQ(body.value("channelId", ""), "ch1");
    const Strings steps = LoginSteps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], "login request: through the SDK bridge to " + LoginUrl());
    EXPECT_EQ(steps[1], "login reply: from " + LoginUrl());
    EXPECT_EQ(steps.back(), "Lua hand-over: XGame.UILaunch");
    EXPECT_EQ(AppConstLua::AccountId, "loop");
    EXPECT_EQ(AppConstLua::AreaId, "12_7");
}

// A head image asked for by the running client goes out through the program's HTTP client.
TEST_F(ClientLoginTest, HeadImagesLoadThroughTheProgramsHttpClient) {
    const std::string webUrl = AppConstLua::WebUrl;
    const RunResult result = Run({}, [&] {
        AppConstLua::WebUrl = server.Base() + "/web";
        XUIManager* ui = XUIManager::Instance();
        ASSERT_NE(ui, nullptr);
        ui->SetTexture(Engine::GameObject::Create("head")->AddComponent<Engine::RawImage>(), "face.png");
    });
    AppConstLua::WebUrl = webUrl;
    ASSERT_EQ(result.exitCode, 0) << result.message;
    const auto heads = server.RequestsFor("/headimg/face.png");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].method, "GET");
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "no HTTP client"));
}

}  // namespace

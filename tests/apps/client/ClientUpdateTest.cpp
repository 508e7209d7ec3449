// The client program against a resource server on the loopback: the login reply names it, the
// update check finds a newer patch, the changed files are downloaded and checked, and the run goes
// on to the scripts' hand-over.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ClientProgram.h"
#include "engine/core/LogCapture.h"
#include "engine/crypto/Md5.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "net/NetworkManager.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;

namespace {

// Opens in binary mode so that bytes compare exactly as they were sent. A file that can't be
// opened reads as an empty string, so a missing download fails the content comparison instead of
// throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// GoogleTest builds a fresh fixture for each test, so each has its own server, port and folder.
// The process id in the folder name keeps test processes running at the same time apart.
class ClientUpdateTest : public ::testing::Test {
protected:
    ClientUpdateTest() {
        folder = fs::temp_directory_path() / ("corvane_client_update_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        // The handler builds packageUrl when the request arrives, not when it is registered, which
        // is why it may use Url before the port is known.
        server.Get("/android/8/hotupdate.json", [this](const auto&, auto& res) {
            res.set_content(nlohmann::json{{"version", "1.0.4"}, {"packageUrl", Url("/p/")}}.dump(), "application/json");
        });
        server.Get("/android/8/language/1/langdownload.json", [](const auto&, auto& res) { res.status = 404; });
        // Registered ahead of the pattern below because the server tries its handlers in order.
        // The pattern also matches /p/files.txt and would answer 404, since the list is not among
        // the files.
        server.Get("/p/files.txt", [this](const auto&, auto& res) {
            std::string list;
            // Each row is path, MD5 and size. The first file gives "notes/patch.txt|<md5>|16", its
            // body being 16 bytes long.
            for (const auto& [path, body] : files)
                list += path + "|" + Engine::Md5::Hex(body) + "|" + std::to_string(body.size()) + "\n";
            res.set_content(list, "text/plain");
        });
        // The capture takes everything after /p/, slashes included, so "lua/extra.txt" is compared
        // whole with the paths in files.
        server.Get(R"(/p/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            for (const auto& [path, body] : files)
                if (req.matches[1] == path) return res.set_content(body, "application/octet-stream");
            res.status = 404;
        });
        // Binding comes first because it yields the free port that Url needs. Listening blocks
        // until the server is stopped, so it gets a thread, and the constructor waits until the
        // server is running before a test can send a request.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The stop has to precede the join: the thread is inside the blocking listen call and would
    // otherwise never finish.
    ~ClientUpdateTest() override {
        server.stop();
        thread.join();
        fs::remove_all(folder);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    fs::path folder;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::vector<std::pair<std::string, std::string>> files = {{"notes/patch.txt", "patched in 1.0.4"},
                                                              {"lua/extra.txt", "one more file"}};
    Engine::LogCapture log;
};

TEST_F(ClientUpdateTest, TheLoginReplyLeadsThroughTheHotUpdateToTheHandOver) {
    const nlohmann::json account = {{"userId", 9}, {"userName", "tester_qz"}, {"serverId", 3}, {"token", "t0k3n"}};
    // serverData is the account dumped to text, so the reply carries JSON inside a JSON string.
    // sourceUrl has no trailing slash because the served paths begin with one.
    const std::string reply = nlohmann::json{{"serverIpPort", "[::1]:9100"},
                                             {"check", 0},
                                             {"sourceUrl", Url("")},
                                             {"platformId", 2},
                                             {"data", {{"status", 0}}},
                                             {"serverData", account.dump()}}
                                  .dump();
    // The stream is a temporary that closes at the end of this statement, so the reply is
    // completely written before the program opens it.
    std::ofstream(folder / "reply.json", std::ios::binary) << reply;
    std::string error;
    std::optional<ClientSettings> settings = ParseCommandLine(
        {"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package", CORVANE_DEMO_PACKAGE,
         "--loginReply", (folder / "reply.json").string(), "--update", "on", "--frames", "5000000", "--until-state",
         "XGame.UILaunch"},
        error);
    ASSERT_TRUE(settings) << error;
    ClientProgram program(*settings, nullptr);
    // Both start at -1, which neither expectation accepts, so a hook that never ran shows up as a
    // failure at the end.
    int32_t state = -1;
    int32_t platformid = -1;
    // The values are copied out while the managers still exist. A failed ASSERT in here leaves
    // only the lambda, not the test.
    program.SetBeforeExit([&] {
        NetworkManager* net = AppFacade::Instance().GetManager<NetworkManager>(ManagerName::Network);
        ASSERT_NE(net, nullptr);
        state = net->State;
        platformid = net->Platformid;
    });
    const RunResult result = program.Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;
    // The prefix "launch step: " is 13 characters long, so the text from position 13 on is the
    // number: "launch step: 5001" gives 5001.
    std::vector<int32_t> launchSteps;
    // Every launch step reaches the network manager's telemetry, as the program's progress shows.
    for (const std::string& line : program.Progress().Lines())
        if (line.rfind("launch step: ", 0) == 0) launchSteps.push_back(std::stoi(line.substr(13)));

    // Only the login, update and Lua steps are kept, in the order they were recorded. Other steps
    // of the funnel may come and go without failing the test.
    std::vector<std::string> got;
    for (const std::string& step : StartUpFunnel::Steps())
        if (step.rfind("login reply", 0) == 0 || step.rfind("update", 0) == 0 || step.rfind("Lua", 0) == 0)
            got.push_back(step);
    // Both files count towards the offer: 16 + 13 = 29 bytes.
    const int64_t size = static_cast<int64_t>(files[0].second.size() + files[1].second.size());
    EXPECT_EQ(got, (std::vector<std::string>{"login reply: from " + (folder / "reply.json").string(),
                                             "update offer: " + std::to_string(size) + " bytes",
                                             "update: every file in", "Lua started: Main, Logic/Network, Game/XGame",
                                             "Lua hand-over: XGame.UILaunch"}));
    const fs::path data = folder / "data" / "Tessivanor";
    EXPECT_EQ(ReadFile(data / "version.txt"), "1.0.4");
    for (const auto& [path, body] : files) {
        EXPECT_EQ(ReadFile(data / path), body);
        // The list kept on disk differs from the served one in its last column: the server sends
        // the size, while the stored row ends in 0.
        EXPECT_NE(ReadFile(data / "files.txt").find(path + "|" + Engine::Md5::Hex(body) + "|0\n"), std::string::npos);
    }
    // The whole sequence is compared, so an extra, missing or reordered step fails.
    EXPECT_EQ(launchSteps, (std::vector<int32_t>{5001, 5005, 5006, 5007, 5008, 5009, 5010, 5012}));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(platformid, 2);
    // The reply carried the token, and no captured log message may repeat it.
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find("t0k3n"), std::string::npos) << entry.message;
}

// A second login reply while Lua runs empties the caches and replaces the Lua state before the new
// check; the resource start then starts the new state.
TEST_F(ClientUpdateTest, ASecondLoginReplacesTheLuaState) {
    std::string error;
    // No login reply is given on the command line; the hook delivers one itself through the
    // network manager's callback.
    std::optional<ClientSettings> settings =
        ParseCommandLine({"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package",
                          CORVANE_DEMO_PACKAGE, "--frames", "600", "--until-state", "XGame.UILaunch"},
                         error);
    ASSERT_TRUE(settings) << error;
    ClientProgram program(*settings, nullptr);
    // Set only by the hook's last line. As a failed ASSERT leaves just the hook, this also shows
    // whether it ran to its end.
    bool checked = false;
    program.SetBeforeExit([&] {
        AppFacade& facade = AppFacade::Instance();
        // A handle is used because the object dies during the test: it reads as null afterwards,
        // where a raw pointer would dangle.
        const Engine::Handle<LuaManager> first(facade.GetManager<LuaManager>(ManagerName::Lua));
        ASSERT_TRUE(first.Get() != nullptr && first.Get()->IsStarted());
        const nlohmann::json account = {{"userName", "again"}, {"serverId", 1}};
        NetworkManager* net = facade.GetManager<NetworkManager>(ManagerName::Network);
        ASSERT_TRUE(net != nullptr && net->getTokenCallback);
        net->getTokenCallback(nlohmann::json{{"serverIpPort", "127.0.0.1:9000"},
                                                                {"data", {{"status", 0}}},
                                                                {"serverData", account.dump()}}
                                                     .dump());
        LuaManager* second = facade.GetManager<LuaManager>(ManagerName::Lua);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first.Get());
        // Ten frames of 1/60 s give the old host time to be destroyed and the new resource start
        // time to run.
        for (int i = 0; i < 10; ++i) Engine::World::Current()->Tick(1.0f / 60);
        EXPECT_EQ(first.Get(), nullptr);  // the old host is gone
        // Confirms that the ticks did not replace the manager once more, so second may still be
        // dereferenced.
        ASSERT_EQ(facade.GetManager<LuaManager>(ManagerName::Lua), second);
        EXPECT_TRUE(second->IsStarted());  // started by the new resource start
        checked = true;
    });
    const RunResult result = program.Run();
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_TRUE(checked);
}

}  // namespace

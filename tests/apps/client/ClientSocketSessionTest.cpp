// The demo scripts' socket session in the client program: the program runs on the demo package to
// the scripts' hand-over with a login reply naming a loopback game server, the scripts' session
// is started through the Lua state, and its frames cross the real socket both ways.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "ClientProgram.h"
#include "DemoGame.h"
#include "GameServer.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/language/LanguageManager.h"
#include "framework/lua/LuaManager.h"
#include "net/NetworkManager.h"
#include "net/Reconnection.h"
#include "net/SocketClient.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kStartSession = "Network.RunSession(function() SessionDone = true end)";

class ClientSocketSessionTest : public ::testing::Test {
protected:
    ClientSocketSessionTest() {
        folder = fs::temp_directory_path() / ("corvane_client_socket_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    ~ClientSocketSessionTest() override { fs::remove_all(folder); }

    // Runs the program to the hand-over with the game server at `port`, then `session` inside the
    // live world.
    RunResult Run(uint16_t port, const std::function<void()>& session) {
        const nlohmann::json account = {{"userId", 7}, {"userName", "socketeer"}, {"serverId", 1}, {"token", "t0k"}};
        const nlohmann::json reply = {{"serverIpPort", "127.0.0.1:" + std::to_string(port)},
                                      {"check", 0},
                                      {"sourceUrl", "http://127.0.0.1:1/res"},
                                      {"platformId", 0},
                                      {"data", {{"status", 0}, {"msg", ""}}},
                                      {"serverData", account.dump()}};
        const fs::path replyFile = folder / "reply.json";
        std::ofstream(replyFile) << reply.dump();
        std::string error;
        std::optional<ClientSettings> settings = ParseCommandLine(
            {"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package",
             CORVANE_DEMO_PACKAGE, "--loginReply", replyFile.string(), "--frames", "2000", "--until-state",
             "XGame.UILaunch"},
            error);
        EXPECT_TRUE(settings) << error;
        ClientProgram program(settings.value_or(ClientSettings{}), nullptr);
        program.SetBeforeExit(session);
        return program.Run();
    }

    static LuaManager* Lua() { return AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua); }
    static void Do(const std::string& chunk) {
        LuaManager* lua = Lua();
        ASSERT_NE(lua, nullptr);
        const auto result = lua->State()->DoString(chunk);
        ASSERT_TRUE(result.Ok()) << chunk << ": " << result.error;
    }
    static std::string Eval(const std::string& expression) {
        LuaManager* lua = Lua();
        if (lua == nullptr) return "<no Lua>";
        const auto result = lua->State()->DoString("return tostring(" + expression + ")");
        return result.Ok() && !result.values.empty() ? std::string(result.values[0].AsString()) : result.error;
    }
    // The scripts' progress lines from the session's first on.
    static Strings SessionLines() {
        Strings lines;
        const int n = std::stoi(Eval("#Reported"));
        for (int i = 1; i <= n; ++i) {
            std::string line = Eval("Reported[" + std::to_string(i) + "]");
            if (!lines.empty() || line.rfind("socket connected", 0) == 0 || line.rfind("session over", 0) == 0)
                lines.push_back(std::move(line));
        }
        return lines;
    }
    static bool SessionOver() {
        const Strings lines = SessionLines();
        return !lines.empty() && lines.back().rfind("session over", 0) == 0;
    }
    // Frames of the live world, with the socket's threads given time between them, until `done`
    // holds; false when it still does not after the bound.
    static bool FramesUntil(const std::function<bool()>& done, int bound = 3000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return true;
            Engine::World::Current()->Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A text as the scripts' WriteString writes it: the length little-endian, then the bytes.
    static std::string ScriptText(const std::string& text) {
        return std::string{char(text.size() & 0xFF), char(text.size() >> 8)} + text;
    }

    fs::path folder;
    Engine::LogCapture log;  // the engine log of the runs, kept out of the test output
};

}  // namespace

TEST_F(ClientSocketSessionTest, TheDemoSessionLogsInExchangesAHeartbeatAndTakesTheNotice) {
    Loop::GameServer server;
    Loop::ServeDemoGame(server);
    Strings lines;
    std::string done;
    const RunResult result = Run(server.Port(), [&] {
        Do(kStartSession);
        EXPECT_TRUE(FramesUntil(SessionOver));
        lines = SessionLines();
        done = Eval("SessionDone");
        // The scripts close the socket at the end of their session: nothing shows.
        EXPECT_FALSE(SocketClient::loggedIn);
        EXPECT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.open == 0; }));
        FramesUntil([] { return false; }, 10);
        EXPECT_FALSE(Reconnection::Instance() != nullptr && Reconnection::Instance()->State());
    });
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(lines, (Strings{"socket connected: ", "frame sent: 1001", "frame received: 1002",
                              "frame sent: 10000", "frame received: 2001", "frame received: 10000",
                              "session over: logged in (Welcome to the demo server), notice \"The demo server "
                              "is up\", 1 heartbeat echoed"}));
    EXPECT_EQ(done, "true");
    // The login carries the account and the token of the login reply.
    const Loop::GameServer::Stats stats = server.Snapshot();
    EXPECT_EQ(stats.accepted, 1u);
    EXPECT_EQ(stats.received, (std::vector<Loop::Frame>{{Loop::DemoLogin, ScriptText("socketeer") +
                                                                              ScriptText(AppConstLua::Token)},
                                                        {Loop::DemoHeartbeat, ""}}));
    EXPECT_NE(AppConstLua::Token.find("t0k"), std::string::npos);
    // Only the ids reach the progress lines and the log, never the token.
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find("t0k"), std::string::npos) << entry.message;
}

// A session that cannot finish: the scripts hear 103 or 102, the demo package's reconnection page
// shows the connection error's message and its one way out, the session ends without its
// completion, and the run goes on. The way out hides and pools the page and hands back to the
// scripts.
TEST_F(ClientSocketSessionTest, ALostOrFailedConnectionShowsTheReconnectionWindow) {
    struct Case {
        const char* name;
        bool listening;  // false: the port is closed
        Strings lines;
    };
    const Case cases[] = {
        {"the server closes mid-session",
         true,
         {"socket connected: ", "frame sent: 1001", "frame received: 1002", "frame sent: 10000",
          "session over: connection lost (103), reconnection window shown"}},
        {"no server at the address",
         false,
         {"session over: connection failed (102), reconnection window shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This server answers the login only: the session waits for the notice when it closes.
        auto server = std::make_unique<Loop::GameServer>();
        server->Script(Loop::DemoLogin, {{Loop::DemoLoginReply, std::string(4, '\0') + Loop::DemoText("hi")}});
        const uint16_t port = server->Port();
        if (!c.listening) server.reset();
        Strings lines;
        std::string done;
        ReConType kind = ReConType::None;
        bool shown = false;
        std::string parent;
        Strings groups;  // the page's groups that show
        std::string message, expectedMessage, afterExit;
        bool closed = false, pooled = false;
        const RunResult result = Run(port, [&] {
            Do(kStartSession);
            if (server) {
                ASSERT_TRUE(FramesUntil([&] { return server->Snapshot().received.size() == 2; }));
                server->CloseSessions();
            }
            EXPECT_TRUE(FramesUntil(SessionOver));
            lines = SessionLines();
            done = Eval("SessionDone");
            Reconnection* window = Reconnection::Instance();
            shown = window != nullptr && window->State();
            kind = Reconnection::Type;
            if (!shown) return;
            parent = window->transform()->parent()->name();
            for (const char* key : {"obj_btns", "btn_confirm", "btn_cancel", "btn_go", "obj_load", "obj_tips"}) {
                Engine::GameObject* node = window->go_table.count(key) ? window->go_table[key].object() : nullptr;
                if (node == nullptr) {
                    groups.push_back(std::string("no ") + key);
                } else if (node->activeInHierarchy()) {
                    groups.push_back(key);
                }
            }
            Engine::GameObject* text = window->go_table["text_content"].object();
            if (Engine::Text* label = text ? text->GetComponent<Engine::Text>() : nullptr) message = label->text();
            expectedMessage = LanguageManager::Instance()->GetLoadingText(100014);
            Engine::GameObject* go = window->go_table["btn_go"].object();
            ASSERT_NE(go, nullptr);
            const std::string before = Eval("XGame.Received()");
            go->GetComponent<Engine::Button>()->Press();
            closed = !window->State() && !window->gameObject()->activeSelf();
            pooled = GamePoolManager::Instance()->ObjPool()->IsExist(Reconnection::kPageName);
            afterExit = Eval("XGame.Received()").substr(before.size());
        });
        EXPECT_EQ(result.exitCode, 0) << result.message;
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(done, "nil");
        EXPECT_TRUE(shown);
        EXPECT_EQ(kind, ReConType::ConnectError);
        EXPECT_EQ(parent, "Top");
        EXPECT_EQ(groups, (Strings{"btn_go", "obj_tips"}));
        EXPECT_FALSE(expectedMessage.empty());
        EXPECT_EQ(message, expectedMessage);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(pooled);
        EXPECT_EQ(afterExit, "\nReConnection");
        EXPECT_FALSE(SocketClient::loggedIn);
    }
}

// What the server sends decides how the session ends; nothing it sends stops the run.
TEST_F(ClientSocketSessionTest, TheServersRepliesDecideHowTheSessionEnds) {
    using Frames = std::vector<Loop::Frame>;
    const std::string welcome = std::string(4, '\0') + Loop::DemoText("hi");
    const Loop::Frame notice{Loop::DemoNotice, Loop::DemoText("news")};
    struct Case {
        const char* name;
        Frames loginReplies;  // the server's answer to the login; heartbeats are echoed
        Strings lines;        // before the last
        const char* over;     // in the last, "session over: ..."
        const char* done;
    };
    const Case cases[] = {
        {"a refused login",
         {{Loop::DemoLoginReply, std::string("\0\0\0\3", 4) + Loop::DemoText("full")}},
         {"socket connected: ", "frame sent: 1001", "frame received: 1002"},
         "session over: login refused (status 3)",
         "nil"},
        {"a login reply that does not read",
         {{Loop::DemoLoginReply, std::string("\0\0", 2)}},
         {"socket connected: ", "frame sent: 1001", "frame received: 1002"},
         "read past the end",
         "nil"},
        {"an unknown message among the known",
         {{Loop::DemoLoginReply, welcome}, {3000, "?"}, notice},
         {"socket connected: ", "frame sent: 1001", "frame received: 1002", "frame sent: 10000",
          "frame received: 3000", "frame received: 2001", "frame received: 10000"},
         "session over: logged in (hi), notice \"news\", 1 heartbeat echoed",
         "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop::GameServer server;
        server.Script(Loop::DemoLogin, c.loginReplies);
        server.Script(Loop::DemoHeartbeat, {{Loop::DemoHeartbeat, ""}});
        Strings lines;
        std::string done;
        bool shown = true;
        const RunResult result = Run(server.Port(), [&] {
            Do(kStartSession);
            EXPECT_TRUE(FramesUntil(SessionOver));
            lines = SessionLines();
            done = Eval("SessionDone");
            shown = Reconnection::Instance() != nullptr && Reconnection::Instance()->State();
        });
        EXPECT_EQ(result.exitCode, 0) << result.message;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Strings(lines.begin(), lines.end() - 1), c.lines);
        EXPECT_EQ(lines.back().rfind("session over: ", 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find(c.over), std::string::npos) << lines.back();
        EXPECT_EQ(done, c.done);
        EXPECT_FALSE(shown);
        // The scripts closed the socket themselves.
        EXPECT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.open == 0; }));
    }
}

// Until the session is over a heartbeat goes out every 5 s of frame time, the first at once.
TEST_F(ClientSocketSessionTest, HeartbeatsRepeatWhileTheSessionWaits) {
    Loop::GameServer server;  // answers the login, echoes nothing, sends no notice
    server.Script(Loop::DemoLogin, {{Loop::DemoLoginReply, std::string(4, '\0') + Loop::DemoText("hi")}});
    const auto received = [&server] { return server.Snapshot().received.size(); };
    const RunResult result = Run(server.Port(), [&] {
        Do(kStartSession);
        ASSERT_TRUE(FramesUntil([&] { return received() == 2; }));
        // 4 s of frames: no second heartbeat yet; by 6 s it is there.
        for (int i = 0; i < 240; ++i) Engine::World::Current()->Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(received(), 2u);
        for (int i = 0; i < 120; ++i) Engine::World::Current()->Tick(1.0f / 60.0f);
        EXPECT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.received.size() == 3; }));
        EXPECT_FALSE(SessionOver());
    });
    EXPECT_EQ(result.exitCode, 0) << result.message;
    const Loop::GameServer::Stats stats = server.Snapshot();
    ASSERT_EQ(stats.received.size(), 3u);
    EXPECT_EQ(stats.received[1], (Loop::Frame{Loop::DemoHeartbeat, ""}));
    EXPECT_EQ(stats.received[2], (Loop::Frame{Loop::DemoHeartbeat, ""}));
}

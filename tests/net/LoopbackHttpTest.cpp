/*
 * Runs the manager's login against a real HTTP server in the same process, through the curl client
 * instead of the fake one. Each test builds an HttpWorld, gives it the server's record, attaches a
 * curl client with its own frame hook and makes it the manager's source. Frames then run with
 * short pauses until the replies are in, and the checks compare what the server received with what
 * the manager kept.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HttpFixture.h"
#include "HttpServer.h"
#include "engine/http/CurlHttpClient.h"
#include "net/NetCodes.h"

using namespace Corvane;
using namespace NetTest;

namespace {

// The record "server.lua" would hold for the loopback server, read by the table's own reader.
ServerInfo RecordFor(const Loop::HttpServer& server) {
    std::string error;
    // The server gives a single record, so it is wrapped in an object under one key to form the
    // table the parser expects.
    auto table = ServerInfo::ParseTable(R"({"loop":)" + server.ServerRecordJson() + "}", error);
    EXPECT_TRUE(table) << error;
    return table ? table->front().second : ServerInfo{};
}

TEST(LoopbackHttp, LoginAndMainNoticeReachTheServerAndTheRepliesComeBack) {
    Loop::HttpServer server;
    server.SetGamePort(4321);
    HttpWorld net;
    net.record = RecordFor(server);
    Engine::CurlHttpClient curl;
    Engine::World& world = *Engine::World::Current();
    Engine::HttpFrameHook hook(world, curl);
    // Has to follow the HttpWorld constructor, which sets this source to its fake client.
    NetworkManagerHttp::Sources().http = &curl;
    std::vector<std::string> tokens;
    net.manager->AddGetTokenEvent([&](const std::string& text) { tokens.push_back(text); });

    net.manager->Login("dev-1", "", 0);
    // Replies arrive in real time, so the loop sleeps 2 ms between frames and gives up after 1000.
    // Testing the notice as well keeps it from ending in a gap between two requests.
    for (int i = 0; i < 1000 && (curl.inFlight() > 0 || net.manager->Notice.empty()); ++i) {
        net.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    net.Tick();

    const auto logins = server.RequestsFor(Loop::HttpServer::LoginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(Json::parse(logins[0].body).at("sign"), "d8d417b8c6dc41846b628ced15f06f4b");
    const auto notices = server.RequestsFor(Loop::HttpServer::NoticeMainPath);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].method, "GET");
    EXPECT_EQ(notices[0].query, (std::multimap<std::string, std::string>{
                                    {"language_id", "2"}, {"platform_id", "12"}, {"zone_id", "3"}}));
    EXPECT_EQ(net.manager->Notice, R"({"title":"loop","notice":"hello"})");
    // 5004 before the login, 5015 once the notice arrived.
    const auto launches = server.RequestsFor(Loop::HttpServer::LaunchPath);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(Json::parse(launches[0].body).at("step_id"), LaunchStep::LoginSending);
    EXPECT_EQ(Json::parse(launches[1].body).at("step_id"), LaunchStep::NoticeMainArrived);

    // Passes the stored login reply to the handler added above. Its port, 4321, comes from
    // SetGamePort.
    net.manager->HandleResponses();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(Json::parse(tokens[0]).at("serverIpPort"), "127.0.0.1:4321");
}

TEST(LoopbackHttp, ScriptedStatusesAndAWrongAddressAreAnsweredAndRecorded) {
    Loop::HttpServer server;
    server.Queue(Loop::HttpServer::LoginPath, {503, "busy"});
    HttpWorld net;
    net.record = RecordFor(server);
    // Set after RecordFor, which would overwrite it. The path is appended to the sys URL, so the
    // server sees /sys/nowhere.
    net.record.NoticeMainApi = "/nowhere";
    Engine::CurlHttpClient curl;
    Engine::HttpFrameHook hook(*Engine::World::Current(), curl);
    NetworkManagerHttp::Sources().http = &curl;
    net.manager->Login("d", "", 0);
    // Four requests are due: the login, the notice and two launch steps. The failed login does not
    // hold back the notice.
    for (int i = 0; i < 1000 && (curl.inFlight() > 0 || server.Requests().size() < 4); ++i) {
        net.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    net.Tick();
    EXPECT_EQ(RaisedCodes(), (std::vector<int32_t>{ConnectError::LoginFailed}));
    EXPECT_TRUE(net.manager->responses.empty());
    EXPECT_EQ(server.RequestsFor("/sys/nowhere").size(), 1u);  // answered 404
    const auto launches = server.RequestsFor(Loop::HttpServer::LaunchPath);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(Json::parse(launches[1].body).at("step_id"), LaunchStep::NoticeMainFailed);
}

}  // namespace

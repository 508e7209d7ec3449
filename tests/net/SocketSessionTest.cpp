// Sessions against the loopback game server, through the network manager's step to the Lua host.
#include <gtest/gtest.h>

#include "NetSupport.h"
#include "engine/core/UtcClock.h"
#include "framework/core/AppConstLua.h"
#include "framework/lua/LuaHelper.h"
#include "net/NetTime.h"
#include "net/ReconnectionPage.h"

#include <algorithm>

namespace {

using namespace Corvane;
using namespace Corvane::NetTest;
using Engine::LogLevel;
using Engine::Tcp::AddressFamily;
using Strings = std::vector<std::string>;

// Seen() lists what the Lua handler recorded, oldest first: "101" for a connect event, "7:first"
// for message 7 with its body, "sent:1234" for a reported send time. The I/O thread queues events
// and world.Tick() dispatches them, so the tests wait on Queued() before a frame and read Seen()
// after it.
class SocketSession : public NetFixture {};

TEST_F(SocketSession, ConnectReportsItsStepsAndReachesLuaInTheNextFrame) {
    std::vector<size_t> seenAtWindowClose;
    // Notes how many events Lua had recorded when the window was closed; 0 means the close came
    // first.
    NetworkManager::closeConnectPage = [&] { seenAtWindowClose.push_back(Seen().size()); };
    EXPECT_EQ(PostedLaunchSteps(), (std::vector<int>{5001}));  // the manager's start
    // The posted steps are read back from the log, so clearing it also drops 5001 from the checks
    // below.
    log.Clear();
    net->GetSocketClient().ConnectServer("127.0.0.1", server.Port());
    EXPECT_EQ(PostedLaunchSteps(), (std::vector<int>{5017}));  // on the caller's thread, at once
    EXPECT_TRUE(log.Contains(LogLevel::Error, "开始连接服务器 host：127.0.0.1 time:"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "---------ipv4---------"));
    // Waits without running a frame, so the event stays queued and the state before dispatch can
    // be checked.
    ASSERT_TRUE(WaitFor([] { return Queued() == 1; }));
    // The login flag follows the connection itself; it is up although the main thread has
    // dispatched nothing yet.
    EXPECT_TRUE(net->IsLoginIn());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "连接服务器成功:"));
    // Raised on the I/O thread: handed over, posted by the next step, before the events.
    EXPECT_EQ(NetworkManager::PendingLaunchSteps(), (std::vector<int>{5018}));
    EXPECT_EQ(PostedLaunchSteps(), (std::vector<int>{5017}));
    EXPECT_TRUE(Seen().empty());
    world.Tick();
    EXPECT_EQ(PostedLaunchSteps(), (std::vector<int>{5017, 5018}));
    EXPECT_EQ(Seen(), Strings{"101"});
    EXPECT_EQ(seenAtWindowClose, (std::vector<size_t>{0}));  // the window closes before Lua hears
    EXPECT_TRUE(NetworkManager::PendingLaunchSteps().empty());
}

TEST_F(SocketSession, TheConnectEventClosesAShownReconnectionWindowBeforeLuaHears) {
    InstallReconnectionPage();
    Reconnection* window = NetworkManager::ShowConnectPage(ReConType::ConnectError);
    ASSERT_NE(window, nullptr);
    std::vector<std::pair<bool, size_t>> atClose;  // the window's state and what Lua had seen
    // Runs after the window has been closed, hence the expected false, and before the handler,
    // hence the 0.
    NetworkManager::closeConnectPage = [&] { atClose.emplace_back(window->State(), Seen().size()); };
    // Put in the queue by hand: the dispatch alone is under test, so no connection is needed.
    NetworkManager::AddEvent(101, std::make_shared<ByteBuffer>());
    world.Tick();
    EXPECT_EQ(Seen(), Strings{"101"});
    EXPECT_EQ(atClose, (std::vector<std::pair<bool, size_t>>{{false, 0}}));
    EXPECT_EQ(Reconnection::Type, ReConType::None);
}

TEST_F(SocketSession, FramesBetweenTwoEngineFramesReachLuaInOrderInOneStep) {
    std::vector<size_t> seenAtWindowClose;
    NetworkManager::closeConnectPage = [&] { seenAtWindowClose.push_back(Seen().size()); };
    Connect();
    // Takes the connect event out first, so the wait below counts just the three pushed frames.
    world.Tick();
    server.Push({7, "first"});
    // With its header the frame is 20008 bytes, so the reader must keep the incomplete part until
    // the rest has come.
    server.PushSplit({8, std::string(20000, 's')}, 4096);  // a body over several reads
    server.Push({101, "x"});  // a server id of 101 is the connect event
    // With the three frames queued before the frame runs, a single step has to deliver them in
    // order.
    ASSERT_TRUE(WaitFor([] { return Queued() == 3; }));
    world.Tick();
    EXPECT_EQ(Seen(), (Strings{"101", "7:first", "8:" + std::string(20000, 's'), "101"}));
    // The second close happened with three entries seen, "101", "7:first" and the long one: events
    // ahead of a connect event reach Lua before its window close.
    EXPECT_EQ(seenAtWindowClose, (std::vector<size_t>{0, 3}));
    // The split frame was consumed to its last byte.
    EXPECT_EQ(net->GetSocketClient().RemainingBytes(), 0);
}

TEST_F(SocketSession, ASentBufferComesBackOnlyAsItsSendTimeAndIsClosed) {
    Connect();
    world.Tick();
    // The server now returns each frame it receives.
    server.SetEcho(true);
    ByteBuffer ping;
    ping.WriteMessage(42, "ping");
    // A nonzero send time asks for a report once the message is out; Lua gets it as "sent:1234".
    ping.sendTime = 1234;
    net->SendMessage(ping);
    EXPECT_TRUE(ping.IsClosed());
    ASSERT_TRUE(FramesUntilSeen(3));
    // The report comes ahead of the echo of the same message.
    EXPECT_EQ(Seen(), (Strings{"101", "sent:1234", "42:ping"}));
    // The server saw the id and the body alone; the send time does not travel.
    EXPECT_EQ(server.Snapshot().received, (std::vector<Loop::Frame>{{42, "ping"}}));
}

TEST_F(SocketSession, ClosingAndFailingSendsRaiseTheirCodes) {
    Connect();
    world.Tick();
    server.CloseSessions();
    ASSERT_TRUE(FramesUntilSeen(2));
    // The server's close raises 103, with the code repeated as the text of the event.
    EXPECT_EQ(Seen(), (Strings{"101", "103:103"}));
    EXPECT_FALSE(net->IsLoginIn());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Connection was closed by the server:>bytesRead < 1 Distype:>Disconnect"));

    // Sending after the close fails as an exception, which raises 102, while the raw write further
    // down finds no connection and raises 103. Neither failure puts the login flag back up.
    ByteBuffer late;
    late.WriteMessage(5, "late");
    net->SendMessage(late);
    EXPECT_FALSE(late.IsClosed());  // left to the caller
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Connection was closed by the server:>连接异常 Distype:>Exception"));
    net->GetSocketClient().WriteMessage({1, 2, 3}, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Connection was closed by the server:>连接断开 Distype:>Disconnect"));
    // Both failures were raised on this thread but still wait in the queue; one step delivers them
    // in the order they occurred.
    world.Tick();
    EXPECT_EQ(Seen(), (Strings{"101", "103:103", "102:102", "103:103"}));
}

TEST_F(SocketSession, MalformedOrCutFramesFromTheServerEndTheConnection) {
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"negative", [&] { server.PushBadLength(-1, 9); }, "total length -1 is below 8"},
        {"below 8", [&] { server.PushBadLength(7, 9); }, "total length 7 is below 8"},
        {"over the limit", [&] { server.Push({9, std::string(2000, 'o')}); }, "is over the limit of 1024 bytes"},
        {"closed mid-frame",
         [&] {
             // The header announces 20 bytes, but 8 of header and 3 of body are sent before the
             // close, so 9 never arrive.
             server.PushBytes(Loop::EncodeHeader(20, 9) + "abc");
             server.CloseSessions();
         },
         "bytesRead < 1"},
    };
    // Set once, ahead of the loop; the limit holds across the reconnects of the cases.
    net->GetSocketClient().SetFrameLimit(1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts Lua's list anew, so the wait for three entries counts this case alone.
        lua->State()->DoString("seen = {}");
        Connect();
        // A sound frame ahead of the broken one must still be delivered before the connection
        // ends.
        server.Push({1, "before"});
        c.send();
        ASSERT_TRUE(FramesUntilSeen(3));
        EXPECT_EQ(Seen(), (Strings{"101", "1:before", "103:103"}));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
        EXPECT_FALSE(net->IsLoginIn());
        // Bytes of the broken frame must not stay behind, or the next connection would read them
        // as the start of its first frame.
        EXPECT_EQ(net->GetSocketClient().RemainingBytes(), 0);
    }
}

TEST_F(SocketSession, ConnectFailuresEndInEvent102) {
    // A port nothing listens on.
    uint16_t closedPort = 0;
    {
        // Its destructor at the end of the scope gives the port up while the number is kept.
        Loop::GameServer gone;
        closedPort = gone.Port();
    }
    // The resolver answers from these tables: one lookup for a host's addresses and a second one
    // for its entry, each of which can be told to fail.
    resolver->addresses["empty.test"] = {};
    resolver->addresses["v6.test"] = {{"::1", AddressFamily::InterNetworkV6}};
    // The IPv4 address comes first in the list, so the client has to choose by family and not by
    // position.
    resolver->entries["v6.test"] = {{"127.0.0.9", AddressFamily::InterNetwork}, {"::1", AddressFamily::InterNetworkV6}};
    resolver->addresses["v6broken.test"] = {{"::1", AddressFamily::InterNetworkV6}};
    resolver->entryFailures["v6broken.test"] = std::make_error_code(std::errc::host_unreachable);
    resolver->addressFailures["fails.test"] = std::make_error_code(std::errc::host_unreachable);
    struct Case {
        const char* name;
        std::string host;
        int32_t port;
        Strings lines;     // info or error lines that must appear
        // False for the two cases that fail before a connect has begun: the name lookup and the
        // port check.
        bool timedOut;     // the connect completion failed: 5030 first, "连接超时"
    };
    const std::vector<Case> cases = {
        {"refused", "127.0.0.1", closedPort, {"---------ipv4---------"}, true},
        {"empty address list", "empty.test", closedPort, {"host invalid", "---------ipv4---------"}, true},
        {"IPv6", "v6.test", closedPort, {"---------ipv6---------"}, true},
        {"IPv6 entry lookup fails", "v6broken.test", closedPort, {"---------ipv6---------", "get ipv6 error:"}, true},
        {"name does not resolve", "fails.test", closedPort, {"连接异常:"}, false},
        {"port out of range", "127.0.0.1", 70000, {"连接异常:port 70000 is outside 0..65535"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lua->State()->DoString("seen = {}");
        // Needed for the exact list of posted steps below as well as for the lines.
        log.Clear();
        net->GetSocketClient().ConnectServer(c.host, c.port);
        ASSERT_TRUE(WaitFor([] { return Queued() == 1; }));
        // Read before the frame runs, because the step posts what is pending; a failure ahead of
        // the connect leaves nothing here.
        EXPECT_EQ(NetworkManager::PendingLaunchSteps(), c.timedOut ? std::vector<int>{5030} : std::vector<int>{});
        world.Tick();
        EXPECT_EQ(PostedLaunchSteps(), c.timedOut ? (std::vector<int>{5017, 5030}) : (std::vector<int>{5017}));
        EXPECT_EQ(Seen(), Strings{"102:102"});
        for (const auto& line : c.lines) {
            const bool found = log.Contains(LogLevel::Info, line) || log.Contains(LogLevel::Error, line);
            EXPECT_TRUE(found) << line;
        }
        EXPECT_EQ(log.Contains(LogLevel::Error, "连接超时"), c.timedOut);
        EXPECT_FALSE(net->IsLoginIn());
    }
    // The IPv6 path connected to the entry's first IPv6 address, after a second lookup.
    const Strings calls = resolver->Calls();
    // Shows that the second lookup took place; the failed connect alone would not tell.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "entry:v6.test"), calls.end());
}

TEST_F(SocketSession, AReconnectClosesTheCurrentConnectionAndItsCompletionsStayOut) {
    Connect();
    world.Tick();
    // The number changes with each connection, which is how a replaced one can be told from the
    // current one.
    const uint64_t first = net->GetSocketClient().Generation();
    log.Clear();
    Connect();  // while connected
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Close"));
    EXPECT_NE(net->GetSocketClient().Generation(), first);
    // Two accepted and one open: the server has seen the old connection end, so a stray 103 would
    // have had its chance before the list is checked.
    ASSERT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.accepted == 2 && s.open == 1; }));
    server.Push({3, "new"});
    ASSERT_TRUE(FramesUntilSeen(3));
    // The old connection's end raised nothing: no 103, still logged in.
    EXPECT_EQ(Seen(), (Strings{"101", "101", "3:new"}));
    EXPECT_TRUE(net->IsLoginIn());
}

TEST_F(SocketSession, ALuaErrorEndsTheStepAndTheRestWaitsForTheNextFrame) {
    auto b5 = std::make_shared<ByteBuffer>(std::vector<uint8_t>{'a'});
    auto b6 = std::make_shared<ByteBuffer>(std::vector<uint8_t>{'b'});
    auto b7 = std::make_shared<ByteBuffer>(std::vector<uint8_t>{'c'});
    // Makes the handler raise an error when it is called with code 6.
    lua->State()->DoString("failOn = 6");
    for (auto [code, b] : {std::pair{5, b5}, std::pair{6, b6}, std::pair{7, b7}}) NetworkManager::AddEvent(code, b);
    world.Tick();
    // Event 6 is missing because its handler failed; it is consumed and not tried again, while 7
    // waits for the next frame.
    EXPECT_EQ(Seen(), Strings{"5:a"});
    EXPECT_TRUE(b5->IsClosed());
    EXPECT_TRUE(b6->IsClosed());  // closed all the same
    EXPECT_FALSE(b7->IsClosed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "handler failed on purpose"));
    EXPECT_EQ(Queued(), 1u);
    world.Tick();
    EXPECT_EQ(Seen(), (Strings{"5:a", "7:c"}));
    // A missing handler is logged and the event consumed.
    lua->State()->DoString("Network.OnSocket = nil");
    NetworkManager::AddEvent(8, std::make_shared<ByteBuffer>());
    world.Tick();
    // An event without a handler is not kept for later, so it cannot block the ones behind it.
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(SocketSession, ADispatchThatFeedsItselfCannotHoldTheFrame) {
    // Each connect event's window close queues another: without a bound the step never ends.
    NetworkManager::closeConnectPage = [] { NetworkManager::AddEvent(101, std::make_shared<ByteBuffer>()); };
    NetworkManager::AddEvent(101, std::make_shared<ByteBuffer>());
    // Lua has seen 2, 4 and 6 events after the three frames. In frames 2 and 3 the event found is
    // the one left over from the frame before.
    for (size_t frame = 1; frame <= 3; ++frame) {
        world.Tick();
        // The event found, and the one its dispatch added; the next waits.
        EXPECT_EQ(Seen().size(), 2 * frame);
        EXPECT_EQ(Queued(), 1u);
    }
    size_t lines = 0;
    // The comparison counts as 1 for a matching line and 0 for another.
    for (const auto& e : log.entries()) lines += e.message.find("wait for the next frame") != std::string::npos;
    EXPECT_EQ(lines, 1u);  // once while it lasts
}

TEST_F(SocketSession, QueuedMessagesAndHeartbeatsGoOutOnlyWhileLoggedIn) {
    auto queued = std::make_shared<ByteBuffer>();
    queued->WriteMessage(11, "queued");
    NetworkManager::AddMessage(queued);
    net->OnHeart();  // not logged in: nothing
    world.Tick();
    // Still open: the message was kept in the queue, not dropped, and goes out after the connect.
    EXPECT_FALSE(queued->IsClosed());
    EXPECT_TRUE(Seen().empty());
    Connect();
    // Dispatches the connect event and sends the waiting message, so it reaches the server ahead
    // of the heartbeat.
    world.Tick();
    net->OnHeart();
    ASSERT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.received.size() == 2; }));
    // A heartbeat is message 10000 with an empty body.
    EXPECT_EQ(server.Snapshot().received, (std::vector<Loop::Frame>{{11, "queued"}, {10000, ""}}));
    EXPECT_TRUE(queued->IsClosed());
}

TEST_F(SocketSession, TheScriptsSideOfTheManager) {
    net->OnInit();
    net->Unload();
    // OnInit calls the script function Start, and Unload the one of the same name.
    EXPECT_EQ(Lua("table.concat(calls, ',')"), "Start,Unload");
    const ScriptValue args[] = {21.0};
    const auto result = net->CallMethod("Twice", args);
    // The optional is checked first, since reading the result of a failed call would be undefined.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::get<double>(result->at(0)), 42.0);
    EXPECT_EQ(LuaHelper::GetNetManager(), net);
    EXPECT_EQ(AppConstLua::Ip, net->ip);
    EXPECT_EQ(net->ip, NetworkManager::GetIP());
    // The end releases the socket.
    Connect();
    facade.RemoveManager(ManagerName::Network);
    world.Tick();
    // The manager is gone after the removal, so the pointer must not be used again.
    net = nullptr;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "~NetworkManager was destroy"));
    // A static flag, so it can still be read after the client has gone with its manager.
    EXPECT_FALSE(SocketClient::loggedIn);
    EXPECT_TRUE(server.WaitUntil([](const Loop::GameServer::Stats& s) { return s.open == 0; }));
}

TEST_F(SocketSession, LuaBuildsAndReadsBuffers) {
    // The first four bytes hold the total length, 4 + 4 + 3 = 11, highest byte first; the next
    // four hold the id 7, then come the letters of "abc".
    EXPECT_EQ(Lua("(function() local b = Corvane.ByteBuffer.New(); b:WriteMessage(7, 'abc'); b.sendTime = 1234;"
                  " return table.concat(b:ToBytes(), ' ') .. '/' .. b.mainId .. '/' .. b.sendTime end)()"),
              "0 0 0 11 0 0 0 7 97 98 99/7/1234");
    // The string is led by a two-byte length, 0 and 3; the bytes 1 and 2 after it read as 1 * 256
    // + 2 = 258.
    EXPECT_EQ(Lua("(function() local b = Corvane.ByteBuffer.New('\\0\\3abc\\1\\2'); return b:ReadString() .. b:ReadShort() end)()"),
              "abc258");
    for (const auto& [script, message] : std::vector<std::pair<std::string, std::string>>{
             {"Corvane.ByteBuffer.New('\\1'):ReadInt()", "ByteBuffer.ReadInt: read past the end"},
             {"Corvane.ByteBuffer.New():ReadInt()", "a write buffer cannot be read"},
             {"Corvane.ByteBuffer.New():WriteMessage(70000, '')", "outside 0..65535"},
         }) {
        SCOPED_TRACE(script);
        // pcall turns the error into a second result and select(2, ...) picks it, so the text can
        // be compared here.
        const std::string error = Lua("select(2, pcall(function() return " + script + " end))");
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST_F(SocketSession, LogLinesCarryTheLocalTimeInTheirPatterns) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        int64_t utcMs;
        const char* log;
        const char* sendConnect;
    };
    // The hour runs from 01 to 12 without a day half, so midnight and noon both print 12. The
    // second text has four fraction digits: 42 ms is 042 in the first and 0420 in the second.
    const std::vector<Case> cases = {
        {1798463109042, "2026-12-28 01:05:09:042", "2026 - 12 - 28 01: 05:09: 0420"},  // 13:05 UTC
        {1798416000000, "2026-12-28 12:00:00:000", "2026 - 12 - 28 12: 00:00: 0000"},  // midnight
        {1798459200999, "2026-12-28 12:00:00:999", "2026 - 12 - 28 12: 00:00: 9990"},  // noon
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetLogTime(c.utcMs), c.log);
        EXPECT_EQ(SendConnectTime(c.utcMs), c.sendConnect);
    }
    // Fixes the clock to the first case, so both log lines can be compared to the millisecond.
    Engine::UtcClock::Set([] { return int64_t(1798463109042); });
    AppConstLua::SocketAddress = "127.0.0.1";
    AppConstLua::SocketPort = server.Port();
    net->SendConnect();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "NetWork SendConnect:2026 - 12 - 28 01: 05:09: 0420"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "开始连接服务器 host：127.0.0.1 time:2026-12-28 01:05:09:042"));
    // SendConnect only starts the connect; its event is awaited before the test ends.
    ASSERT_TRUE(FramesUntilSeen(1));
}

}  // namespace

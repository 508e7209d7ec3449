/*
 * Checks the TCP client against a game server running in the same process. A Session joins a
 * client to a Recorder, whose sink copies each completion into a list; tests start connects and
 * writes, wait until the list meets a condition and then inspect it. Connection attempts are told
 * apart by a generation number that each completion carries, and a completion from an older one is
 * counted as stale. Since completions can arrive while a test is still running on, results are
 * awaited through WaitUntil before they are read.
 */
#include "engine/tcp/TcpClient.h"

#include "GameServer.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Engine::Tcp::AddressFamily;
using Engine::Tcp::TcpClient;
using Engine::Tcp::TcpEvent;
using Kind = TcpEvent::Kind;

// Holds its own copy of a completion's bytes, so tests can look at it long after the sink has
// returned.
struct Seen {
    Kind kind;
    uint64_t generation;
    std::error_code error;
    std::string data;
    // The number given to Write, which comes back with that write's completion.
    int32_t state;
};

// Records every completion the client delivers; `client` is set once the client exists so the
// sink can check, under the client's lock, that each completion belongs to the current connection.
class Recorder {
public:
    // The returned sink keeps a pointer to this recorder, so the recorder has to outlive the
    // client that calls it.
    TcpClient::Sink Sink() {
        return [this](const TcpEvent& e) {
            // Compared before mutex_ is taken, so the client is not called with that lock held.
            const bool current = client && e.generation == client->Generation();
            std::lock_guard lock(mutex_);
            // A stale event is counted but still recorded, so it can also be found in the list.
            if (!current) ++stale_;
            seen_.push_back({e.kind, e.generation, e.error,
                             std::string(reinterpret_cast<const char*>(e.data.data()), e.data.size()), e.state});
            changed_.notify_all();
        };
    }

    // The condition runs with mutex_ held, so it must use the list it is given; calling All or
    // Stale from it would lock the same mutex twice. A condition that is already met returns at
    // once, and a timeout gives false.
    bool WaitUntil(const std::function<bool(const std::vector<Seen>&)>& done, std::chrono::milliseconds timeout = 10s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return done(seen_); });
    }
    std::vector<Seen> All() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::size_t Stale() {
        std::lock_guard lock(mutex_);
        return stale_;
    }

    // While this is null, an arriving completion counts as stale, so it must be set before the
    // first Connect.
    TcpClient* client = nullptr;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
    std::size_t stale_ = 0;
};

std::size_t Count(const std::vector<Seen>& seen, Kind kind) {
    std::size_t n = 0;
    for (const auto& s : seen) n += s.kind == kind;
    return n;
}

// TCP does not keep message borders, so tests compare the joined bytes and not the single reads.
std::string ReadBytes(const std::vector<Seen>& seen) {
    std::string out;
    for (const auto& s : seen)
        if (s.kind == Kind::Read) out += s.data;
    return out;
}

std::vector<uint8_t> ToVector(const std::string& s) { return {s.begin(), s.end()}; }

// The order of the members matters: the recorder is built before the client that takes its sink,
// and destroyed after it.
struct Session {
    Recorder recorder;
    TcpClient client;
    explicit Session(std::shared_ptr<Engine::Tcp::IResolver> resolver = nullptr)
        : client(recorder.Sink(), std::move(resolver)) {
        recorder.client = &client;
    }

    // Meant for a session's first connection: it waits for exactly one Connect completion and then
    // looks at the first event recorded.
    void ConnectAndWait(uint16_t port) {
        client.Connect(AddressFamily::InterNetwork, "127.0.0.1", port);
        ASSERT_TRUE(recorder.WaitUntil([](const auto& s) { return Count(s, Kind::Connect) == 1; }));
        ASSERT_FALSE(recorder.All().front().error);
    }
};

// A port on 127.0.0.1 with nothing listening: bound once, then released.
uint16_t ClosedPort() {
    // Port 0 lets the system choose a free port. The acceptor closes when the function returns, so
    // a later connect to that port is refused.
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

TEST(TcpClient, WritesGoOutWholeInCallOrderAndReadsAreAtMostOneReadBuffer) {
    Loop::GameServer server;
    server.SetEcho(true);
    Session s;
    s.ConnectAndWait(server.Port());
    // Read back from the live connection, so the values are those in force and not just those
    // asked for.
    const auto options = s.client.QueryOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->sendTimeoutMs, 1000);
    EXPECT_TRUE(options->noDelay);

    // An empty body and one of 200000 bytes are put between short ones, so a frame much larger
    // than a read buffer must not mix with its neighbours.
    const std::vector<Loop::Frame> frames = {
        {7, "abc"}, {8, ""}, {9, std::string(200000, 'x')}, {10, "tail"}};
    std::string expected;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        expected += Loop::EncodeFrame(frames[i].id, frames[i].body);
        // Each write gets its own number, 100 to 103, so the order of the completions can be
        // compared with the order of the calls.
        ASSERT_TRUE(s.client.Write(ToVector(Loop::EncodeFrame(frames[i].id, frames[i].body)), int32_t(100 + i)));
    }
    // Waits for a number of bytes, as the number of reads they arrive in is not fixed.
    ASSERT_TRUE(s.recorder.WaitUntil([&](const auto& seen) { return ReadBytes(seen).size() >= expected.size(); }));
    const auto seen = s.recorder.All();
    EXPECT_EQ(ReadBytes(seen), expected);
    std::vector<int32_t> states;
    for (const auto& e : seen) {
        if (e.kind == Kind::Write) {
            EXPECT_FALSE(e.error);
            states.push_back(e.state);
        }
        if (e.kind == Kind::Read) {
            EXPECT_LE(e.data.size(), TcpClient::MaxRead);
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{100, 101, 102, 103}));
    // The server took the stream apart into the same four frames, so no write was split up by
    // another.
    EXPECT_EQ(server.Snapshot().received, frames);
    EXPECT_EQ(s.recorder.Stale(), 0u);
}

TEST(TcpClient, ReadsCarryExactlyWhatTheServerSentThenAnEmptyReadWhenItCloses) {
    Loop::GameServer server;
    // A frame with id 5 makes the server answer with these two frames.
    server.Script(5, {{500, "first"}, {501, std::string(30000, 'y')}});
    Session s;
    s.ConnectAndWait(server.Port());
    ASSERT_TRUE(s.client.Write(ToVector(Loop::EncodeFrame(5, "go")), 0));
    // Waiting here puts the scripted answers ahead of the frames pushed next, which the expected
    // byte order relies on.
    ASSERT_TRUE(server.WaitUntil([](const auto& st) { return st.received.size() == 1; }));
    server.PushSplit({600, "split over many writes"}, 3);
    // A length of 4 is less than the header itself. The client does not look into frames, so these
    // bytes must arrive unchanged like any others.
    server.PushBadLength(4, 601);
    server.Push({602, ""});
    server.CloseSessions();

    const std::string expected = Loop::EncodeFrame(500, "first") + Loop::EncodeFrame(501, std::string(30000, 'y')) +
                                 Loop::EncodeFrame(600, "split over many writes") + Loop::EncodeHeader(4, 601) +
                                 Loop::EncodeFrame(602, "");
    // The end of the stream is a read without data, and it has to be the last event.
    ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) {
        return !seen.empty() && seen.back().kind == Kind::Read && seen.back().data.empty();
    }));
    const auto seen = s.recorder.All();
    EXPECT_EQ(ReadBytes(seen), expected);
    EXPECT_FALSE(seen.back().error) << "the peer's close is an empty read, not an error";
    EXPECT_GT(Count(seen, Kind::Read), 3u) << "the split frame arrives over several reads";
    EXPECT_TRUE(s.client.IsConnected()) << "the owner decides when to close";
}

TEST(TcpClient, ConnectOutcomesArriveAsConnectCompletions) {
    Loop::GameServer server;
    using R = Engine::Tcp::ResolvedAddress;
    auto resolver = std::make_shared<Engine::Tcp::StaticResolver>();
    // The IPv6 address comes first, so a connect that asks for IPv4 has to pass over it and take
    // the second.
    resolver->addresses["game.test"] = {{"::1", AddressFamily::InterNetworkV6}, {"127.0.0.1", AddressFamily::InterNetwork}};
    resolver->addresses["v6only.test"] = {R{"::1", AddressFamily::InterNetworkV6}};
    resolver->addressFailures["broken.test"] = asio::error::host_not_found_try_again;
    struct Case {
        const char* name;
        AddressFamily family;
        std::string host;
        uint16_t port;
        std::error_code want;  // empty: connected
    };
    const std::error_code refused = asio::error::connection_refused;
    const Case cases[] = {
        {"numeric address", AddressFamily::InterNetwork, "127.0.0.1", server.Port(), {}},
        {"name: first address of the family", AddressFamily::InterNetwork, "game.test", server.Port(), {}},
        {"refused", AddressFamily::InterNetwork, "127.0.0.1", ClosedPort(), refused},
        {"unknown name", AddressFamily::InterNetwork, "nowhere.test", server.Port(), asio::error::host_not_found},
        {"no address of the family", AddressFamily::InterNetwork, "v6only.test", server.Port(), asio::error::host_not_found},
        {"lookup failure", AddressFamily::InterNetwork, "broken.test", server.Port(), asio::error::host_not_found_try_again},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so that exactly one Connect completion is expected and no
        // earlier state carries over.
        Session s(resolver);
        const uint64_t gen = s.client.Connect(c.family, c.host, c.port);
        ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) { return Count(seen, Kind::Connect) == 1; }));
        const auto seen = s.recorder.All();
        // The completion carries the number Connect returned, which is how a caller matches the
        // two.
        EXPECT_EQ(seen.front().generation, gen);
        EXPECT_EQ(seen.front().error, c.want) << seen.front().error.message();
        // An empty error code converts to false, so a case without an expected error must end up
        // connected.
        EXPECT_EQ(s.client.IsConnected(), !c.want);
        EXPECT_EQ(s.client.Write({1, 2, 3}, 0), !c.want) << "writes need an established connection";
    }
    // An IPv4 address cannot be reached from an IPv6 socket: some error, never a connection.
    Session s;
    s.client.Connect(AddressFamily::InterNetworkV6, "127.0.0.1", server.Port());
    ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) { return Count(seen, Kind::Connect) == 1; }));
    EXPECT_TRUE(s.recorder.All().front().error);
}

TEST(TcpClient, CloseAndReconnectLeaveNoTraceOfTheOldConnection) {
    Loop::GameServer server;
    server.SetEcho(true);
    Session s;
    EXPECT_FALSE(s.client.Write({1}, 0)) << "before any connection";
    s.ConnectAndWait(server.Port());
    const uint64_t first = s.client.Generation();
    // Fifty echoed frames keep reads and writes under way when Close is called.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.client.Write(ToVector(Loop::EncodeFrame(1, std::string(1000, 'a'))), i));
    s.client.Close();
    // Closing twice is allowed, and the second call has nothing left to do.
    s.client.Close();
    EXPECT_FALSE(s.client.IsConnected());
    EXPECT_FALSE(s.client.Write({1}, 0)) << "after close";
    // From this index on, no event may belong to the first connection.
    const std::size_t beforeReconnect = s.recorder.All().size();

    const uint64_t second = s.client.Connect(AddressFamily::InterNetwork, "127.0.0.1", server.Port());
    EXPECT_GT(second, first);
    // Connecting again while connected closes the current connection first.
    ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) { return Count(seen, Kind::Connect) == 2; }));
    const uint64_t third = s.client.Connect(AddressFamily::InterNetwork, "127.0.0.1", server.Port());
    ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) { return Count(seen, Kind::Connect) == 3; }));
    ASSERT_TRUE(s.client.Write(ToVector(Loop::EncodeFrame(2, "new")), 77));
    ASSERT_TRUE(s.recorder.WaitUntil([](const auto& seen) { return Count(seen, Kind::Read) > 0 && seen.back().kind == Kind::Read; }));
    // Three accepted and one open shows that the server has seen both earlier connections end.
    ASSERT_TRUE(server.WaitUntil([](const auto& st) { return st.open == 1 && st.accepted == 3; }));

    const auto seen = s.recorder.All();
    for (std::size_t i = beforeReconnect; i < seen.size(); ++i) {
        EXPECT_NE(seen[i].generation, first) << "event " << i;
        // The Connect completion of the second connection is expected in this stretch; reads and
        // writes may come only from the third.
        if (seen[i].kind != Kind::Connect) {
            EXPECT_EQ(seen[i].generation, third) << "event " << i;
        }
    }
    EXPECT_EQ(s.recorder.Stale(), 0u);
}

TEST(GameServer, ABadLengthFromTheClientEndsOnlyThatSession) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ends;
    };
    // The length field counts the 8 header bytes as well, so 8 means a frame with an empty body
    // and is the smallest one accepted.
    const Case cases[] = {
        {"below the header", Loop::EncodeHeader(7, 1), true},
        {"negative", Loop::EncodeHeader(-1, 1), true},
        {"over the limit", Loop::EncodeHeader(Loop::GameServer::MaxFrame + 1, 1), true},
        {"exactly the header", Loop::EncodeHeader(8, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts the error and session counters at zero.
        Loop::GameServer server;
        server.SetEcho(true);
        // The second session shows that the server goes on serving others after it drops the bad
        // one.
        Session bad, good;
        bad.ConnectAndWait(server.Port());
        good.ConnectAndWait(server.Port());
        ASSERT_TRUE(bad.client.Write(ToVector(c.bytes), 0));
        ASSERT_TRUE(good.client.Write(ToVector(Loop::EncodeFrame(2, "ok")), 0));
        ASSERT_TRUE(good.recorder.WaitUntil([](const auto& seen) { return ReadBytes(seen) == Loop::EncodeFrame(2, "ok"); }));
        if (c.ends) {
            // The list already holds the Connect completion, so looking at its last element is
            // valid from the start.
            ASSERT_TRUE(bad.recorder.WaitUntil([](const auto& seen) {
                return seen.back().kind == Kind::Read && seen.back().data.empty();
            }));
            // The client may see the close before the server has counted the session closed.
            EXPECT_TRUE(server.WaitUntil([](const auto& stats) { return stats.open == 1u; }));
            EXPECT_EQ(server.Snapshot().protocolErrors, 1u);
            EXPECT_EQ(server.Snapshot().open, 1u);
        } else {
            // The shortest valid frame is echoed like any other, and the session stays open.
            ASSERT_TRUE(bad.recorder.WaitUntil([](const auto& seen) { return ReadBytes(seen) == Loop::EncodeHeader(8, 1); }));
            EXPECT_EQ(server.Snapshot().protocolErrors, 0u);
        }
    }
}

TEST(TcpClientThreads, ReconnectsWithReadsAndWritesInFlight) {
    Loop::GameServer server;
    server.SetEcho(true);
    Session s;
    // Shared with the writer thread, hence atomic, as is the counter of accepted writes.
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    // A second thread writes all the time, so writes race every close and reconnect.
    std::thread writer([&] {
        int i = 0;
        while (!stop) {
            // Write gives false while no connection is established, which is expected between
            // cycles, so only accepted writes are counted. Body sizes run from 0 to 4999 bytes.
            if (s.client.Write(ToVector(Loop::EncodeFrame(3, std::string(std::size_t(i % 5000), 'w'))), i)) ++accepted;
            ++i;
            std::this_thread::yield();
        }
    });
    constexpr int Cycles = 200;
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        s.client.Connect(AddressFamily::InterNetwork, "127.0.0.1", server.Port());
        // The list is never cleared, so the wait is for the total number of Connect completions to
        // reach this cycle's number.
        ASSERT_TRUE(s.recorder.WaitUntil([&](const auto& seen) { return Count(seen, Kind::Connect) == std::size_t(cycle); }));
        // The close follows the push at once or after a millisecond, and in every third cycle the
        // server closes as well. In cycle 6 both the pause and the server's close occur.
        server.Push({4, std::string(20000, 'p')});
        if (cycle % 3 == 0) server.CloseSessions();
        if (cycle % 2 == 0) std::this_thread::sleep_for(1ms);
        s.client.Close();
    }
    stop = true;
    // The writer has to finish before the results are read, so that no further write is under way.
    writer.join();
    EXPECT_EQ(s.recorder.Stale(), 0u) << "a completion of an older connection reached the sink";
    EXPECT_GT(accepted.load(), 0);
    const auto seen = s.recorder.All();
    for (const auto& e : seen) {
        if (e.kind == Kind::Connect) {
            EXPECT_FALSE(e.error) << e.error.message();
        }
    }
    // The server notices a close on its own time, so the final counts are waited for, not read
    // once.
    EXPECT_TRUE(server.WaitUntil([](const auto& st) { return st.accepted == Cycles && st.open == 0; }));
    EXPECT_EQ(server.Snapshot().protocolErrors, 0u) << "every write went out whole";
}

TEST(SystemResolver, GivesEachAddressWithItsFamily) {
    Engine::Tcp::SystemResolver resolver;
    using R = Engine::Tcp::ResolvedAddress;
    // Numeric addresses come back as they are with their matching family, so these results do not
    // depend on name service.
    EXPECT_EQ(resolver.GetHostAddresses("127.0.0.1"), (std::vector<R>{{"127.0.0.1", AddressFamily::InterNetwork}}));
    EXPECT_EQ(resolver.GetHostEntry("::1"), (std::vector<R>{{"::1", AddressFamily::InterNetworkV6}}));
    // Which addresses this name has differs between machines, so only an empty answer counts as
    // wrong.
    const auto local = resolver.GetHostAddresses("localhost");
    EXPECT_FALSE(local.empty());
}

}  // namespace

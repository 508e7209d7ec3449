/*
 * Runs a loopback TCP server that cuts incoming bytes into length-prefixed frames, records them
 * and answers by echo or script. One thread runs the asio context: reads go through Cut and Answer
 * to Queue, and Next writes each session's queue in order. Public push and close calls post their
 * work to that thread, so session state needs no lock. Scripts, the echo flag and the statistics
 * are shared with callers under mutex_, and changed_ wakes waiters when the statistics change.
 */
#include "GameServer.h"

#include <array>
#include <deque>
#include <set>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

namespace Loop {

using asio::ip::tcp;

namespace {

void PutBe32(std::string& out, int32_t v) {
    const auto u = uint32_t(v);
    out.push_back(char(u >> 24));
    out.push_back(char(u >> 16));
    out.push_back(char(u >> 8));
    out.push_back(char(u));
}

// Each byte goes through uint8_t first, or a signed char such as E9 would spread its sign over the
// higher bytes. 00 00 03 E9 gives 1001.
int32_t GetBe32(const char* p) {
    const auto b = [p](int i) { return uint32_t(uint8_t(p[i])); };
    return int32_t(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

}  // namespace

std::string EncodeHeader(int32_t totalLength, int32_t id) {
    std::string out;
    PutBe32(out, totalLength);
    PutBe32(out, id);
    return out;
}

// The length counts the 8 header bytes too, so an empty body gives 8.
std::string EncodeFrame(int32_t id, std::string_view body) {
    std::string out = EncodeHeader(int32_t(body.size() + 8), id);
    out.append(body);
    return out;
}

// Pending handlers hold the session by shared_ptr, so it outlives its removal from the set until
// the last of them has run.
struct GameServer::Session {
    struct Item {
        std::string bytes;
        std::chrono::milliseconds pause{0};  // waited before this write
        bool close = false;                  // end the session here instead of writing
    };
    explicit Session(tcp::socket s) : socket(std::move(s)), timer(socket.get_executor()) {}

    tcp::socket socket;
    asio::steady_timer timer;
    std::array<char, 4096> buffer{};
    std::string pending;  // received bytes not yet cut into frames
    std::deque<Item> out;
    // True during a write or a pause, so Queue starts no second chain and writes never overlap on
    // the socket.
    bool writing = false;
    bool open = true;
};

struct GameServer::Impl {
    explicit Impl(GameServer& s) : server(s), acceptor(context) {}

    GameServer& server;
    asio::io_context context;
    // Keeps run() from returning for lack of work until the destructor resets it.
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
    tcp::acceptor acceptor;
    std::set<std::shared_ptr<Session>> sessions;  // I/O thread only
    std::thread thread;

    void Accept() {
        acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
            if (ec) return;  // the acceptor was closed
            std::error_code ignored;
            // Turns off Nagle's algorithm, so small pieces are not held back to be merged.
            socket.set_option(tcp::no_delay(true), ignored);
            auto s = std::make_shared<Session>(std::move(socket));
            sessions.insert(s);
            {
                std::lock_guard lock(server.mutex_);
                ++server.stats_.accepted;
                ++server.stats_.open;
            }
            server.changed_.notify_all();
            Read(s);
            Accept();
        });
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s](std::error_code ec, std::size_t n) {
            if (!s->open) return;
            if (ec) {
                Drop(s);
                return;
            }
            s->pending.append(s->buffer.data(), n);
            if (Cut(s)) Read(s);
        });
    }

    // Cuts every whole frame out of the session's pending bytes; false when the session ended.
    bool Cut(const std::shared_ptr<Session>& s) {
        // Frames are consumed by moving this offset, and the bytes are erased once after the loop.
        // With 13 bytes pending and a first frame of 8, the last 5 stay for the next read.
        std::size_t at = 0;
        while (s->pending.size() - at >= 8) {
            const int32_t total = GetBe32(s->pending.data() + at);
            const int32_t id = GetBe32(s->pending.data() + at + 4);
            // Checked before waiting for the body: a total of 0 would never advance the offset,
            // and a negative one would turn huge as size_t.
            if (total < 8 || total > MaxFrame) {
                {
                    std::lock_guard lock(server.mutex_);
                    ++server.stats_.protocolErrors;
                }
                Drop(s);
                return false;
            }
            if (s->pending.size() - at < std::size_t(total)) break;
            Frame f{id, s->pending.substr(at + 8, std::size_t(total) - 8)};
            at += std::size_t(total);
            Answer(s, f);
        }
        s->pending.erase(0, at);
        return true;
    }

    // Replies are copied under the lock and queued after it is released. With echo on, the echo
    // goes out before the scripted replies.
    void Answer(const std::shared_ptr<Session>& s, const Frame& f) {
        std::vector<Frame> replies;
        {
            std::lock_guard lock(server.mutex_);
            server.stats_.received.push_back(f);
            if (server.echo_) replies.push_back(f);
            if (auto it = server.scripts_.find(f.id); it != server.scripts_.end())
                replies.insert(replies.end(), it->second.begin(), it->second.end());
        }
        server.changed_.notify_all();
        for (const auto& r : replies) Queue(s, {EncodeFrame(r.id, r.body)});
    }

    void Queue(const std::shared_ptr<Session>& s, Session::Item item) {
        if (!s->open) return;
        s->out.push_back(std::move(item));
        if (!s->writing) Next(s);
    }

    void Next(const std::shared_ptr<Session>& s) {
        if (!s->open || s->out.empty()) {
            s->writing = false;
            return;
        }
        s->writing = true;
        if (s->out.front().pause.count() > 0) {
            s->timer.expires_after(s->out.front().pause);
            // Cleared before the wait, so the next pass sends this same item instead of pausing
            // again. A wait cancelled by Drop also lands in Next, which stops at the closed
            // session.
            s->out.front().pause = std::chrono::milliseconds(0);
            s->timer.async_wait([this, s](std::error_code) { Next(s); });
            return;
        }
        if (s->out.front().close) {
            Drop(s);
            return;
        }
        // The item stays at the front until the write completes, because asio reads from its
        // bytes; push_back on a deque leaves that reference valid.
        asio::async_write(s->socket, asio::buffer(s->out.front().bytes), [this, s](std::error_code ec, std::size_t) {
            if (!s->open) return;
            if (ec) {
                Drop(s);
                return;
            }
            s->out.pop_front();
            Next(s);
        });
    }

    // The open flag makes a second call do nothing, so the open count falls once per session, and
    // handlers still to run see it and stop.
    void Drop(const std::shared_ptr<Session>& s) {
        if (!s->open) return;
        s->open = false;
        s->writing = false;
        std::error_code ignored;
        s->timer.cancel();
        s->socket.shutdown(tcp::socket::shutdown_both, ignored);
        s->socket.close(ignored);
        sessions.erase(s);
        {
            std::lock_guard lock(server.mutex_);
            --server.stats_.open;
        }
        server.changed_.notify_all();
    }

    // Runs `f` for every open session on the I/O thread.
    void ForEach(std::function<void(const std::shared_ptr<Session>&)> f) {
        asio::post(context, [this, f = std::move(f)] {
            // Iterates over a copy because f may drop a session, which erases it from the set.
            const auto copy = sessions;
            for (const auto& s : copy) f(s);
        });
    }
};

// Port 0 lets the system choose a free port, which can be read only after bind. The first accept
// is started before the thread, so run() has it waiting.
GameServer::GameServer() : impl_(std::make_unique<Impl>(*this)) {
    const tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(local.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(local);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->context.run(); });
}

// Closing is posted to the I/O thread, which owns the sessions. Once the guard is released, run()
// returns after the cancelled handlers have finished, and the join keeps Impl alive until then.
GameServer::~GameServer() {
    asio::post(impl_->context, [impl = impl_.get()] {
        std::error_code ignored;
        impl->acceptor.close(ignored);
        const auto copy = impl->sessions;
        for (const auto& s : copy) impl->Drop(s);
    });
    impl_->work.reset();
    impl_->thread.join();
}

void GameServer::SetEcho(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

// Replaces any earlier script for the id; frames already answered are unaffected.
void GameServer::Script(int32_t id, std::vector<Frame> replies) {
    std::lock_guard lock(mutex_);
    scripts_[id] = std::move(replies);
}

void GameServer::Push(const Frame& frame) { PushBytes(EncodeFrame(frame.id, frame.body)); }

// Reaches the sessions open when the posted work runs, not those accepted later.
void GameServer::PushBytes(std::string bytes) {
    impl_->ForEach([impl = impl_.get(), bytes = std::move(bytes)](const auto& s) { impl->Queue(s, {bytes}); });
}

void GameServer::PushSplit(const Frame& frame, std::size_t chunkSize, std::chrono::milliseconds pause) {
    const std::string bytes = EncodeFrame(frame.id, frame.body);
    // A step of 0 would never end the loop below. A 20-byte frame in chunks of 8 goes out as 8, 8
    // and 4 bytes, with the pause before the second and third.
    if (chunkSize == 0) chunkSize = 1;
    impl_->ForEach([impl = impl_.get(), bytes, chunkSize, pause](const auto& s) {
        for (std::size_t at = 0; at < bytes.size(); at += chunkSize)
            impl->Queue(s, {bytes.substr(at, chunkSize), at == 0 ? std::chrono::milliseconds(0) : pause});
    });
}

// Sends just a header, with the given length unchecked, so a client can be shown a length that
// matches no frame.
void GameServer::PushBadLength(int32_t totalLength, int32_t id) { PushBytes(EncodeHeader(totalLength, id)); }

// The close waits its turn in the queue, so bytes queued earlier are written first and later ones
// are discarded.
void GameServer::CloseSessions() {
    impl_->ForEach([impl = impl_.get()](const auto& s) { impl->Queue(s, {{}, {}, true}); });
}

GameServer::Stats GameServer::Snapshot() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// Tests the condition before waiting and after each wake-up, and returns its last result on
// timeout. It runs with mutex_ held, so it should work from the Stats passed in rather than call
// Snapshot.
bool GameServer::WaitUntil(const std::function<bool(const Stats&)>& done, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(stats_); });
}

}  // namespace Loop

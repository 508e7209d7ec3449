/*
 * Runs one TCP connection as a chain of handlers on a private I/O thread. Connect prepares the
 * socket on the caller's thread and posts the rest: lookup if needed, connect, then a read that
 * starts the next one. Write fills a queue that StartWrite and OnWrite drain one entry at a time.
 * Handlers share the connection by pointer and check IsCurrent under the lock before acting, so
 * Close only has to mark the connection and post the socket's shutdown.
 */
#include "engine/tcp/TcpClient.h"

#include "engine/core/Log.h"

#include <array>
#include <deque>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <sys/socket.h>
#include <sys/time.h>

namespace Engine::Tcp {

using asio::ip::tcp;

// Every operation on a socket runs on the I/O thread (set-up aside, which happens before the
// socket is shared), so the socket object itself is never touched by two threads.
struct TcpClient::Io {
    asio::io_context context;
    // Keeps run() from returning while there is nothing to do, as before the first Connect;
    // without it the thread would end early.
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
    std::thread thread;
};

struct TcpClient::Connection {
    struct PendingWrite {
        std::vector<uint8_t> bytes;
        int32_t state = 0;
    };
    Connection(asio::io_context& io, uint64_t gen) : socket(io), generation(gen) {}

    tcp::socket socket;
    const uint64_t generation;
    // Guarded by the client's lock.
    bool closed = false;
    bool connected = false;
    bool writing = false;               // a write is in flight or posted
    std::deque<PendingWrite> writes;    // the front is the one in flight
    // Read target of this connection's one outstanding read (I/O thread only).
    std::array<uint8_t, MaxRead> buffer{};
};

TcpClient::TcpClient(Sink sink, std::shared_ptr<IResolver> resolver)
    : io_(std::make_unique<Io>()),
      sink_(std::move(sink)),
      resolver_(resolver ? std::move(resolver) : std::make_shared<SystemResolver>()) {
    // Started in the body, once the sink and resolver are in place, because handlers use both.
    io_->thread = std::thread([io = io_.get()] {
        // An exception from a handler leaves run(), so the loop enters it again and later handlers
        // still run. A normal return means the work guard is gone and the handlers are finished.
        for (;;) {
            try {
                io->context.run();
                return;
            } catch (const std::exception& e) {
                Log::Error(std::string("tcp: a completion failed: ") + e.what());
            }
        }
    });
}

// The order matters: Close posts the socket's shutdown, dropping the guard lets run() finish once
// the remaining handlers are done, and join waits for them because they use this object. Must not
// run on the I/O thread, for example from the sink, as a thread cannot join itself.
TcpClient::~TcpClient() {
    Close();
    io_->work.reset();
    io_->thread.join();
}

// The caller holds the lock. A handler must ask again after anything that may have let Close or
// Connect in: an unlocked stretch or a sink call.
bool TcpClient::IsCurrent(const ConnectionPtr& c) const { return !c->closed && c == current_; }

void TcpClient::Deliver(const TcpEvent& e) {
    if (sink_) sink_(e);
}

uint64_t TcpClient::Connect(AddressFamily family, const std::string& host, uint16_t port) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    // Taken before the set-up that can throw, so a failed Connect still uses up a generation and
    // leaves no current connection.
    const uint64_t gen = ++generation_;
    auto c = std::make_shared<Connection>(io_->context, gen);
    const tcp protocol = family == AddressFamily::InterNetworkV6 ? tcp::v6() : tcp::v4();
    c->socket.open(protocol);
    // Splits milliseconds into seconds and microseconds: 1000 gives 1 and 0, while 1500 would give
    // 1 and 500000.
    timeval timeout{SendTimeoutMs / 1000, (SendTimeoutMs % 1000) * 1000};
    if (::setsockopt(c->socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
        throw std::system_error(errno, std::system_category(), "send timeout");
    c->socket.set_option(tcp::no_delay(true));
    current_ = c;

    std::error_code literal;
    const auto address = asio::ip::make_address(host, literal);
    asio::post(io_->context, [this, c, family, host, port, address, isLiteral = !literal] {
        std::unique_lock lock(mutex_);
        if (!IsCurrent(c)) return;
        asio::ip::address target = address;
        if (!isLiteral) {
            // The lookup may block: the owner must not wait for it to close or write.
            lock.unlock();
            // This error stands if no entry has the wanted family; otherwise make_address
            // overwrites it with its own result.
            std::error_code ec = asio::error::host_not_found;
            try {
                for (const auto& entry : resolver_->GetHostAddresses(host)) {
                    if (entry.family != family) continue;
                    target = asio::ip::make_address(entry.address, ec);
                    break;
                }
            } catch (const std::system_error& e) {
                ec = e.code();
            }
            lock.lock();
            // Close or another Connect may have run while the lock was released.
            if (!IsCurrent(c)) return;
            if (ec) {
                // Reports a failed lookup the same way as a failed connect. OnConnect takes the
                // lock again, which the recursive mutex allows.
                OnConnect(c, ec);
                return;
            }
        }
        c->socket.async_connect(tcp::endpoint(target, port), [this, c](std::error_code ec) { OnConnect(c, ec); });
    });
    return gen;
}

void TcpClient::OnConnect(const ConnectionPtr& c, std::error_code ec) {
    std::lock_guard lock(mutex_);
    if (!IsCurrent(c)) return;
    if (!ec) c->connected = true;
    Deliver(TcpEvent{TcpEvent::Kind::Connect, c->generation, ec, {}, 0});
    // The sink may have closed or replaced the connection during Deliver, so it is checked again
    // before reading.
    if (!ec && IsCurrent(c)) StartRead(c);
}

void TcpClient::StartRead(const ConnectionPtr& c) {
    c->socket.async_read_some(asio::buffer(c->buffer),
                              [this, c](std::error_code ec, std::size_t n) { OnRead(c, ec, n); });
}

void TcpClient::OnRead(const ConnectionPtr& c, std::error_code ec, std::size_t n) {
    std::lock_guard lock(mutex_);
    if (!IsCurrent(c)) return;
    TcpEvent e{TcpEvent::Kind::Read, c->generation, {}, {}, 0};
    if (ec == asio::error::eof) n = 0;  // the peer closed: an empty read, as a zero-byte receive
    else if (ec) e.error = ec;
    else e.data = std::span<const uint8_t>(c->buffer.data(), n);
    // The data points into the connection's buffer, which is cleared and reused below, so a sink
    // that needs the bytes later must copy them.
    Deliver(e);
    // Reading stops after an error or the peer's close, but the connection stays current until it
    // is closed or replaced.
    if (!ec && n > 0 && IsCurrent(c)) {
        c->buffer.fill(0);
        StartRead(c);
    }
}

bool TcpClient::Write(std::vector<uint8_t> bytes, int32_t state) {
    std::lock_guard lock(mutex_);
    const ConnectionPtr c = current_;
    if (!c || c->closed || !c->connected) return false;
    c->writes.push_back({std::move(bytes), state});
    // The flag is set here, under the lock, and not in the posted handler. Three quick calls
    // therefore post one StartWrite, and OnWrite sends the other two in turn.
    if (!c->writing) {
        c->writing = true;
        asio::post(io_->context, [this, c] {
            std::lock_guard lock(mutex_);
            StartWrite(c);
        });
    }
    return true;
}

void TcpClient::StartWrite(const ConnectionPtr& c) {
    if (!IsCurrent(c) || c->writes.empty()) {
        // Lets the next Write post a new start, since no completion is left to carry the queue on.
        c->writing = false;
        return;
    }
    // The front stays in place until its completion: deque growth never moves it.
    asio::async_write(c->socket, asio::buffer(c->writes.front().bytes),
                      [this, c](std::error_code ec, std::size_t) { OnWrite(c, ec); });
}

void TcpClient::OnWrite(const ConnectionPtr& c, std::error_code ec) {
    std::lock_guard lock(mutex_);
    if (!IsCurrent(c)) return;
    const int32_t state = c->writes.front().state;
    c->writes.pop_front();
    // The entry is already popped and writing is still true, so a Write made by the sink only
    // queues, and the StartWrite below picks it up.
    Deliver(TcpEvent{TcpEvent::Kind::Write, c->generation, ec, {}, state});
    if (ec) {
        c->writing = false;
        return;
    }
    StartWrite(c);
}

void TcpClient::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

void TcpClient::CloseLocked() {
    if (!current_) return;
    ConnectionPtr c = std::move(current_);
    current_.reset();
    // Set under the lock, so handlers already waiting to run see it and drop out.
    c->closed = true;
    c->connected = false;
    // The queue stays with the connection: an in-flight write still reads its front, and the
    // connection lives until its last completion has run.
    asio::post(io_->context, [c] {
        std::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
    });
}

bool TcpClient::IsConnected() const {
    std::lock_guard lock(mutex_);
    return current_ && current_->connected;
}

uint64_t TcpClient::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::optional<TcpClient::Options> TcpClient::QueryOptions() const {
    std::lock_guard lock(mutex_);
    if (!current_) return std::nullopt;
    Options out;
    timeval timeout{};
    socklen_t size = sizeof timeout;
    if (::getsockopt(current_->socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, &size) == 0)
        out.sendTimeoutMs = int(timeout.tv_sec * 1000 + timeout.tv_usec / 1000);
    tcp::no_delay noDelay;
    std::error_code ec;
    current_->socket.get_option(noDelay, ec);
    out.noDelay = !ec && noDelay.value();
    return out;
}

}  // namespace Engine::Tcp

/*
 * Sends each log line to one receiver: the newest live LogCapture, else the sink, else standard
 * error. One mutex guards the sink and the chain of captures, and each capture has another for its
 * entries. Write takes the first and then, through Add, the second; code holding a capture's mutex
 * must not take the sink mutex.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/core/LogCapture.h"

namespace Engine {

namespace {
// A function-local static is built on first use, so logging also works during the static
// initialisation of other files.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogCapture*& CurrentCapture() {
    static LogCapture* capture = nullptr;
    return capture;
}
std::atomic<bool> logEnabled{true};
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    // Tested before the lock, so a disabled log costs no locking.
    if (!logEnabled.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(SinkMutex());
    if (LogCapture* capture = CurrentCapture()) {
        capture->Add(level, message);
        return;
    }
    if (CurrentSink()) {
        // Runs with the mutex held, and that mutex is not recursive: a sink must not log or call
        // SetSink.
        CurrentSink()(level, message);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(message.size()), message.data());
}

void Log::SetEnabled(bool enabled) { logEnabled.store(enabled); }
bool Log::enabled() { return logEnabled.load(); }

void Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    CurrentSink() = std::move(sink);
}

LogCapture::LogCapture() {
    std::lock_guard lock(SinkMutex());
    // Each capture remembers the one it displaced, which forms the chain.
    previous_ = CurrentCapture();
    CurrentCapture() = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(SinkMutex());
    // Unlink this capture wherever it sits in the chain.
    if (CurrentCapture() == this) {
        CurrentCapture() = previous_;
        return;
    }
    // Captures may end out of order: with A and then B alive, ending A links B to A's predecessor,
    // so B's end does not bring back a dead A.
    for (LogCapture* c = CurrentCapture(); c; c = c->previous_) {
        if (c->previous_ == this) {
            c->previous_ = previous_;
            return;
        }
    }
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

// Answers a copy made under the lock, so the caller can walk it while other threads log.
std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// An empty text matches any line of that level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace Engine

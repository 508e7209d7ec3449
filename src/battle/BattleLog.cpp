/*
 * Sends each line to the installed sink, or to LDebug when there is none, under one mutex.
 */
#include "battle/BattleLog.h"

#include <mutex>

#include "framework/core/LDebug.h"

namespace Corvane::BattleLog {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

Sink& Current() {
    static Sink sink;
    return sink;
}

void Write(Level level, const std::string& msg) {
    // The lock is held while the sink runs and is not recursive, so a sink must not log through
    // here or call SetSink.
    std::lock_guard guard(Lock());
    if (Current()) {
        Current()(level, msg);
        return;
    }
    if (level == Level::Error) {
        LDebug::LogError(msg);
    } else {
        LDebug::Log(msg);
    }
}

}  // namespace

void Info(const std::string& msg) { Write(Level::Info, msg); }
void Error(const std::string& msg) { Write(Level::Error, msg); }

Sink SetSink(Sink sink) {
    std::lock_guard guard(Lock());
    Sink previous = std::move(Current());
    Current() = std::move(sink);
    return previous;
}

}  // namespace Corvane::BattleLog

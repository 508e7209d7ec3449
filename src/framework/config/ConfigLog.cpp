#include "framework/config/ConfigLog.h"

#include <string>
#include <utility>

#include "framework/core/LDebug.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

// Misses go to the deferred battle log, which keeps them only while debugging is on; the
// rest to the engine log.
void DefaultSink(ConfigLog::Channel channel, ConfigLog::Level level, std::string_view message) {
    const bool error = level == ConfigLog::Level::Error;
    if (channel == ConfigLog::Channel::Deferred) {
        if (error)
            LDebug::LogError(message);
        else
            LDebug::Log(message);
        return;
    }
    if (error)
        UtilLua::LogError(message);
    else
        UtilLua::Log(message);
}

ConfigLog::Sink& CurrentSink() {
    static ConfigLog::Sink sink = DefaultSink;
    return sink;
}

}  // namespace

void ConfigLog::SetSink(Sink sink) { CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink); }

void ConfigLog::Write(Channel channel, Level level, std::string_view message) {
    CurrentSink()(channel, level, message);
}

}  // namespace Corvane

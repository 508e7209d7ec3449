#include "framework/config/ConfigLog.h"

#include <cstdio>
#include <string>
#include <utility>

namespace Corvane {
namespace {

void DefaultSink(ConfigLog::Channel, ConfigLog::Level level, std::string_view message) {
    std::fprintf(stderr, "[config] %s %.*s\n", level == ConfigLog::Level::Error ? "error" : "info",
                 int(message.size()), message.data());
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

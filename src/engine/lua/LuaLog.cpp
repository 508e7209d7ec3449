#include "engine/lua/LuaLog.h"

#include <cstdio>

namespace Engine {

namespace {
LuaLog::Sink& CurrentSink() {
    static LuaLog::Sink sink;
    return sink;
}
}  // namespace

void LuaLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void LuaLog::Write(LuaLogLevel level, std::string_view text) {
    if (auto& sink = CurrentSink()) {
        sink(level, text);
        return;
    }
    std::fprintf(stderr, "[lua] %.*s\n", int(text.size()), text.data());
}

}  // namespace Engine

#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LuaLogLevel { Info, Warning, Error };

// Where the binding layer's messages go (misses, refused references, Lua errors with their traceback).
class LuaLog {
public:
    using Sink = std::function<void(LuaLogLevel, std::string_view)>;
    static void SetSink(Sink sink);
    static void Write(LuaLogLevel level, std::string_view text);
    static void Error(std::string_view text) { Write(LuaLogLevel::Error, text); }
    static void Warning(std::string_view text) { Write(LuaLogLevel::Warning, text); }
};

}  // namespace Engine

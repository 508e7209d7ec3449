#pragma once
#include <string_view>

namespace Engine {

// The binding layer's lines (misses, refused references, Lua errors with their traceback), written
// to the engine log.
class LuaLog {
public:
    static void Error(std::string_view text);
    static void Warning(std::string_view text);
};

}  // namespace Engine

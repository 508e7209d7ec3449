#pragma once
// Folders the Lua binding layer reads for its own search paths, chunk names and optional
// modules.
#include <string>
#include <string_view>

namespace Corvane {

class LuaConst {
public:
    static std::string luaDir();      // AppConstLua::FrameworkRoot() + "/Lua"
    static std::string bindLuaDir();  // the binding layer's own Lua folder under FrameworkRoot
    static constexpr std::string_view osDir = "Android";
    static std::string luaResDir();  // "{persistent data path}/{osDir}/Lua"
    static std::string zbsDir();     // luaResDir() + "/mobdebug/"
    static inline bool openLuaSocket = true;
    static inline bool openLuaDebugger = false;
};

}  // namespace Corvane

/*
 * Joins the folder paths afresh on each call, so a changed root shows up in the next result.
 */
#include "framework/core/LuaConst.h"

#include "engine/core/Application.h"
#include "framework/core/AppConstLua.h"

namespace Corvane {

std::string LuaConst::luaDir() { return AppConstLua::FrameworkRoot() + "/Lua"; }

std::string LuaConst::bindLuaDir() { return AppConstLua::FrameworkRoot() + "/Binding/Lua"; }

std::string LuaConst::luaResDir() {
    return Engine::Application::persistentDataPath() + "/" + std::string(osDir) + "/Lua";
}

// Unlike the other folders, this one ends with a slash.
std::string LuaConst::zbsDir() { return luaResDir() + "/mobdebug/"; }

}  // namespace Corvane

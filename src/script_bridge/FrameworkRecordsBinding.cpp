/*
 * Makes three framework types callable from Lua on the state it is given: LocalSave and ServerInfo
 * as classes with constructors, TransformEx as a static class. Scripts reach the C++ side through
 * the string names given here, so renaming one breaks the scripts that use it. Most members are
 * bound from typed lambdas or member pointers, while TransformEx.Find is a raw Lua function that
 * checks its own arguments and pushes its own result.
 */
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "framework/core/LocalSave.h"
#include "framework/core/TransformEx.h"
#include "framework/startup/ServerInfo.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

namespace {

// TransformEx.Find(rootName, name) -> the object or nil.
int TransformEx_Find(lua_State* L) {
    // The exact type is compared because lua_isstring would also accept numbers. luaL_error does
    // not return, so the code below can count on two strings.
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING)
        return luaL_error(L, "TransformEx.Find: takes (rootName: string, name: string)");
    size_t rootSize = 0, nameSize = 0;
    // The sizes are kept because a Lua string may hold zero bytes. The pointers belong to Lua and
    // stay valid while the arguments are on the stack, so the views must not outlive this call.
    const char* root = lua_tolstring(L, 1, &rootSize);
    const char* name = lua_tolstring(L, 2, &nameSize);
    return Engine::GuardCall(L, [&] {
        Engine::LuaEngineBindings::Push(
            L, TransformEx::Find(std::string_view(root, rootSize), std::string_view(name, nameSize)));
        // One result in either case, since nil also takes a stack slot.
        return 1;
    });
}

}  // namespace

// The framework's small records and helpers the scripts reach directly: the local store and the
// server record are constructible (their members are the store's statics and the record's
// fields), TransformEx is used through its statics.
void RegisterFrameworkRecords(Engine::LuaState& state) {
    // The setters and DeleteKey go through lambdas that return nothing to Lua; the readers are
    // bound directly, so their return value is what the script gets.
    state.BeginClass<LocalSave>("LocalSave")
        .Constructor<>()
        .Function("Set", [](std::string_view key, std::string_view value) { LocalSave::Set(key, value); })
        .Function("SetInt", [](std::string_view key, int32_t value) { LocalSave::SetInt(key, value); })
        .Function("HasKey", &LocalSave::HasKey)
        .Function("Get", &LocalSave::Get)
        .Function("GetInt", &LocalSave::GetInt)
        .Function("DeleteKey", [](std::string_view key) { LocalSave::DeleteKey(key); });

    // The lambda takes a reference and hands its address on, as TransformEx::Reset works on a
    // pointer.
    state.BeginStaticClass("TransformEx")
        .Function("Reset", [](Engine::Transform& node) { TransformEx::Reset(&node); })
        .Function("Find", &TransformEx_Find);

    // Every field is read and written by the scripts, the log service's keys included.
    state.BeginClass<ServerInfo>("ServerInfo")
        .Constructor<>()
        .Property("Id", &ServerInfo::Id)
        .Property("Name", &ServerInfo::Name)
        .Property("LoginUrl", &ServerInfo::LoginUrl)
        .Property("LoginApi", &ServerInfo::LoginApi)
        .Property("ClickUrl", &ServerInfo::ClickUrl)
        .Property("ServerListApi", &ServerInfo::ServerListApi)
        .Property("SysUrl", &ServerInfo::SysUrl)
        .Property("LaunchApi", &ServerInfo::LaunchApi)
        .Property("GuidApi", &ServerInfo::GuidApi)
        .Property("FeedbackApi", &ServerInfo::FeedbackApi)
        .Property("NoticeApi", &ServerInfo::NoticeApi)
        .Property("NoticeMainApi", &ServerInfo::NoticeMainApi)
        .Property("PlatformAndroid", &ServerInfo::PlatformAndroid)
        .Property("ChannelIdAndroid", &ServerInfo::ChannelIdAndroid)
        .Property("PlatformIos", &ServerInfo::PlatformIos)
        .Property("ChannelIdIos", &ServerInfo::ChannelIdIos)
        .Property("FBUrl", &ServerInfo::FBUrl)
        .Property("LogAK", &ServerInfo::LogAK)
        .Property("LogSK", &ServerInfo::LogSK)
        .Property("AppId", &ServerInfo::AppId)
        .Property("PackageName", &ServerInfo::PackageName)
        .Property("SysUrl2", &ServerInfo::SysUrl2)
        .Property("BindUrl", &ServerInfo::BindUrl)
        .Property("BindApi", &ServerInfo::BindApi)
        .Property("PayVQApi", &ServerInfo::PayVQApi);
}

}  // namespace Corvane::ScriptFacade

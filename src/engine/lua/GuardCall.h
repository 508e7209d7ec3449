#pragma once
#include <cstring>
#include <exception>
#include <utility>

#include "engine/lua/Lua.h"

namespace Engine {

namespace Detail {
// True while the exception being handled is not a C++ one: a Lua error unwinding through C++ frames.
bool HandlingForeignException();
void CopyMessage(char* out, size_t size, const char* what);
}  // namespace Detail

// Runs the body of a binding function. A C++ exception is caught here and raised as a Lua error only
// after the catch block has ended, so no C++ exception crosses a Lua frame and lua_error never runs
// inside a handler. Lua errors raised by the body (argument checks, memory) pass through untouched.
// `name`, when given, is the bound member: its message is prefixed with it unless it names it already.
template <class Body>
int GuardCall(lua_State* L, const char* name, Body&& body) {
    char message[512];
    bool failed = false;
    int results = 0;
    try {
        results = body();
    } catch (const std::exception& e) {
        failed = true;
        Detail::CopyMessage(message, sizeof message, e.what());
    } catch (...) {
        if (Detail::HandlingForeignException()) throw;
        failed = true;
        Detail::CopyMessage(message, sizeof message, "unknown exception");
    }
    if (failed) {
        if (name != nullptr && std::strcmp(name, "?") != 0 && std::strstr(message, name) == nullptr)
            lua_pushfstring(L, "C++ exception: %s: %s", name, message);
        else
            lua_pushfstring(L, "C++ exception: %s", message);
        return lua_error(L);
    }
    return results;
}

template <class Body>
int GuardCall(lua_State* L, Body&& body) {
    return GuardCall(L, nullptr, std::forward<Body>(body));
}

}  // namespace Engine

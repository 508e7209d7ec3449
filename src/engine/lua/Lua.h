#pragma once
// The one place that names the LuaJIT headers; only the binding layer and the Lua host include it.
#include <luajit-2.1/lua.hpp>

/*
 * Forwards the binding layer's errors and warnings unchanged to the engine log.
 */
#include "engine/lua/LuaLog.h"

#include "engine/core/Log.h"

namespace Engine {

void LuaLog::Error(std::string_view text) { Log::Error(text); }
void LuaLog::Warning(std::string_view text) { Log::Warning(text); }

}  // namespace Engine

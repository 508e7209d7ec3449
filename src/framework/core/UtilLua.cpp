#include "framework/core/UtilLua.h"

#include <chrono>

#include "engine/core/Log.h"

namespace Corvane {

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view module, std::string_view func,
                                                std::span<const ScriptValue> args) {
    std::string path;
    path.reserve(module.size() + 1 + func.size());
    path.append(module).append(".").append(func);
    return CallMethod(path, args);
}

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view funcFullPath,
                                                std::span<const ScriptValue> args) {
    return ScriptHost::Call(funcFullPath, args);
}

void UtilLua::RequireNew(std::string_view fileFullName) {
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "RequireEx", args);
}

void UtilLua::DoFile(std::string_view fileFullName) {
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "DoFile", args);
}

void UtilLua::Log(std::string_view msg) { Engine::Log::Info(msg); }
void UtilLua::LogWarning(std::string_view msg) { Engine::Log::Warning(msg); }
void UtilLua::LogError(std::string_view msg) { Engine::Log::Error(msg); }

int64_t UtilLua::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string UtilLua::Uid(std::string_view uid) {
    const size_t underscore = uid.rfind('_');
    return std::string(underscore == std::string_view::npos ? uid : uid.substr(underscore + 1));
}

}  // namespace Corvane

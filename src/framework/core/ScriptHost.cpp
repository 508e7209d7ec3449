#include "framework/core/ScriptHost.h"

namespace Corvane {

namespace {
IScriptHost* g_host = nullptr;
}

void ScriptHost::Register(IScriptHost* host) { g_host = host; }

void ScriptHost::Unregister(IScriptHost* host) {
    if (g_host == host) g_host = nullptr;
}

IScriptHost* ScriptHost::Current() { return g_host; }

std::optional<ScriptValues> ScriptHost::Call(std::string_view path, std::span<const ScriptValue> args) {
    if (g_host == nullptr) return std::nullopt;
    return g_host->Call(path, args);
}

}  // namespace Corvane

#pragma once
// The framework's utility: data folder and packaged-content paths, stored version files,
// hashing, clocks, the frame-rate rule, script-call shortcuts and node lookups. Main thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ScriptHost.h"

namespace Corvane {

class UtilLua {
public:
    // Script calls through the registered script host; nullopt (and nothing called) when none
    // is registered.
    static std::optional<ScriptValues> CallMethod(std::string_view module, std::string_view func,
                                                  std::span<const ScriptValue> args);
    static std::optional<ScriptValues> CallMethod(std::string_view funcFullPath,
                                                  std::span<const ScriptValue> args);
    // Asks the scripts to load a module anew (XGame.RequireEx) or to run a file (XGame.DoFile).
    static void RequireNew(std::string_view fileFullName);
    static void DoFile(std::string_view fileFullName);

    // One line to the engine log at info, warning or error level.
    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);

    // UTC milliseconds since 1970-01-01, truncated.
    static int64_t GetTime();

    // The text after the last '_' (the whole text when there is none).
    static std::string Uid(std::string_view uid);
    // Editor checks: never the editor here.
    static int32_t CheckRuntimeFile() { return 0; }
    static bool CheckEnvironment() { return true; }

    static inline std::vector<std::string> luaPaths;
};

}  // namespace Corvane

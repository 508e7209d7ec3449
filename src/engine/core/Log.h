#pragma once
// The engine's one log sink. Every line of the system goes through it with a level; tests replace
// the output with a LogCapture and assert the lines they expect. Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // The engine log switch: while off, nothing is written at any level.
    static void SetEnabled(bool enabled);
    static bool enabled();

    // Replaces the output (standard error by default). An empty sink restores the default.
    // A live LogCapture takes precedence over the sink.
    static void SetSink(Sink sink);
};

}  // namespace Engine

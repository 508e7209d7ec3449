#pragma once
// The battle's log lines. They go to the deferred battle log (LDebug), which any thread may fill
// (the headless run logs from its own thread). Tests install a capture in its place.
#include <functional>
#include <string>

namespace Corvane::BattleLog {

enum class Level { Info, Error };

void Info(const std::string& msg);
void Error(const std::string& msg);

// Replaces where lines go (null restores the default); returns the previous sink.
using Sink = std::function<void(Level, const std::string&)>;
Sink SetSink(Sink sink);

}  // namespace Corvane::BattleLog

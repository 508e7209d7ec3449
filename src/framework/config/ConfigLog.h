#pragma once
// Where the config tables report. Lookup misses of the tables parsed whole go to the deferred
// battle log (queued only while debugging is on); load failures and rows that do not convert
// go straight to the engine log, always.
#include <functional>
#include <string_view>

namespace Corvane {

class ConfigLog {
public:
    enum class Channel { Deferred, Engine };
    enum class Level { Info, Error };
    using Sink = std::function<void(Channel, Level, std::string_view)>;

    // Replaces where lines go; an empty sink restores the default.
    static void SetSink(Sink sink);
    static void Write(Channel channel, Level level, std::string_view message);

    static void MissInfo(std::string_view m) { Write(Channel::Deferred, Level::Info, m); }
    static void MissError(std::string_view m) { Write(Channel::Deferred, Level::Error, m); }
    static void Error(std::string_view m) { Write(Channel::Engine, Level::Error, m); }
};

}  // namespace Corvane

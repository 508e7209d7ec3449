#pragma once
// The deferred battle log. The battle simulation, possibly on the headless battle thread,
// queues records; the battle facade drains them into the engine log on the main thread at the
// top of its frame. Nothing is formatted while AppConstLua.Debug is off.
#include <cstdint>
#include <sstream>
#include <string>

#include "framework/core/AppConstLua.h"

namespace Corvane {

struct DbugInfo {
    int32_t type = 0;  // 1 = info, 2 = error; other types are dropped by the drain
    std::string msg;
};

class LDebug {
public:
    // Queue an info (Log) or error (LogError) record made of the parts written one after the
    // other, only while AppConstLua.Debug is set. Safe from any thread.
    template <class... Parts>
    static void Log(const Parts&... parts) {
        if (AppConstLua::Debug) Enqueue(1, Concat(parts...));
    }
    template <class... Parts>
    static void LogError(const Parts&... parts) {
        if (AppConstLua::Debug) Enqueue(2, Concat(parts...));
    }
    template <class... Parts>
    static void LogWarning(const Parts&...) {}

    // Main thread: writes every queued record to the engine log, oldest first.
    static void Update();

    // Adds a record as it is (any type; the drain drops unknown ones).
    static void Enqueue(int32_t type, std::string msg);

private:
    template <class... Parts>
    static std::string Concat(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

}  // namespace Corvane

#pragma once
// Records every log line written while it is alive instead of printing it, so tests can assert
// messages. Captures nest: the most recent live capture receives the lines.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const;
    // True when a line of that level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    // Lines of that level.
    size_t Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view message);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    LogCapture* previous_ = nullptr;
};

}  // namespace Engine

#pragma once
// What the launch component's start and stop log reads from outside itself: the HTTP client it
// sends through, the clocks, the random seed of each salt and the values owned by parts of the
// system built elsewhere. Each has a working default; tests replace them so that every request is
// exact. The request's pieces that do not depend on the component are here too. Main thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {
class IHttpClient;
}

namespace Corvane {

struct LaunchLogSources {
    // The client the log is sent through; none: the log is skipped with an error line.
    Engine::IHttpClient* http = nullptr;
    std::function<int64_t()> utcMilliseconds;    // now, since 1970-01-01 UTC (default: the engine's clock)
    std::function<int32_t()> utcOffsetSeconds;   // the local zone's offset from UTC now (default: the host's)
    std::function<double()> secondsSinceStart;   // default: the engine's unscaled time since start
    std::function<int64_t()> pausedSeconds;      // seconds the scripts counted paused (default: scriptPausedSeconds)
    std::function<uint32_t()> seed;              // one seed per salt (default: the secure random source)
    std::function<int32_t()> scriptVersion;      // the script facade's version number
    std::function<std::string()> deviceId;       // the device id (the SDK's when set, else the engine's)
    std::function<int32_t()> runPlatform;        // the run platform number (0 off Android)
    std::function<std::string()> currVersion;    // the installed resource version
};

class LaunchLog {
public:
    static constexpr std::string_view kPath = "/com.tolm.zanth:ZanthIngress/ingress/v2/app";
    // The script version up to which nothing is sent.
    static constexpr int32_t kLastSilentVersion = 4;
    static constexpr std::string_view kMaskedDeviceId = "***";

    // The current sources; Reset puts every default back and unbinds the client.
    static LaunchLogSources& Sources();
    static void Reset();
    // The seconds the scripts count as paused (their facade writes it); the default source reads it.
    static inline int32_t scriptPausedSeconds = 0;

    // "GMT" + the offset in whole hours with its sign; a part hour is dropped toward zero, so
    // UTC is "GMT+0", +05:30 "GMT+5" and -03:30 "GMT-3".
    static std::string TimeZoneText(int32_t offsetSeconds);
    // Whole seconds, rounded to the nearest with ties to even, as decimal text.
    static std::string EventTimeText(int64_t utcMilliseconds);
    // For each name of `keys` in order, the name followed by its value in `values` (a name
    // without a value adds nothing), all without separators.
    using NamedValue = std::pair<std::string_view, std::string_view>;
    static std::string SigningText(std::span<const std::string_view> keys, std::span<const NamedValue> values);
    // The upper-case MD5 of the signing text followed by the signing key.
    static std::string Sign(std::string_view signingText, std::string_view signingKey);
    // `custom`, then the digits, the lower-case and upper-case letters and the ASCII punctuation
    // characters, each in ASCII order, as asked.
    static std::string Alphabet(bool useNum, bool useLow, bool useUpp, bool useSpe, std::string_view custom);
};

}  // namespace Corvane

/*
 * Builds, signs and sends the launch log. PostLog checks whether sending is possible, lets
 * GenerateRequest prepare the address and the signed headers, adds the JSON body and waits for the
 * answer. Clock, seed, versions, device id and HTTP client all come from one shared
 * LaunchLogSources record, so replacing an entry there changes what the later steps use.
 * GenerateRequest and GenerateSign read `CurrServerInfo` without a test and rely on the check in
 * PostLog.
 */
#include "framework/startup/LaunchLog.h"

#include <ctime>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/SecureRandom.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"
#include "framework/core/ScriptVersion.h"
#include "framework/startup/Launch.h"

namespace Corvane {

namespace {

// Seconds east of UTC for the current moment, daylight saving included: 28800 for UTC+8, -18000
// for UTC-5. A failed conversion counts as UTC.
int32_t HostUtcOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return int32_t(local.tm_gmtoff);
}

// The client starts as null, so PostLog sends nothing until one is set. The other entries are
// functions, so their values are fetched at each call and not frozen when the record is built.
LaunchLogSources Defaults() {
    return {
        .http = nullptr,
        .utcMilliseconds = [] { return Engine::UtcClock::NowMilliseconds(); },
        .utcOffsetSeconds = HostUtcOffsetSeconds,
        .secondsSinceStart = [] { return double(Engine::Time::realtimeSinceStartup()); },
        .pausedSeconds = [] { return int64_t(LaunchLog::scriptPausedSeconds); },
        .seed = [] { return Engine::SecureRandom::UInt32(); },
        .scriptVersion = [] { return kScriptVersion; },
        .deviceId =
            [] {
                return AppConstLua::DeviceId_Qz.empty() ? Engine::SystemInfo::deviceUniqueIdentifier()
                                                        : AppConstLua::DeviceId_Qz;
            },
        .runPlatform = [] { return int32_t(0); },
        .currVersion = [] { return UtilLua::CurrVersion(); },
    };
}

LaunchLogSources& State() {
    // Built on first use, so other static objects can call Sources() during their own construction
    // without depending on initialisation order.
    static LaunchLogSources sources = Defaults();
    return sources;
}

// Changes ASCII letters only and does not depend on the locale, which is enough for hex digits.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

LaunchLogSources& LaunchLog::Sources() { return State(); }
// Assigns into the same object, so references obtained earlier from Sources() stay valid and see
// the defaults.
void LaunchLog::Reset() { State() = Defaults(); }

std::string LaunchLog::TimeZoneText(int32_t offsetSeconds) {
    // Minutes are dropped: 19800 seconds (+5:30) gives "GMT+5", and -12600 (-3:30) gives "GMT-3".
    const int32_t hours = offsetSeconds / 3600;  // toward zero: -00:30 is "GMT+0"
    return std::string("GMT") + (hours < 0 ? "-" : "+") + std::to_string(hours < 0 ? -hours : hours);
}

std::string LaunchLog::SigningText(std::span<const std::string_view> keys, std::span<const NamedValue> values) {
    std::string text;
    // The order of `keys` decides the text, not the order of `values`. Keys path, salt with the
    // values salt=ab, path=/x give "path/xsaltab". A key without a value adds nothing, and a value
    // whose name is not in `keys` is left out.
    for (std::string_view key : keys)
        for (const auto& [name, value] : values)
            if (name == key) text.append(name).append(value);
    return text;
}

std::string LaunchLog::Sign(std::string_view signingText, std::string_view signingKey) {
    // The key is appended after the text with no separator before hashing.
    std::string signed_(signingText);
    signed_.append(signingKey);
    return Upper(Engine::Md5::Hex(signed_));
}

std::string LaunchLog::EventTimeText(int64_t utcMilliseconds) {
    int64_t seconds = utcMilliseconds / 1000;
    int64_t rest = utcMilliseconds % 1000;
    // The division truncates toward zero, so -1 ms first gives 0 seconds and rest -1; this turns
    // it into -1 and 999, which the rounding below brings back to 0.
    if (rest < 0) {  // floor for times before 1970
        rest += 1000;
        seconds -= 1;
    }
    // Rounds to the nearest second, with exact halves going to the even one: 1500 ms gives 2, 2500
    // gives 2 and 2501 gives 3.
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
    return std::to_string(seconds);
}

// Duplicates are kept, so a custom character that also belongs to a chosen set is drawn more
// often.
std::string LaunchLog::Alphabet(bool useNum, bool useLow, bool useUpp, bool useSpe, std::string_view custom) {
    std::string alphabet(custom);
    if (useNum) alphabet += "0123456789";
    if (useLow) alphabet += "abcdefghijklmnopqrstuvwxyz";
    if (useUpp) alphabet += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (useSpe) alphabet += "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    return alphabet;
}

std::string Launch::RandomStr(int length, bool useNum, bool useLow, bool useUpp, bool useSpe,
                              const std::string& custom) {
    const std::string alphabet = LaunchLog::Alphabet(useNum, useLow, useUpp, useSpe, custom);
    // Also protects the range below: with an empty alphabet, size() - 1 would wrap around to a
    // huge index.
    if (alphabet.empty() || length <= 0) return {};
    // A new generator is made on every call, so a seed source that returns a fixed value makes
    // each call with the same arguments return the same text.
    std::mt19937 generator(LaunchLog::Sources().seed());
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text;
    text.reserve(size_t(length));
    for (int i = 0; i < length; ++i) text += alphabet[pick(generator)];
    return text;
}

std::string Launch::GenerateSign(const std::string& time, Engine::HttpRequest& request) {
    const LaunchLogSources& sources = LaunchLog::Sources();
    const ServerInfo& server = *CurrServerInfo;
    const std::string salt = RandomStr(6, true, true, true, false, "");
    const std::string version = sources.currVersion();
    const std::string timeZone = LaunchLog::TimeZoneText(sources.utcOffsetSeconds());
    // May be listed in any order, since SigningText arranges them by `keys`. The names must match
    // the entries of `keys` exactly, or a value would silently drop out of the signature.
    const LaunchLog::NamedValue values[] = {
        {"timestamp", time}, {"salt", salt}, {"path", LaunchLog::kPath}, {"version", version}, {"time-zone", timeZone}};
    // Neither the signing text nor the key is logged.
    const std::string sign = LaunchLog::Sign(LaunchLog::SigningText(keys, values), server.LogSK);
    // The headers carry the very strings that were signed. Reading the clock or drawing the salt
    // again here would make them disagree with the signature.
    request.headers.emplace_back("sign", sign);
    request.headers.emplace_back("app-id", server.AppId);
    request.headers.emplace_back("appKey", server.LogAK);
    request.headers.emplace_back("timestamp", time);
    request.headers.emplace_back("time-zone", timeZone);
    request.headers.emplace_back("salt", salt);
    request.headers.emplace_back("version", version);
    Engine::Log::Error("app-id:vetu_zh_v3,timestamp:" + time + ",salt:" + salt + ",version:" + version +
                       ",sign:" + sign + ",time-zone:" + timeZone);
    return sign;
}

std::pair<std::string, Engine::HttpRequest> Launch::GenerateRequest() {
    Engine::HttpRequest request{.method = Engine::HttpMethod::Post,
                                .url = CurrServerInfo->SysUrl2 + std::string(LaunchLog::kPath),
                                .headers = {{"Content-Type", "application/json"}},
                                .body = {},
                                .filePath = {},
                                .expectedMd5 = {}};
    // Milliseconds as text, used for both the signature and the header; the body's event time is
    // in rounded seconds instead.
    std::string time = std::to_string(LaunchLog::Sources().utcMilliseconds());
    GenerateSign(time, request);
    return {std::move(time), std::move(request)};
}

Engine::Routine Launch::PostLog(std::string type) {
    const LaunchLogSources& sources = LaunchLog::Sources();
    // The limit itself is still silent: with a limit of 4, version 4 sends nothing and version 5
    // sends.
    if (sources.scriptVersion() <= LaunchLog::kLastSilentVersion || AppConstLua::IsEditor()) co_return;
    if (!CurrServerInfo) {
        Engine::Log::Error("launch log " + type + " not sent: no server record");
        co_return;
    }
    Engine::IHttpClient* http = sources.http;
    if (http == nullptr) {
        Engine::Log::Error("launch log " + type + " not sent: no HTTP client");
        co_return;
    }
    auto [time, request] = GenerateRequest();
    const std::string eventTime = LaunchLog::EventTimeText(sources.utcMilliseconds());
    const std::string os = AppConstLua::OS();
    // The fraction is cut before the pause is subtracted: 125.9 seconds since the start with 20
    // paused gives 105.
    const int64_t session = int64_t(sources.secondsSinceStart()) - sources.pausedSeconds();
    // The ordered type writes the members in the order listed here, where plain nlohmann::json
    // would sort them by name.
    nlohmann::ordered_json body = {
        {"packageName", CurrServerInfo->PackageName},
        {"log_type", "app_launch"},
        {"deviceId", sources.deviceId()},
        {"appVersion", sources.currVersion()},
        {"channel", sources.runPlatform()},
        {"deviceBrand", AppConstLua::DeviceModel},
        {"deviceModel", AppConstLua::DeviceModel},
        {"eventName", type},
        {"eventTime", eventTime},
        {"session", session},
        {"country", AppConstLua::CountryCode},
        {"systemType", os == "2" ? "ios" : "android"},
        {"ext2", os},
        {"ext5", eventTime},
    };
    // Filled in after signing, which works because the signature covers only the five named
    // values. Invalid UTF-8, for instance in a device model, is replaced in the output; the
    // default handler would throw.
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Masked only after the body was serialised: the request keeps the real id, and the log line
    // below shows the mask.
    body["deviceId"] = LaunchLog::kMaskedDeviceId;
    Engine::Log::Error(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::shared_ptr<Engine::HttpOperation> operation = http->Send(std::move(request));
    // Suspends until the request ends. The local shared pointer keeps the operation, and so the
    // result referenced below, alive. After this point only locals and the by-value `type` are
    // used, nothing of the component.
    co_await operation;
    const Engine::HttpResult& result = operation->result();
    // A network error means no usable HTTP answer, so it is tested before the status. Both
    // branches prefer the error text and fall back to the error name or the status number.
    if (result.IsNetworkError())
        Engine::Log::Error(result.errorText.empty() ? Engine::HttpErrorName(result.error) : result.errorText);
    else if (result.IsHttpError())
        Engine::Log::Error(result.errorText.empty() ? "HTTP status " + std::to_string(result.status)
                                                    : result.errorText);
    else
        Engine::Log::Error("success:" + result.body + " type:" + type);
}

}  // namespace Corvane

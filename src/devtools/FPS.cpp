// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/FPS.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/http/HttpClient.h"
#include "engine/ui/GUILayout.h"
#include "framework/core/AppConstLua.h"

namespace Corvane {

namespace {

// Milliseconds from 0001-01-01 00:00 to 1970-01-01 00:00, and to the end of the year 9999.
constexpr int64_t kUnixEpochMs = 62135596800000;
constexpr int64_t kLastMs = 315537897599999;

// Covers host names and dotted IPv4 addresses. Characters such as '/', '@' and '_' are refused, so
// the host cannot bring a path or user part into the address.
bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

// Looks at characters only, not at how the groups are arranged; the dot admits an IPv4 tail.
bool IsIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// A port of 1 to 65535 in decimal digits.
std::optional<int32_t> ParsePort(std::string_view text) {
    // Five digits at most keep the sum below 100000, so it cannot overflow. Leading zeros are
    // accepted: "00080" gives 80.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int32_t port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace

std::string FPS::LabelText(int64_t fps) { return "<size=50>FPS : " + std::to_string(fps) + "</size>"; }

// Splits off the port, checks the host's characters, then joins the parts. "dev" gets port 8080
// and "dev:81" port 81, while "dev:" and "dev:0" are refused. Without brackets the first colon
// ends the host, so an IPv6 address needs them. `error` is written only on failure.
std::optional<std::string> FPS::VersionUrl(std::string_view devHost, std::string& error) {
    std::string_view host = devHost;
    std::optional<std::string_view> port;  // the text after the host's ':'
    bool valid = false;
    if (!devHost.empty() && devHost.front() == '[') {
        const size_t close = devHost.find(']');
        // The closing bracket must exist, and a position above 1 rules out empty brackets.
        valid = close != std::string_view::npos && close > 1 &&
                std::all_of(devHost.begin() + 1, devHost.begin() + std::ptrdiff_t(close), IsIpv6Char);
        if (valid) {
            host = devHost.substr(0, close + 1);
            const std::string_view rest = devHost.substr(close + 1);
            if (!rest.empty()) {
                // Text behind the bracket must begin with a colon. If it does not, port is filled
                // all the same, but valid is already false and decides the result.
                valid = rest.front() == ':';
                port = rest.substr(1);
            }
        }
    } else {
        const size_t colon = devHost.find(':');
        if (colon != std::string_view::npos) {
            host = devHost.substr(0, colon);
            port = devHost.substr(colon + 1);
        }
        valid = !host.empty() && std::all_of(host.begin(), host.end(), IsNameChar);
    }
    // A missing port takes the default, but one that is present and malformed leaves number empty
    // and fails the whole setting.
    const std::optional<int32_t> number = port ? ParsePort(*port) : std::optional<int32_t>(kVersionPort);
    if (!valid || !number) {
        error = "developer host \"" + std::string(devHost) + "\" is not host or host:port";
        return std::nullopt;
    }
    return "http://" + std::string(host) + ":" + std::to_string(*number) + std::string(kVersionPath);
}

int64_t FPS::NowTicks() {
    const int64_t local = Engine::LocalClock::NowMilliseconds();
    // Clamping before the addition keeps the sum between 0 and kLastMs, so neither it nor the
    // multiplication by 10000 below can overflow 64 bits.
    const int64_t sinceYearOne = std::clamp(local, -kUnixEpochMs, kLastMs - kUnixEpochMs) + kUnixEpochMs;
    return sinceYearOne * 10000;
}

void FPS::Awake() {
    Engine::Object::DontDestroyOnLoad(gameObject());
    StartCoroutine(eee());
}

void FPS::Update() {
    ++mFrameCount;
    const int64_t now = TickToMilliSec(NowTicks());
    // This second clock reading may be slightly later than now. The difference is then negative,
    // stays under 1000 and returns below without a division.
    if (mLastFrameTime == 0) mLastFrameTime = TickToMilliSec(NowTicks());
    // A clock set back keeps the window open until the clock passes its start again.
    if (now - mLastFrameTime < 1000) return;
    // The window is at least 1000 ms here, so the divisor is never zero. 90 frames in 1500 ms give
    // 60; fractions are cut off, so 59 frames in 1001 ms give 58.
    mLastFps = int64_t(float(mFrameCount) / (float(now - mLastFrameTime) / 1000.0f));
    mFrameCount = 0;
    mLastFrameTime = now;
}

void FPS::OnGUI() { Engine::GUILayout::Label(LabelText(mLastFps)); }

Engine::Routine FPS::eee() {
    // Copied into the coroutine, so a later change of the setting does not affect a probe already
    // waiting.
    const std::string devHost = AppConstLua::DevHost;
    if (devHost.empty()) co_return;
    std::string error;
    const std::optional<std::string> url = VersionUrl(devHost, error);
    if (!url) {
        Engine::Log::Error("FPS version probe skipped: " + error);
        co_return;
    }
    if (http_ == nullptr) {
        Engine::Log::Error("FPS version probe skipped: no HTTP client");
        co_return;
    }
    Engine::HttpRequest request;
    request.url = *url;
    std::shared_ptr<Engine::HttpOperation> operation = http_->Send(std::move(request));
    co_await operation;
    const Engine::HttpResult& result = operation->result();
    // Transport failures are tested before the HTTP status, since a request that got no answer has
    // no status to report. A blank error text is replaced by the error's name.
    if (result.IsNetworkError())
        Engine::Log::Error(result.errorText.empty() ? Engine::HttpErrorName(result.error) : result.errorText);
    else if (result.IsHttpError())
        Engine::Log::Error("HTTP status " + std::to_string(result.status));
    else
        Engine::Log::Error(result.body);
    // `result` refers into the operation, so it must not be read after this.
    operation.reset();  // the request is disposed; nothing else reads the reply
}

}  // namespace Corvane

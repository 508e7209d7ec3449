#pragma once
// A developer's frame-rate overlay: placed in a scene, it keeps its object across scene loads,
// measures the frames per second on the local wall clock in windows of at least one second and
// shows the last rate as a GUI label in every GUI pass. When created it also runs a version probe
// against the developer server named by the build settings (AppConstLua::DevHost), only logging
// the reply. Nothing in the game's flow creates it. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace Engine {
class IHttpClient;
}

namespace Corvane {

class FPS : public Engine::MonoBehaviour {
public:
    static constexpr std::string_view kVersionPath = "/PC/StreamingAssets/Version.txt";
    // The developer server's port when its setting names none.
    static constexpr int32_t kVersionPort = 8080;

    int64_t mLastFps = 0;     // the last measured rate
    int64_t mFrameCount = 0;  // frames in the current window
    // Local wall-clock milliseconds at the window's start; 0 before the first frame.
    int64_t mLastFrameTime = 0;

    // 100-nanosecond ticks to milliseconds, truncated toward zero.
    static int64_t TickToMilliSec(int64_t tick) { return tick / 10000; }
    // The label's text: "<size=50>FPS : {0}</size>" with the rate.
    static std::string LabelText(int64_t fps);
    // The probe's address for a developer host setting, "host" or "host:port" (a name, an IPv4
    // address or a bracketed IPv6 address; the port 1 to 65535, else kVersionPort). Nothing, with
    // the reason in `error`, for any other text.
    static std::optional<std::string> VersionUrl(std::string_view devHost, std::string& error);
    // The client the probe sends through (CurlHttpClient in real runs); none: no probe.
    static void SetHttpClient(Engine::IHttpClient* client) { http_ = client; }

    // Keeps the object across scene loads and starts the probe.
    void Awake() override;
    // One frame of the rate measurement.
    void Update() override;
    void OnGUI() override;
    // The version probe: one plain GET of kVersionPath on the developer server; the error text, or
    // else the downloaded text, is logged once at error level. Without a developer host nothing is
    // sent or logged.
    Engine::Routine eee();

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<FPS>(*this); }

private:
    // The local wall clock in ticks since 0001-01-01 00:00 (kept within the years 1 to 9999).
    static int64_t NowTicks();
    static inline Engine::IHttpClient* http_ = nullptr;
};

}  // namespace Corvane

/*
 * Answers static queries about the running application from the current world's platform state,
 * falling back to one set of resolved defaults when no world exists. Most getters read through
 * Settings(); the frame rate, quit and pause queries look at State() directly. Setters write to
 * that same state and do nothing without a world, while quit and pause requests are handed to the
 * World. The path getters return stored strings unchanged, so their form depends on the settings
 * having passed through ResolveApplicationSettings.
 */
#include "engine/core/Application.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
PlatformState* State() {
    World* w = World::Current();
    return w ? &w->platform() : nullptr;
}
// The static is resolved on the first call, even when a world exists, so the default folders
// reflect the working directory and environment of that moment and stay fixed afterwards.
const ApplicationSettings& Settings() {
    static const ApplicationSettings defaults = ResolveApplicationSettings({});
    PlatformState* s = State();
    return s ? s->application : defaults;
}
// The size check keeps the root folder "/" intact, while "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
// Only absolute values from the environment count; an unset or relative one falls through to the
// next choice, ending at the system's temporary folder.
std::string UserDataDirectory() {
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    if (const char* home = getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share";
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec).string();
}
}  // namespace

ApplicationSettings ResolveApplicationSettings(ApplicationSettings s) {
    // The error_code overloads give an empty path on failure instead of throwing, so without a
    // usable working directory dataPath becomes the relative "Data".
    std::error_code ec;
    if (s.dataPath.empty()) s.dataPath = (std::filesystem::current_path(ec) / "Data").string();
    if (s.persistentDataPath.empty()) {
        s.persistentDataPath = UserDataDirectory() + "/" + s.companyName + "/" + s.productName;
    }
    // Must come before the streaming folder is derived: "/game/Data/" is first cut to
    // "/game/Data", giving "/game/Data/StreamingAssets" without a double slash.
    s.dataPath = WithoutTrailingSlash(s.dataPath);
    if (s.streamingAssetsPath.empty()) s.streamingAssetsPath = s.dataPath + "/StreamingAssets";
    if (s.temporaryCachePath.empty()) {
        s.temporaryCachePath =
            (std::filesystem::temp_directory_path(ec) / s.companyName / s.productName).string();
    }
    s.persistentDataPath = WithoutTrailingSlash(s.persistentDataPath);
    s.streamingAssetsPath = WithoutTrailingSlash(s.streamingAssetsPath);
    s.temporaryCachePath = WithoutTrailingSlash(s.temporaryCachePath);
    return s;
}

RuntimePlatform Application::platform() { return Settings().platform; }

bool Application::isMobilePlatform() {
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isEditor() {
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::OSXEditor;
}

std::string Application::dataPath() { return Settings().dataPath; }
std::string Application::persistentDataPath() { return Settings().persistentDataPath; }
std::string Application::streamingAssetsPath() { return Settings().streamingAssetsPath; }
std::string Application::temporaryCachePath() { return Settings().temporaryCachePath; }
std::string Application::companyName() { return Settings().companyName; }
std::string Application::productName() { return Settings().productName; }
std::string Application::version() { return Settings().version; }

int Application::targetFrameRate() { return State() ? State()->targetFrameRate : -1; }
void Application::SetTargetFrameRate(int framesPerSecond) {
    if (PlatformState* s = State()) s->targetFrameRate = framesPerSecond;
}

NetworkReachability Application::internetReachability() { return Settings().internetReachability; }
void Application::SetInternetReachability(NetworkReachability reachability) {
    if (PlatformState* s = State()) s->application.internetReachability = reachability;
}

void Application::Quit() {
    if (World* w = World::Current()) w->RequestQuit();
}
bool Application::quitRequested() { return State() && State()->quitRequested; }

void Application::OpenURL(const std::string& url) {
    // Logged even without a world; the address is recorded only when there is one.
    Log::Info("OpenURL: " + url);
    if (PlatformState* s = State()) s->openedUrls.push_back(url);
}

void Application::SetPaused(bool paused) {
    if (World* w = World::Current()) w->SetPaused(paused);
}
bool Application::isPaused() { return State() && State()->paused; }

}  // namespace Engine

#pragma once
// The application as the engine presents it: platform, folders, target frame rate, reachability,
// and the pause and quit notifications. Settings come from WorldSettings; the host (or a test)
// reports pause and quit. Values are the defaults when no world exists.
#include <string>

namespace Engine {

enum class RuntimePlatform {
    LinuxPlayer,
    LinuxEditor,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    Android,
    IPhonePlayer
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct ApplicationSettings {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    // The read-only data folder of the package. Empty: "<working directory>/Data".
    std::string dataPath;
    // The writable per-user folder. Empty: "<user data directory>/<companyName>/<productName>", the
    // user data directory being $XDG_DATA_HOME, else $HOME/.local/share.
    std::string persistentDataPath;
    // The packaged content folder. Empty: dataPath + "/StreamingAssets".
    std::string streamingAssetsPath;
    // A scratch folder. Empty: "<system temporary folder>/<companyName>/<productName>".
    std::string temporaryCachePath;
    std::string companyName = "Corvane";
    std::string productName = "Corvane";
    std::string version = "1.0.0";
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class Application {
public:
    static RuntimePlatform platform();
    static bool isMobilePlatform();  // Android or iPhone
    static bool isEditor();
    static bool isPlaying() { return true; }

    // Paths have no trailing '/'.
    static std::string dataPath();
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string temporaryCachePath();
    static std::string companyName();
    static std::string productName();
    static std::string version();

    // Frames per second the host loop aims for; -1 (the default) leaves it to the platform.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Asks the application to end: every woken, enabled MonoBehaviour receives
    // OnApplicationQuit once (at the end of the frame when asked inside one), and quitRequested()
    // turns true for the host loop.
    static void Quit();
    static bool quitRequested();

    // Opens the address in the system's browser. Headless: logged and kept in the world's
    // platform state (openedUrls), nothing is opened.
    static void OpenURL(const std::string& url);

    // Reported by the host when the application is paused or resumed: every woken, enabled
    // MonoBehaviour receives OnApplicationPause(paused). A repeated state is not reported again.
    static void SetPaused(bool paused);
    static bool isPaused();
};

// The resolved settings: every empty path filled in with its default.
ApplicationSettings ResolveApplicationSettings(ApplicationSettings settings);

}  // namespace Engine

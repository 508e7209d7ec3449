#pragma once
// Where bundle files are found: the writable data folder first, then the application package.
// The engine's own folders are given at start-up (SetEnginePaths); tests point them at
// temporary folders.
#include <string>

namespace Asset {

// 0 = editor build, 1 = device build.
enum class CompileConditions : int { Editor = 0, Android = 1 };

struct EnginePaths {
    std::string persistentDataPath = "persistent";        // the engine's writable folder
    std::string dataPath = ".";                           // the application's data folder
    std::string streamingAssetsPath = "StreamingAssets";  // the package's bundle folder
    bool isMobile = false;                                // a phone: bundles live under the persistent path
};

class AppConst {
public:
    static constexpr const char* AppName = "Tessivanor";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* FestExtName = ".manifest";

    static CompileConditions CompileType;

    static void SetEnginePaths(EnginePaths paths);
    static const EnginePaths& enginePaths();

    // The writable data folder, with a trailing '/'.
    static std::string DataPath();
    // The package's bundle folder (no trailing '/').
    static std::string assetBundleBasePath();
    // The data folder's file when it exists, else the package's.
    static std::string GetAssetPath(const std::string& file);
    static std::string persistentDataPath() { return enginePaths().persistentDataPath + "/"; }
    static std::string streamingAssetsPath() { return enginePaths().streamingAssetsPath + "/"; }
};

}  // namespace Asset

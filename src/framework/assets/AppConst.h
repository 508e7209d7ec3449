#pragma once
// Where bundle files are found: the writable data folder first, then the application package.
#include <string>

namespace Asset {

// 0 = editor build, 1 = device build.
enum class CompileConditions : int { Editor = 0, Android = 1 };

class AppConst {
public:
    static constexpr const char* AppName = "Tessivanor";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* FestExtName = ".manifest";

    static CompileConditions CompileType;

    // The writable data folder, with a trailing '/'.
    static std::string DataPath();
    // The package's bundle folder (no trailing '/').
    static std::string assetBundleBasePath();
    // The data folder's file when it exists, else the package's.
    static std::string GetAssetPath(const std::string& file);
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
};

}  // namespace Asset

/*
 * Works out the folders bundle files are read from and picks one for a given file. GetAssetPath
 * looks in the writable data folder first and falls back to the application package, so a file
 * placed in the data folder overrides the packaged one. CompileType affects only desktop
 * platforms, because DataPath tests for mobile first.
 */
#include "framework/assets/AppConst.h"

#include <filesystem>

#include "engine/core/Application.h"

namespace Asset {

using Engine::Application;

CompileConditions AppConst::CompileType = CompileConditions::Editor;

std::string AppConst::DataPath() {
    if (Application::isMobilePlatform()) return Application::persistentDataPath() + "/" + AppName + "/";
    if (CompileType == CompileConditions::Editor) return Application::dataPath() + "/StreamingAssets/";
    if (Application::platform() == Engine::RuntimePlatform::OSXEditor) {
        const std::string data = Application::dataPath();
        // Puts the data folder beside the engine's: "/work/game/Assets" is cut after its last '/'
        // and gives "/work/game/Tessivanor/".
        return data.substr(0, data.rfind('/') + 1) + AppName + "/";
    }
    // Other desktops keep the data folder under the engine's writable folder, not on a fixed
    // drive path.
    return Application::persistentDataPath() + "/" + AppName + "/";
}

std::string AppConst::assetBundleBasePath() {
    if (Application::platform() == Engine::RuntimePlatform::Android)
        return Application::dataPath() + "!assets";
    return Application::streamingAssetsPath();
}

std::string AppConst::GetAssetPath(const std::string& file) {
    const std::string data = DataPath() + file;
    std::error_code ec;
    // With an error code passed, a failed file test counts as absent instead of throwing, and the
    // package path is returned unchecked.
    if (std::filesystem::is_regular_file(data, ec)) return data;
    return assetBundleBasePath() + "/" + file;
}

std::string AppConst::persistentDataPath() { return Application::persistentDataPath() + "/"; }
std::string AppConst::streamingAssetsPath() { return Application::streamingAssetsPath() + "/"; }

}  // namespace Asset

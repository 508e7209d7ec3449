#include "framework/assets/AppConst.h"

#include <filesystem>

namespace Asset {

CompileConditions AppConst::CompileType = CompileConditions::Editor;

namespace {
EnginePaths& paths() {
    static EnginePaths p;
    return p;
}
}  // namespace

void AppConst::SetEnginePaths(EnginePaths p) { paths() = std::move(p); }
const EnginePaths& AppConst::enginePaths() { return paths(); }

std::string AppConst::DataPath() {
    // A device build off a phone (this headless host) keeps its data where a phone would, under
    // the engine's writable folder, instead of a fixed drive path.
    if (paths().isMobile || CompileType != CompileConditions::Editor)
        return paths().persistentDataPath + "/" + AppName + "/";
    return paths().dataPath + "/StreamingAssets/";
}

std::string AppConst::assetBundleBasePath() { return paths().streamingAssetsPath; }

std::string AppConst::GetAssetPath(const std::string& file) {
    const std::string data = DataPath() + file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(data, ec)) return data;
    return assetBundleBasePath() + "/" + file;
}

}  // namespace Asset

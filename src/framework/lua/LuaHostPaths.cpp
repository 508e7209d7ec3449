#include "framework/lua/LuaHostPaths.h"

#include <filesystem>

namespace Corvane {

std::string LuaHostPaths::AssetPath(std::string_view file) {
    std::string inData = dataPath + std::string(file);
    std::error_code ec;
    if (std::filesystem::exists(inData, ec)) return inData;
    return packagePath + std::string(file);
}

}  // namespace Corvane

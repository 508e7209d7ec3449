#include "framework/assets/AssetDependency.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/assets/SpriteAtlasConfigMap.h"

namespace Asset {

std::vector<std::string> AssetDependency::GetAllDependencies(const std::string& abName) const {
    std::vector<std::string> result;
    if (!manifest || !manifest->alive()) return result;
    for (const std::string& name : manifest->GetAllDependencies(abName)) {
        std::string atlas;
        if (atlases_ && atlases_->TryGetValue(name, atlas) && atlas != abName &&
            std::find(result.begin(), result.end(), atlas) == result.end()) {
            result.push_back(atlas);
        } else {
            result.push_back(name);
        }
    }
    return result;
}

std::vector<std::string> AssetDependency::GetDependencies(const std::string& fileName) {
    if (fileName.empty()) {
        Engine::Log::Error("file path error");
        return {};
    }
    std::lock_guard<std::mutex> lock(_lockdependence);
    auto it = _dependenceDic.find(fileName);
    if (it != _dependenceDic.end()) return it->second;
    std::vector<std::string> deps =
        manifest && manifest->alive() ? manifest->GetAllDependencies(fileName) : std::vector<std::string>{};
    _dependenceDic[fileName] = deps;
    return deps;
}

void AssetDependency::Dispose() {
    manifest.reset();
    std::lock_guard<std::mutex> lock(_lockdependence);
    _dependenceDic.clear();
}

}  // namespace Asset

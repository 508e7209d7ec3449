#include "framework/config/BundleConfigSource.h"

#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"

namespace Corvane {

std::optional<std::string> BundleConfigSource::LoadText(std::string_view bundle, std::string_view asset) {
    const std::string key = std::string(bundle) + ".asset/" + std::string(asset);
    Asset::AssetBundleManager* facade = Asset::AssetBundleManager::Instance();
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    if (!facade || !store) return std::nullopt;
    auto count = [&] {
        const Asset::AssetWrap* wrap = store->_GetBundle(std::string(bundle));
        return wrap ? wrap->Count : 0;
    };
    const int32_t before = count();
    const Asset::AssetBundleInfo info = facade->LoadAssetSync(key);
    if (count() > before) ++held;
    const auto text = std::dynamic_pointer_cast<Engine::TextAsset>(info.target);
    if (!text) return std::nullopt;
    return text->text();
}

void BundleConfigSource::ReleaseBundle(std::string_view bundle) {
    if (held == 0) return;
    --held;
    if (Asset::AssetManager* store = Asset::AssetManager::Instance())
        store->UnLoadBundle(std::string(bundle));
}

}  // namespace Corvane

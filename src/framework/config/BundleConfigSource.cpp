/*
 * Loads a table file through the facade and hands out its bytes in place, with the asset as their
 * owner; LoadText copies them instead. Each load compares the store's reference count before and
 * after, and held records the loads that raised it. ReleaseBundle gives back one reference per
 * call while held is above zero.
 */
#include "framework/config/BundleConfigSource.h"

#include "engine/assets/TextAsset.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"

namespace Corvane {

std::optional<std::string> BundleConfigSource::LoadText(std::string_view bundle, std::string_view asset) {
    std::optional<ConfigText> shared = LoadShared(bundle, asset);
    if (!shared) return std::nullopt;
    return std::string(shared->text);
}

std::optional<ConfigText> BundleConfigSource::LoadShared(std::string_view bundle, std::string_view asset) {
    std::string key;
    key.reserve(bundle.size() + 7 + asset.size());
    // Bundle "config" and file "camp.conf" give "config.asset/camp.conf"; the 7 reserved above is
    // the length of ".asset/".
    key.append(bundle).append(".asset/").append(asset);
    const std::string bundleName(bundle);
    Asset::AssetBundleManager* facade = Asset::AssetBundleManager::Instance();
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    if (!facade || !store) return std::nullopt;
    auto count = [&] {
        const Asset::AssetWrap* wrap = store->_GetBundle(bundleName);
        return wrap ? wrap->Count : 0;
    };
    const int32_t before = count();
    const Asset::AssetBundleInfo info = facade->LoadAssetSync(key);
    if (count() > before) ++held;
    auto text = std::dynamic_pointer_cast<const Engine::TextAsset>(info.target);
    // A reference counted above stays in held even when the asset is no text, so ReleaseBundle
    // still applies.
    if (!text) return std::nullopt;
    const std::vector<uint8_t>& bytes = text->bytes();
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ConfigText{std::move(text), view};
}

void BundleConfigSource::ReleaseBundle(std::string_view bundle) {
    if (held == 0) return;
    --held;
    if (Asset::AssetManager* store = Asset::AssetManager::Instance())
        store->UnLoadBundle(std::string(bundle));
}

}  // namespace Corvane

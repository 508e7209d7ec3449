#pragma once
// One open bundle of the store: the engine bundle, its bare name, its reference count, the
// bundles it holds one reference on each, and the assets taken from it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"

namespace Asset {

class AssetWrap {
public:
    AssetWrap(std::shared_ptr<Engine::AssetBundle> bundle, std::string name, int32_t count,
              std::vector<std::string> dependencies)
        : Bundle(std::move(bundle)),
          BundleName(std::move(name)),
          Count(count),
          Dependencies(std::move(dependencies)) {}
    ~AssetWrap() { Dispose(); }
    AssetWrap(const AssetWrap&) = delete;
    AssetWrap& operator=(const AssetWrap&) = delete;

    // The asset of that name, whatever its kind, through the cache.
    std::shared_ptr<Engine::Asset> LoadAsset(const std::string& name) { return Load<Engine::Asset>(name); }
    // The asset of that name and type T (Engine::Asset for any kind). The cache keeps the answer
    // per name and type, a miss included, so a texture and a sprite of one name stay apart.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) {
        return std::static_pointer_cast<T>(Load<T>(name));
    }
    // Once only: count 0, the bundle unloaded with every object loaded from it, cache and
    // dependency list dropped.
    void Dispose();

    std::shared_ptr<Engine::AssetBundle> Bundle;
    std::string BundleName;
    int32_t Count = 0;
    std::vector<std::string> Dependencies;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Engine::Asset>> pairs;
    bool disposedValue = false;

private:
    template <class T>
    std::shared_ptr<Engine::Asset> Load(const std::string& name) {
        const auto key = std::make_pair(name, std::type_index(typeid(T)));
        auto it = pairs.find(key);
        if (it != pairs.end()) return it->second;
        std::shared_ptr<Engine::Asset> found;
        if (Bundle && !disposedValue) found = Bundle->LoadAsset<T>(name);
        // The load may have re-entered the store (a late-bound sprite asks for its atlas): look
        // the slot up afresh.
        pairs[key] = found;
        return found;
    }
};

}  // namespace Asset

#pragma once
// The bundle store: the one place where bundles are opened, counted and unloaded. Keys are
// parsed into a bundle and an asset name; a bundle is opened with the bundles it depends on
// (from the manifest bundle, remapped through the atlas table), kept with a reference count,
// its dependency list and a cache of its assets, and unloaded when its count falls to zero.
// Main thread only; asynchronous opens advance in the store's per-frame update.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Prefab.h"
#include "framework/assets/AssetDependency.h"
#include "framework/assets/AssetKey.h"
#include "framework/assets/AssetWrap.h"
#include "framework/core/AssetSingleton.h"

namespace Corvane {
class SpriteAtlasConfigMap;
}

namespace Asset {

using AssetCallback = std::function<void(std::shared_ptr<Engine::Asset>)>;

class AssetManager : public AssetSingleton<AssetManager> {
public:
    static constexpr const char* kManifestBundle = "StreamingAssets";
    static constexpr const char* kManifestKey = "StreamingAssets.asset/AssetBundleManifest.asset";
    // The longest chain of bundles opened one for another (the manifest is outside data).
    static constexpr size_t kMaxDependencyDepth = 64;

    // Replaces `key` by its bundle name and answers the asset name.
    static std::string GetBunldName(std::string& key);

    // Synchronous load of a key: one reference on the bundle when it is open already, one on
    // it and on each of its dependencies when it is opened (none on the bundle itself for an
    // atlas request). Null when the bundle or the asset is missing. `dName` is not read.
    template <class T>
    std::shared_ptr<T> LoadAssetBundle(const std::string& name, const std::string& dName = {},
                                       bool isAtlasRequest = false) {
        (void)dName;
        std::string asset;
        AssetWrap* wrap = OpenForLoad(name, isAtlasRequest, asset);
        if (!wrap) return nullptr;
        std::shared_ptr<T> found = wrap->LoadAsset<T>(asset);
        if (!found) NoteMissingAsset(wrap->BundleName, asset);
        return found;
    }
    template <class T>
    std::shared_ptr<T> LoadResource(const std::string& name) {
        return LoadAssetBundle<T>(name, {}, false);
    }
    // The prefab of a key, counted; no copy is made.
    std::shared_ptr<Engine::Prefab> Instantiate(const std::string& name) {
        return LoadAssetBundle<Engine::Prefab>(name);
    }

    // Asynchronous load of a key. The callback runs before this returns when the bundle is
    // open; otherwise on a later frame once it is, each request with the asset of its own key.
    // A bundle that fails to open calls nobody back.
    void LoadAssetAsync(const std::string& name, AssetCallback callback);
    void InstantiateAsync(const std::string& name, AssetCallback callback) {
        LoadAssetAsync(name, std::move(callback));
    }

    // Releases one reference of a bare bundle name.
    void UnLoadBundle(const std::string& name) { _UnLoadBundle(name, {}); }
    void _UnLoadBundle(const std::string& name, const std::string& dName);
    AssetWrap* _GetBundle(const std::string& name);

    // The resolver, built on first use (which opens the manifest bundle, counted).
    AssetDependency* GetAssetDependency();
    // Carries out the releases that met a pending open; once per frame.
    void TryUnloadAssetBundle();

    using AssetSingleton<AssetManager>::Dispose;
    void Dispose(bool disposing) override;
    void Update() override;

    // The atlas table dependencies are remapped through; null for none. The config holder
    // binds its table here; it is read whenever a dependency list is made.
    void SetSpriteAtlasConfigMap(const Corvane::SpriteAtlasConfigMap* table) { atlasTable_ = table; }

    // Changes with every Dispose and differs between instances: work scheduled for the store
    // (the facade's delayed releases) compares it to know whether it still applies.
    uint64_t Generation() const { return generation_; }

    // Whether an asynchronous open of the bundle is in progress.
    bool IsLoading(const std::string& name) const { return m_AssetBundleLoadingList.count(name) != 0; }

    struct Request {
        std::string key;
        std::string asset;
        AssetCallback callback;
    };

    std::map<std::string, std::unique_ptr<AssetWrap>> _assets;
    std::map<std::string, std::vector<Request>> m_LoadRequests;
    std::map<std::string, int32_t> m_AssetBundleLoadingList;
    std::vector<std::string> m_AssetBundleUnloadingList;

private:
    // One asynchronous bundle open: its dependencies one after another, then its own file.
    struct BundleJob {
        std::string name;
        std::vector<std::string> deps;
        size_t next = 0;
        std::string waitingFor;  // a dependency whose open is in progress
        std::shared_ptr<Engine::AssetBundleCreateRequest> request;
        bool opening = false;
    };
    // The requests of a bundle waiting for its open; `carry` is the reference its bundle
    // routine took, handed to the first request served.
    struct AssetJob {
        bool carry = true;
    };

    AssetWrap* OpenForLoad(const std::string& key, bool isAtlasRequest, std::string& asset);
    bool OpenSync(const std::string& name, bool isAtlasRequest);
    std::vector<std::string> DependenciesOf(const std::string& name);
    std::string BundlePath(const std::string& name) const;
    bool Refuse(const std::string& name) const;
    void NoteMissingAsset(const std::string& bundle, const std::string& asset) const;
    void NoteCycle(const std::string& name, const std::string& dep) const;
    // Whether the routine of `from`, following what each routine waits for, reaches `target`.
    bool WaitsFor(const std::string& from, const std::string& target) const;

    // Starts the bundle routine for `name`: true when it ended at once, false when the caller
    // must wait until the name leaves the loading map.
    bool StartBundle(const std::string& name);
    // Advances one job; true when it made progress.
    bool Advance(BundleJob& job);
    void FinishOpen(const std::string& name);
    void Serve(const std::string& bundle, bool carry);
    // Removes and disposes an open record; answers the dependencies it held.
    std::vector<std::string> Close(const std::string& name);

    std::unique_ptr<AssetDependency> assetDependency;
    const Corvane::SpriteAtlasConfigMap* atlasTable_ = nullptr;
    std::map<std::string, std::unique_ptr<BundleJob>> jobs_;
    std::map<std::string, AssetJob> assetJobs_;
    std::vector<std::string> openChain_;  // synchronous opens whose dependencies are opening
    size_t startDepth_ = 0;               // bundle routines started one inside another
    static uint64_t NextGeneration() {
        static uint64_t last = 0;  // main thread only
        return ++last;
    }
    uint64_t generation_ = NextGeneration();  // renewed by Dispose: earlier routines stop
};

}  // namespace Asset

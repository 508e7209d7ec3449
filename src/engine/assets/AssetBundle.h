#pragma once
// An open bundle file. Opening reads the file past its prefix, checks header and directory
// (nothing in the file is trusted), and refuses a file that another open bundle already holds.
// Objects loaded from a bundle are cached by entry, so loading twice answers the same object;
// Unload(true) unloads them all.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/BundleFormat.h"

namespace Engine {

class AssetBundleCreateRequest;

class AssetBundle {
public:
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Opens the file, skipping `offset` prefix bytes. A missing, unreadable, truncated, corrupt
    // or oversized file, or one already open, is logged and answers null.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path, uint64_t offset = 0);
    // The same, completed on a later frame of the engine clock: poll isDone().
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path,
                                                                       uint64_t offset = 0);
    // A bundle from bytes (without prefix); `name` stands for the file in log lines.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string name);

    // The file name.
    const std::string& name() const { return name_; }
    bool loaded() const { return loaded_; }

    // The first entry of that name, whatever its kind; null (not logged) when there is none.
    std::shared_ptr<Asset> LoadAsset(const std::string& name);
    // The entry of that name whose kind T holds; null when there is none.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) {
        auto it = index_.find(name);
        if (it == index_.end()) return nullptr;
        for (uint32_t i : it->second)
            if (T::OfKind(layout_.entries[i].kind)) return std::dynamic_pointer_cast<T>(LoadEntry(i));
        return nullptr;
    }
    std::vector<std::string> GetAllAssetNames() const;
    // The entry of that name whose kind T holds in any open bundle (a prefab's reference to an
    // asset of a bundle loaded with it); null when none has it. An unreadable entry is logged
    // by its load and passed over. When several open bundles hold one, the bundle first by name
    // gives it, so the answer does not hang on where the bundles sit in memory.
    template <class T>
    static std::shared_ptr<T> FindInOpenBundles(const std::string& name) {
        std::shared_ptr<T> found;
        const AssetBundle* from = nullptr;
        for (AssetBundle* bundle : OpenBundles()) {
            if (from && bundle->name_ >= from->name_) continue;
            if (std::shared_ptr<T> asset = bundle->LoadAsset<T>(name)) {
                found = std::move(asset);
                from = bundle;
            }
        }
        return found;
    }

    // Closes the bundle; with `unloadAllLoadedObjects` every object loaded from it is unloaded.
    void Unload(bool unloadAllLoadedObjects);

    // Bundles open now (for balance checks), and file opens since the start.
    static int OpenCount();
    static int FileOpenCount();
    // Drops, in every open bundle, the cached objects that only the cache holds (Resources).
    static size_t DropUnusedObjects();

private:
    AssetBundle() = default;
    static const std::set<AssetBundle*>& OpenBundles();
    static std::shared_ptr<AssetBundle> Open(const std::filesystem::path& path, uint64_t offset);
    static std::shared_ptr<AssetBundle> FromBytes(std::vector<uint8_t> bytes, std::string name,
                                                  std::string key);
    std::shared_ptr<Asset> LoadEntry(size_t index);
    void Release();

    std::string name_;
    std::string fileKey_;  // the path this bundle holds in the open-file registry; empty from memory
    std::vector<uint8_t> bytes_;
    BundleLayout layout_;
    std::unordered_map<std::string, std::vector<uint32_t>> index_;  // name -> entries, in file order
    std::vector<std::shared_ptr<Asset>> loadedObjects_;             // by entry index; null until loaded
    bool loaded_ = true;
};

// An asynchronous open: done on the first frame after the one it was started in.
class AssetBundleCreateRequest {
public:
    bool isDone() const;
    // The bundle, null when the open failed. Asking before isDone() completes the open at once.
    std::shared_ptr<AssetBundle> assetBundle() {
        forced_ = true;
        return bundle_;
    }

private:
    friend class AssetBundle;
    std::shared_ptr<AssetBundle> bundle_;
    int64_t startFrame_ = 0;
    bool forced_ = false;
};

}  // namespace Engine

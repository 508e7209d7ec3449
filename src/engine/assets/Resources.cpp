/*
 * Resolves resource paths against two sources: assets registered in memory and the entries of one
 * lazily opened bundle. Both Load forms go through Find, which asks the registered map first and
 * then ResourcesBundle; Instantiate builds on the typed Load. The map, the open bundle and its
 * path sit in one process-wide record, which Reset empties.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <map>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

struct Packaged {
    std::map<std::string, std::shared_ptr<Asset>> registered;
    std::string bundlePath;  // the file the bundle was opened from (or looked for)
    std::shared_ptr<AssetBundle> bundle;
};

// Never destroyed: an open bundle must not be closed after the open-file registry is gone at exit.
Packaged& packaged() {
    static Packaged* p = new Packaged;
    return *p;
}

AssetBundle* ResourcesBundle() {
    Packaged& p = packaged();
    const std::string path =
        (std::filesystem::path(Application::streamingAssetsPath()) / Resources::kBundleName).string();
    // The path is recorded before the file is looked for, so a missing bundle is not tried again
    // on each lookup; a file that appears later is seen only after the folder changes or Reset
    // runs.
    if (path != p.bundlePath) {
        if (p.bundle) p.bundle->Unload(false);
        p.bundle.reset();
        p.bundlePath = path;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) p.bundle = AssetBundle::LoadFromFile(path);
    }
    return p.bundle.get();
}

}  // namespace

size_t Resources::UnloadUnusedAssets() { return AssetBundle::DropUnusedObjects(); }

std::shared_ptr<Asset> Resources::Find(const std::string& path) {
    Packaged& p = packaged();
    if (auto it = p.registered.find(path); it != p.registered.end()) return it->second;
    AssetBundle* bundle = ResourcesBundle();
    return bundle ? bundle->LoadAsset(path) : nullptr;
}

void Resources::Missing(const std::string& path) {
    Log::Warning("Resources: no resource at \"" + path + "\"");
}

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
    auto found = Find(path);
    if (!found) Missing(path);
    return found;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    const std::shared_ptr<Prefab> prefab = Load<Prefab>(path);
    return prefab ? prefab->Instantiate(parent) : nullptr;
}

void Resources::Register(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset) {
        packaged().registered[path] = std::move(asset);
    } else {
        // Erasing instead of storing null keeps every registered hit non-null, so Find can go on
        // to the bundle.
        packaged().registered.erase(path);
    }
}

void Resources::Reset() {
    Packaged& p = packaged();
    p.registered.clear();
    if (p.bundle) p.bundle->Unload(false);
    p.bundle.reset();
    // An empty path differs from the built one, so the next bundle lookup opens the file again.
    p.bundlePath.clear();
}

}  // namespace Engine

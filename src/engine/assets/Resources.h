#pragma once
// The engine's memory step for loaded objects, and the resources packaged with the client.
//
// A packaged resource is found by its path without extension ("UI/Material/grayscalemat"): one
// registered by code first, else the entry of that name in the bundle file "resources" of the
// package folder (Application::streamingAssetsPath()), opened on first use and again when that
// folder changes. The path only ever names an entry, never a file.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace Engine {

class GameObject;
class Transform;

class Resources {
public:
    static constexpr const char* kBundleName = "resources";

    // Frees every object an open bundle has cached that nothing outside the bundle still holds; a
    // later load of it decodes it anew. Objects in use are kept. Answers how many were freed.
    static size_t UnloadUnusedAssets();

    // The resource at `path`; null and a warning when there is none.
    static std::shared_ptr<Asset> Load(const std::string& path);
    // The same when it is a T; null and a warning otherwise.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto typed = std::dynamic_pointer_cast<T>(Find(path));
        if (!typed) Missing(path);
        return typed;
    }
    // A new instance of the prefab at `path` under `parent` (a root when null): the engine's
    // built-in objects instantiated by name. Null and a warning when there is no prefab there.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    // Registers a resource at `path`, replacing one there; null removes it.
    static void Register(const std::string& path, std::shared_ptr<Asset> asset);
    // Forgets the registered resources and closes the resources bundle.
    static void Reset();

private:
    static std::shared_ptr<Asset> Find(const std::string& path);
    static void Missing(const std::string& path);
};

}  // namespace Engine

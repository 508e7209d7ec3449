#pragma once
// Base of the object pools: entries by name under an inactive root object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "framework/assets/PrefabItem.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Asset {
struct AssetBundleInfo;
}

namespace Corvane {

class GamePoolManager;

class PoolBase {
public:
    explicit PoolBase(GamePoolManager* manager) : poolManager(manager) {}
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    // Creates the inactive root object of that name under the manager's root.
    void Init(const std::string& rootName);

    // Takes an object of the key's entry, loading the asset on a miss; with `isSelf` false a
    // spare copy stays idle. Null when nothing could be had.
    Engine::GameObject* GetToCache(const std::string& name, bool isSelf);
    // The same with a callback, which may run before this returns, or never when the asset
    // does not arrive.
    void GetToCacheAsync(const std::string& name, std::function<void(Engine::GameObject*)> action,
                         bool isSelf);
    // Returns an object: under its own name when `key` is empty, else under the key's bundle name.
    // An object parked as a reserve brings its loader's bundle reference with it (the
    // preloader loads, copies and parks); so does one parked in an entry that holds none and
    // has nothing out.
    void RetrunToCache(Engine::GameObject* obj, const std::string& key, bool reserve);
    // The entry exists and holds an idle object.
    bool IsExist(const std::string& name) const;
    // Every entry cleared, then the map emptied.
    virtual void Dispose();

    PrefabItem* Find(const std::string& entryName);

    // Whether a synchronous load of key `name` that handed over nothing still counted a bundle
    // reference (its bundle opened without the asset).
    static bool HeldByMiss(const std::string& name);
    // Gives back the one reference a load of key `name` counted on its bundle.
    static void GiveBackLoad(const std::string& name);

    GamePoolManager* poolManager;
    Engine::Handle<Engine::Transform> tfRoot;
    // Entries by name. Nothing depends on their order: each entry is trimmed on its own.
    std::unordered_map<std::string, std::unique_ptr<PrefabItem>> Pool;

protected:
    // The text before the first '.' (the whole name when there is none or it starts the name).
    static std::string EntryName(const std::string& name);
    PrefabItem& Entry(const std::string& entryName);
    // Outlives the pool in the callbacks of its asynchronous takes.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // Copies a loaded prefab and parks the copy as the entry's spare; false (logged) when no
    // copy could be made.
    bool ParkCopy(PrefabItem& entry, const std::string& name, const Asset::AssetBundleInfo& info);
    // The return without or with the hand-over of a loader's reference.
    void Park(Engine::GameObject* obj, const std::string& key, bool reserve, bool handsOver);
};

class GameObjectPool : public PoolBase {
public:
    explicit GameObjectPool(GamePoolManager* manager) : PoolBase(manager) { Init("objpool"); }
};

}  // namespace Corvane

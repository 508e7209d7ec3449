#pragma once
// Base of every object loaded from a bundle (texts, textures, sprites, atlases, clips, prefabs,
// the manifest). Loaded objects are shared; the bundle that loaded them can unload them, after
// which alive() is false and users treat the object as gone (as a destroyed engine object).
#include <memory>
#include <string>

#include "engine/assets/BundleFormat.h"

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    AssetKind kind() const { return kind_; }
    bool alive() const { return alive_; }
    // Marks the object unloaded; called by its bundle's unload.
    void MarkUnloaded() { alive_ = false; }

    // Any kind: the untyped load.
    static bool OfKind(AssetKind) { return true; }

protected:
    Asset(std::string name, AssetKind kind) : name_(std::move(name)), kind_(kind) {}

private:
    std::string name_;
    AssetKind kind_;
    bool alive_ = true;
};

// True when `asset` is set and not unloaded.
inline bool IsAlive(const std::shared_ptr<Asset>& asset) { return asset && asset->alive(); }

}  // namespace Engine

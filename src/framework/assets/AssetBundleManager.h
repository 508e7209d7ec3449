#pragma once
// The loading facade: loads wrapped in a result with the caller's parameter, the image setters
// that tag the image's object so its bundle is released 2 s after the object is destroyed, and
// the handler of the engine's late-binding atlas requests.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "framework/assets/AssetBundleInfo.h"
#include "framework/core/AssetSingleton.h"

namespace Engine {
class GameObject;
class Image;
class RawImage;
class SpriteRenderer;
}  // namespace Engine

namespace Asset {

class AssetBundleManager : public AssetSingleton<AssetBundleManager> {
public:
    static constexpr float kReleaseDelay = 2.0f;  // seconds after the tagged object's destruction

    // In bundle mode the target is the store's load of the key as any object (counted unless
    // an atlas request); outside it the target stays empty.
    AssetBundleInfo LoadAssetSync(const std::string& key, std::any param = {}, bool isAtlasRequest = false);
    // In bundle mode `p` gets the store's answer, found or not, with `param`; outside it nothing
    // happens.
    void LoadAssetAsync(const std::string& key, std::function<void(AssetBundleInfo)> p, std::any param = {});

    void SetSpriteImage(Engine::Image* image, const std::string& spriteatlas, const std::string& name);
    void SetRawImage(Engine::RawImage* image, const std::string& v);
    void SetSpriteRenderer(Engine::SpriteRenderer* renderer, const std::string& spriteatlas,
                           const std::string& name);
    // Tags `go` with the bundle its images hold a reference on. A tag it carried before is
    // released (delayed, as on destruction): its reference is no longer used.
    void SetAutoUnLoadTexture(Engine::GameObject* go, const std::string& abName);

    // The bundle name of a key.
    static std::string OnUse(const std::string& key);
    // The delayed release of one reference of bundle `key`; it lapses when the store is
    // disposed before it is due.
    void OnUsed(const std::string& key);

    // Answers the engine's atlas request: the atlas of "{tag}.spriteatlas", loaded without a
    // counted reference, or nothing.
    void RequestAtlas(const std::string& tag,
                      const std::function<void(std::shared_ptr<Engine::SpriteAtlas>)>& callback);

    void OnEnable() override;
    void OnDisable() override;

private:
    // The store's load of the key as a T, in bundle mode; nothing otherwise.
    template <class T>
    std::shared_ptr<T> LoadTyped(const std::string& key, bool isAtlasRequest = false);
    std::shared_ptr<Engine::Sprite> AtlasSprite(const std::string& spriteatlas, const std::string& name);
    int atlasSubscription_ = 0;
};

}  // namespace Asset

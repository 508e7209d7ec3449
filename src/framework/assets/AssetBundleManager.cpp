/*
 * Loads assets through the store for callers and images, and gives back the references that images
 * took. Each image setter makes a counted load, then tags the image's object with the bundle name;
 * replacing that tag sends the old name to OnUsed, which schedules the release. Atlas requests
 * from the engine arrive through the subscription made in OnEnable and load without a count, so
 * nothing has to release them.
 */
#include "framework/assets/AssetBundleManager.h"

#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/core/TimerManager.h"

namespace Asset {

AssetBundleInfo AssetBundleManager::LoadAssetSync(const std::string& key, std::any param,
                                                  bool isAtlasRequest) {
    AssetBundleInfo info{std::move(param), nullptr};
    if (AssetBundleCore::IsBundleMode())
        if (AssetManager* store = AssetManager::Instance())
            info.target = store->LoadAssetBundle<Engine::Asset>(key, {}, isAtlasRequest);
    // The parameter comes back even when nothing was loaded, so callers have to check the target.
    return info;
}

void AssetBundleManager::LoadAssetAsync(const std::string& key, std::function<void(AssetBundleInfo)> p,
                                        std::any param) {
    if (!p || !AssetBundleCore::IsBundleMode()) return;
    AssetManager* store = AssetManager::Instance();
    if (!store) return;
    // When the bundle is already open the store can run the callback before this call returns. A
    // bundle that cannot be opened never calls back.
    store->LoadAssetAsync(key,
                          [p = std::move(p), param = std::move(param)](std::shared_ptr<Engine::Asset> asset) {
                              // The callback also runs for an empty asset, unlike the asynchronous
                              // load in AssetBundleCore. The parameter is copied into the result.
                              p(AssetBundleInfo{param, std::move(asset)});
                          });
}

template <class T>
std::shared_ptr<T> AssetBundleManager::LoadTyped(const std::string& key, bool isAtlasRequest) {
    if (!AssetBundleCore::IsBundleMode()) return nullptr;
    AssetManager* store = AssetManager::Instance();
    return store ? store->LoadAssetBundle<T>(key, {}, isAtlasRequest) : nullptr;
}

std::shared_ptr<Engine::Sprite> AssetBundleManager::AtlasSprite(const std::string& spriteatlas,
                                                                const std::string& name) {
    // This load is counted; the tag the setter places afterwards is what gives the reference back.
    auto atlas = LoadTyped<Engine::SpriteAtlas>(spriteatlas);
    // No atlas (missing bundle or asset): the image is cleared, as for a missing sprite.
    return atlas ? atlas->GetSprite(name) : nullptr;
}

void AssetBundleManager::SetSpriteImage(Engine::Image* image, const std::string& spriteatlas,
                                        const std::string& name) {
    if (!image) return;
    image->SetSprite(AtlasSprite(spriteatlas, name));
    // The new reference is taken before the old tag is released, so switching sprites within one
    // atlas does not drop its bundle in between.
    SetAutoUnLoadTexture(image->gameObject(), OnUse(spriteatlas));
}

void AssetBundleManager::SetSpriteRenderer(Engine::SpriteRenderer* renderer, const std::string& spriteatlas,
                                           const std::string& name) {
    if (!renderer) return;
    renderer->SetSprite(AtlasSprite(spriteatlas, name));
    SetAutoUnLoadTexture(renderer->gameObject(), OnUse(spriteatlas));
}

void AssetBundleManager::SetRawImage(Engine::RawImage* image, const std::string& v) {
    if (!image) return;
    image->SetTexture(LoadTyped<Engine::Texture2D>(v));
    SetAutoUnLoadTexture(image->gameObject(), OnUse(v));
}

void AssetBundleManager::SetAutoUnLoadTexture(Engine::GameObject* go, const std::string& abName) {
    if (!go) return;
    if (auto* tag = go->GetComponent<AutoUnLoadTexture>(); tag && !tag->isDestroyed()) {
        // Released even when the name stays the same, because each setter call counted its own
        // load: two sprites set from one atlas count 2, and this release brings it back to 1.
        if (!tag->abName.empty()) OnUsed(tag->abName);
        tag->abName = abName;
        return;
    }
    // Reached when there is no tag or the one found is already destroyed; a destroyed tag is not
    // reused.
    go->AddComponent<AutoUnLoadTexture>()->abName = abName;
}

std::string AssetBundleManager::OnUse(const std::string& key) {
    // GetBunldName overwrites its argument with the bundle name and returns the asset name, so it
    // works on a copy. "common/icons.atlas/gold.texture" becomes "icons".
    std::string bundle = key;
    AssetManager::GetBunldName(bundle);
    return bundle;
}

void AssetBundleManager::OnUsed(const std::string& key) {
    std::string twin;
    for (size_t i = 0; i < key.size();) {
        // Drops every "sa_" in a single pass, so "sa_icons" has the twin "icons". A key without it
        // is its own twin, and the count comparison below then cannot stop the release.
        if (key.compare(i, 3, "sa_") == 0) {
            i += 3;
        } else {
            twin += key[i++];
        }
    }
    AssetManager* store = AssetManager::Instance();
    if (!store) return;
    AssetWrap* self = store->_GetBundle(key);
    AssetWrap* other = store->_GetBundle(twin);
    if (self && other && self->Count < other->Count) return;
    Corvane::TimerManager* timer = Corvane::TimerManager::Instance();
    if (!timer) return;
    // A release scheduled before the store is disposed (a re-login) would take a reference of
    // the next user's loads: it lapses with the store it was made for.
    timer->DelayCall(kReleaseDelay, [key, generation = store->Generation()] {
        // The store is looked up again when the timer fires, as the pointer used above may no
        // longer be valid by then.
        if (AssetManager* s = AssetManager::Instance(); s && s->Generation() == generation)
            s->UnLoadBundle(key);
    });
}

void AssetBundleManager::RequestAtlas(
    const std::string& tag, const std::function<void(std::shared_ptr<Engine::SpriteAtlas>)>& callback) {
    // The tag "hud" gives the key "hud.spriteatlas", which has two pieces, so both bundle and
    // asset are "hud".
    auto atlas = LoadTyped<Engine::SpriteAtlas>(tag + ".spriteatlas", true);
    // Called with null too, so the requester gets an answer when no atlas was found.
    if (callback) callback(atlas);
}

void AssetBundleManager::OnEnable() {
    // Zero means not subscribed; this keeps a repeated enable from answering each request twice.
    if (atlasSubscription_) return;
    atlasSubscription_ = Engine::SpriteAtlasManager::Subscribe(
        [](const std::string& tag, const Engine::SpriteAtlasManager::Bind& bind) {
            if (AssetBundleManager* self = AssetBundleManager::Instance()) self->RequestAtlas(tag, bind);
        });
}

void AssetBundleManager::OnDisable() {
    Engine::SpriteAtlasManager::Unsubscribe(atlasSubscription_);
    // Cleared so that a later OnEnable subscribes again.
    atlasSubscription_ = 0;
}

}  // namespace Asset

#include "framework/assets/AutoUnLoadTexture.h"

#include "framework/assets/AssetBundleManager.h"

namespace Asset {

void AutoUnLoadTexture::OnDestroy() {
    if (abName.empty()) return;
    // At application end the facade may be gone: the store is torn down with it.
    if (AssetBundleManager* facade = AssetBundleManager::Instance()) facade->OnUsed(abName);
}

std::unique_ptr<Engine::Component> AutoUnLoadTexture::Clone() const {
    return std::make_unique<AutoUnLoadTexture>();
}

}  // namespace Asset

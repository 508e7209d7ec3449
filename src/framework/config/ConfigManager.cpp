/*
 * Guards the table load with isInit: the first successful load sets it, Dispose clears it, and
 * calls in between only schedule their completion. A failed load leaves it false, so the next call
 * loads again.
 */
#include "framework/config/ConfigManager.h"

#include "framework/assets/AssetManager.h"
#include "framework/config/BundleConfigSource.h"
#include "framework/config/ConfigLog.h"
#include "framework/core/TimerManager.h"

namespace Corvane {

void ConfigManager::InitializeConfData(Complete complete) {
    if (isInit) {
        if (!complete) return;
        CallBack later = [complete] { complete(ConfigStatus::Ok()); };
        if (TimerManager* timers = TimerManager::Instance()) {
            timers->DelayCall(0.1f, std::move(later));
        } else {
            ConfigLog::Error("config: the frame timer is gone; the completion runs at once");
            later();
        }
        return;
    }
    BundleConfigSource bundles;
    // The bundle source is a local used only when no source was set; the load is synchronous, so
    // it lives long enough.
    ConfigStatus status = ConfigMap::Instance()->InitializeConfData(source ? *source : bundles);
    if (!status) ConfigLog::Error("config load failed: " + status.message);
    if (complete) complete(status);
    // Set after the completion has run, so a completion called from a load still sees false.
    if (status) isInit = true;
}

void ConfigManager::Initialise() {
    // The bundle store remaps dependencies through the holder's atlas table.
    if (Asset::AssetManager* store = Asset::AssetManager::Instance())
        store->SetSpriteAtlasConfigMap(&ConfigMap::Instance()->spriteAtlasConfigMap);
}

void ConfigManager::Dispose(bool disposing) {
    Singleton<ConfigManager>::Dispose(disposing);
    ConfigMap::Instance()->Dispose();
    isInit = false;
}

}  // namespace Corvane

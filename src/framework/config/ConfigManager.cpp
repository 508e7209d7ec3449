#include "framework/config/ConfigManager.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

ConfigManager& ConfigManager::Instance() {
    static ConfigManager instance;
    return instance;
}

void ConfigManager::InitializeConfData(Complete complete) {
    if (isInit) {
        if (!complete) return;
        if (delayCall) {
            delayCall(0.1f, [complete] { complete(ConfigStatus::Ok()); });
        } else {
            ConfigLog::Error("config: no frame timer wired; the completion runs at once");
            complete(ConfigStatus::Ok());
        }
        return;
    }
    ConfigStatus status = source ? ConfigMap::Instance().InitializeConfData(*source)
                                 : ConfigStatus::Fail(0, "no config source wired");
    if (!status) ConfigLog::Error("config load failed: " + status.message);
    if (complete) complete(status);
    if (status) isInit = true;
}

void ConfigManager::Dispose(bool) {
    ConfigMap::Instance().Dispose();
    isInit = false;
}

}  // namespace Corvane

#pragma once
// Loads the config tables once at start-up and again after a re-login's Dispose. The start-up
// chain calls InitializeConfData with its completion; the completion learns whether the load
// succeeded, so a bad table set stops the start-up with a reason instead of leaving it waiting.
#include <functional>

#include "framework/config/ConfigMap.h"
#include "framework/config/ConfigStatus.h"
#include "framework/config/ConfigTextSource.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class ConfigManager : public Singleton<ConfigManager> {
public:
    using Complete = std::function<void(const ConfigStatus&)>;

    // Where the table files come from (borrowed; it must outlive the loads). Null, the
    // default, reads them from the bundle store.
    void SetSource(ConfigTextSource* source) { this->source = source; }

    // Not loaded: loads every table at once, then calls `complete` with the outcome; on success
    // the tables count as loaded. Already loaded: loads nothing and calls `complete` 0.1 s later
    // on the global frame timer. A failed load is also written to the engine log.
    void InitializeConfData(Complete complete);

    using Singleton<ConfigManager>::Dispose;
    // Binds the holder's atlas table to the bundle store.
    void Initialise() override;

    bool isInit = false;

protected:
    // Base behaviour, then the tables' Dispose; the next InitializeConfData loads again.
    void Dispose(bool disposing) override;

private:
    ConfigTextSource* source = nullptr;
};

}  // namespace Corvane

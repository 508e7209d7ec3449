#pragma once
// Loads the config tables once at start-up and again after a re-login's Dispose. The start-up
// chain calls InitializeConfData with its completion; the completion learns whether the load
// succeeded, so a bad table set stops the start-up with a reason instead of leaving it waiting.
#include <functional>

#include "framework/config/ConfigMap.h"
#include "framework/config/ConfigStatus.h"
#include "framework/config/ConfigTextSource.h"
#include "framework/core/CallBack.h"

namespace Corvane {

class ConfigManager {
public:
    using Complete = std::function<void(const ConfigStatus&)>;
    // Runs a call `seconds` of frame time later (the global frame timer).
    using DelayCall = std::function<void(float seconds, CallBack call)>;

    static ConfigManager& Instance();

    // Start-up wiring: where the table files come from and the global frame timer. The
    // source is borrowed and must outlive the loads.
    void SetSource(ConfigTextSource* source) { this->source = source; }
    void SetDelayCall(DelayCall delay) { delayCall = std::move(delay); }

    // Not loaded: loads every table at once, then calls `complete` with the outcome; on success
    // the tables count as loaded. Already loaded: loads nothing and calls `complete` 0.1 s later
    // on the frame timer. A failed load is also written to the engine log.
    void InitializeConfData(Complete complete);

    // Drops the tables' converted contents; the next InitializeConfData loads again.
    void Dispose(bool disposing);
    void Dispose() { Dispose(true); }

    bool isInit = false;

private:
    ConfigTextSource* source = nullptr;
    DelayCall delayCall;
};

}  // namespace Corvane

/*
 * Loads the config tables and passes control to the scripts once they are in. StartStep begins the
 * load, its completion goes through OnConfigLoaded to OnLoadEnd, and that sets up the battle
 * constants before it calls one script entry point. A failure on the way is recorded in
 * StartUpFunnel, whose stopped state also blocks the hand-over when another part of the start-up
 * set it.
 */
#include "framework/startup/GameManagerMain.h"

#include <nlohmann/json.hpp>

#include "battle/BattleError.h"
#include "battle/BattleMgr.h"
#include "battle/roster/GameTeam.h"
#include "engine/core/Log.h"
#include "framework/config/ConfigManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/UtilLua.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane {

void GameManagerMain::Initialise() {
    _team = std::make_unique<Team>();
    GameTeam::Bind(_team.get());
}

void GameManagerMain::OnDestroy() {
    // Unbinds only while the bound team is still this one, so a team bound later by someone else
    // stays in place.
    if (GameTeam::Get() == _team.get()) GameTeam::Bind(nullptr);
    Singleton<GameManagerMain>::OnDestroy();
}

void GameManagerMain::Start() { StartStep(); }

void GameManagerMain::StartStep() {
    ConfigManager* configs = ConfigManager::Instance();
    if (configs != nullptr) {
        configSource.Restart(int(ConfigMap::Instance()->configList.size()));
        configs->SetSource(&configSource);  // borrowed for this load only
        // The completion holds a handle instead of `this`: if the singleton is gone when it runs,
        // Get() gives null and the result is dropped.
        Engine::Handle<GameManagerMain> self(this);
        configs->InitializeConfData([self](const ConfigStatus& status) {
            if (GameManagerMain* game = self.Get()) game->OnConfigLoaded(status);
        });
        configs->SetSource(nullptr);
    }
    if (_team) _team->Register();
}

void GameManagerMain::OnConfigLoaded(const ConfigStatus& status) {
    // A failed load ends here, so OnLoadEnd never sees incomplete tables from this path.
    if (!status) {
        StartUpFunnel::Stop("config tables: " + status.message);
        return;
    }
    StartUpFunnel::Step("config tables loaded", std::to_string(ConfigMap::Instance()->configList.size()) + " tables");
    OnLoadEnd();
}

namespace {

// A notice counts when it is JSON with a member "data"; anything else is no notice.
bool NoticePresent(const std::string& notice) {
    // The last argument turns parse exceptions off, so malformed or empty text comes back as a
    // discarded value. `{"data":null}` counts as a notice, since only the member's presence is
    // tested; `[]` and `{}` do not.
    const nlohmann::json parsed = nlohmann::json::parse(notice, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object() && parsed.contains("data");
}

}  // namespace

void GameManagerMain::OnLoadEnd() {
    // Launch::LoadServerConfig is one source of such a stop, for example when the server key has
    // no record.
    if (StartUpFunnel::Stopped()) {
        Engine::Log::Error("GameManagerMain: the start-up stopped (" + StartUpFunnel::StopReason() +
                           "); no hand-over to the scripts");
        return;
    }
    try {
        BattleMgr::Initialise(ConfigMap::Instance()->discreteDataConfigMap);
    } catch (const BattleError& e) {
        StartUpFunnel::Stop(std::string("battle constants: ") + e.what());
        return;
    }
    INetworkState& network = StartUpServices::Network();
    const int32_t state = network.State();
    const std::string notice = network.Notice();
    const bool present = NoticePresent(notice);
    // A non-zero state goes to UINotice even without a server notice, with the default text in its
    // place. With state 0 the scripts get UINotice only for a real notice, and UILaunch otherwise.
    if (state != 0) {
        const ScriptValue args[] = {present ? notice : std::string(kDefaultNotice), int64_t(state)};
        UtilLua::CallMethod("XGame.UINotice", args);
        if (ScriptHost::LastCallRaised()) return;  // the script error ends the hand-over
        StartUpFunnel::Step("Lua hand-over", "XGame.UINotice");
    } else if (present) {
        const ScriptValue args[] = {notice, int64_t(0)};
        UtilLua::CallMethod("XGame.UINotice", args);
        if (ScriptHost::LastCallRaised()) return;  // the script error ends the hand-over
        StartUpFunnel::Step("Lua hand-over", "XGame.UINotice");
    } else {
        UtilLua::CallMethod("XGame.UILaunch", {});
        if (ScriptHost::LastCallRaised()) return;
        StartUpFunnel::Step("Lua hand-over", "XGame.UILaunch");
    }
}

}  // namespace Corvane

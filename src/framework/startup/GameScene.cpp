/*
 * Implements what each scene state does on entry, per frame and on exit, and reads the preload
 * lists of the launch state. GameSceneManager drives the states: it calls Eixt on the old one,
 * then Enter on the new one with itself as argument. Login reports back to the manager when its
 * engine scene has loaded, while Home keeps the manager's `IsHome` flag in step with its own entry
 * and exit.
 */
#include "framework/startup/GameScene.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "framework/assets/AssetKey.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane {

void GameScene::Enter(GameSceneManager* manager) {
    TimeCount = 0;
    Core = manager;
}

void GameScene::Update() { TimeCount += Engine::Time::deltaTime(); }

void LaunchScene::Enter(GameSceneManager* manager) {
    GameScene::Enter(manager);
    Engine::Log::Info("begin launch...");
}

namespace {

// Keeps empty pieces: "a..b" split at "." gives "a", "" and "b", and an empty text gives one empty
// piece. The separator must not be empty, or `start` would never advance.
std::vector<std::string> SplitAt(const std::string& text, std::string_view separator) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

}  // namespace

std::vector<std::string> LaunchScene::GetPreLoad(const std::string& name) {
    if (!Asset::AssetKey::IsBareBundleName(name)) {
        Engine::Log::Error("LaunchScene.GetPreLoad: refused name \"" + name + "\"");
        return {};
    }
    if (AppConstLua::DebugMode) {
        const std::string path = Engine::Application::dataPath() + "/Data/Conf/" + name + ".txt";
        // With an error code the file test reports failure as false instead of throwing, so an
        // unreadable path gives an empty list.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return {};
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Binary mode leaves the '\r' of a "\r\n" ending in the line, so it is removed here;
            // files with plain "\n" endings give the same lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
        return lines;
    }
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    std::shared_ptr<Engine::TextAsset> text = store ? store->LoadResource<Engine::TextAsset>(name) : nullptr;
    if (!text) return {};
    return SplitAt(text->text(), "\r\n");
}

std::vector<PreLoadRes> LaunchScene::Preload(const std::string& name) {
    std::vector<PreLoadRes> list;
    for (const std::string& line : GetPreLoad(name)) {
        // For "icon.png.bundle" the entry gets "icon", "png" and the whole line; pieces after the
        // second survive only in that line. Blank lines split into one piece and are skipped.
        const std::vector<std::string> pieces = SplitAt(line, ".");
        if (pieces.size() < 2) continue;
        list.push_back(PreLoadRes{pieces[0], pieces[1], line});
    }
    return list;
}

void LoginScene::Enter(GameSceneManager* manager) {
    GameScene::Enter(manager);
    Engine::Log::Info("enter the login...");
    // Numbers this entry. If Login is entered twice before the first load ends, the counter stands
    // at 2, so the handler holding 1 returns and only the one holding 2 calls the manager.
    const uint64_t load = ++*loads_;
    std::shared_ptr<Engine::AsyncOperation> op = Engine::SceneManager::LoadSceneAsync(1);
    if (!op) return;  // no login scene: logged by the engine
    // The weak pointer lets the handler outlive this state without keeping the counter alive; once
    // the state is destroyed, lock() gives null and nothing is called.
    op->AddCompleted([loads = std::weak_ptr<uint64_t>(loads_), load](Engine::AsyncOperation&) {
        std::shared_ptr<uint64_t> latest = loads.lock();
        if (!latest || *latest != load) return;  // a later entry's load owns the callback
        if (GameSceneManager* scenes = GameSceneManager::Instance()) scenes->Operation_completed();
    });
}

void LoginScene::Eixt() {
    ISceneServices& services = StartUpServices::Scene();
    services.CollectGarbage();
    services.UnloadUnusedAssets();
}

void HomeScene::Enter(GameSceneManager* manager) {
    GameScene::Enter(manager);
    StartUpServices::Scene().SimulateStartOpen();
    manager->IsHome = true;
}

void HomeScene::Eixt() {
    ISceneServices& services = StartUpServices::Scene();
    services.SimulateClear();
    services.ClearBattleRoles();
    services.ClearArray();
    services.PoolRelease();
    // `Core` stays null until the first Enter, so an exit without an entry has no flag to clear.
    if (Core != nullptr) Core->IsHome = false;
}

void BattleScene::Eixt() {
    EventManager::Notify(B_EventType::CLEAR_SCENE);
    StartUpServices::Scene().BattleClear();
}

}  // namespace Corvane

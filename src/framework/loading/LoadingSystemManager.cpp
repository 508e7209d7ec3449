/*
 * Builds a preload list from dotted keys, hands it to a LoadCore and calls the script's completion
 * once the core is done. The start and the completion each go through a coroutine that waits for
 * the end of the frame. The list is read when that wait ends, so a Preload made in between changes
 * what runs.
 */
#include "framework/loading/LoadingSystemManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane {

void LoadingSystemManager::Initialise() {
    load = std::make_unique<LoadCore>([this] { OnLoadCoreFinsihed(); });
}

void LoadingSystemManager::Update() {
    if (load && load->IsStart) load->RunLoadHandle();
}

void LoadingSystemManager::Preload(bool autoStart, const std::vector<std::string>& args) {
    listChace.clear();
    // Views into `args`, which outlives them; repeats are found by comparing whole texts.
    std::vector<std::string_view> taken;
    for (const std::string& text : args) {
        if (text.empty() || std::find(taken.begin(), taken.end(), text) != taken.end()) continue;
        taken.push_back(text);
        const size_t first = text.find('.');
        if (first == std::string::npos) continue;
        const size_t second = text.find('.', first + 1);
        // Cut at the first two dots: "click.audio" gives "click" and "audio", and "hero.prefab.x"
        // gives "hero" and "prefab", each followed by the whole text.
        listChace.push_back({text.substr(0, first),
                             text.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                : second - first - 1),
                             text});
    }
    if (autoStart && !listChace.empty()) ExcuteStart(false);
}

void LoadingSystemManager::StartLoading(Engine::LuaFunction call, const std::vector<std::string>& args) {
    Engine::Log::Error("------------------start time:" + std::to_string(Engine::Time::realtimeSinceStartup()));
    _FinishedCall = std::move(call);
    Preload(false, args);
}

void LoadingSystemManager::StartLoading(bool compact) {
    Engine::Log::Error("StartLoading");
    // A run does not empty this list, so calling again without a new Preload runs the same entries
    // once more.
    if (!listChace.empty()) {
        ExcuteStart(compact);
    } else if (!_FinishedCall.Empty()) {
        Engine::Log::Warning("LoadingSystemManager: nothing to preload, the loading ends this frame");
        OnLoadCoreFinsihed();
    }
}

void LoadingSystemManager::ExcuteStart(bool compact) {
    Engine::Log::Error("ExcuteStart");
    StartCoroutine(StartAtEndOfFrame(compact));
}

Engine::Routine LoadingSystemManager::StartAtEndOfFrame(bool compact) {
    co_await Engine::WaitForEndOfFrame{};
    if (load) load->Start(listChace, compact);
}

void LoadingSystemManager::OnLoadCoreFinsihed() {
    // Taken now: a StartLoading later in this frame keeps its own completion for its own list.
    StartCoroutine(CallAtEndOfFrame(std::move(_FinishedCall)));
}

// Static, with the function passed by value: the coroutine owns it while it waits and does not
// touch the manager's members.
Engine::Routine LoadingSystemManager::CallAtEndOfFrame(Engine::LuaFunction call) {
    co_await Engine::WaitForEndOfFrame{};
    if (!call.Empty()) call.Call();  // a raising function is logged with its traceback by the call
}

}  // namespace Corvane

/*
 * Forwards static scene calls to the current world, turning names into build indices on the way.
 * Without a current world, registering and loading do nothing and the queries return an empty
 * result.
 */
#include "engine/core/SceneManager.h"

#include <string>

namespace Engine {

namespace {
// Returns a negative index for an unknown name after logging it, so callers must check before
// loading.
int IndexOf(World& w, std::string_view sceneName) {
    const int index = w.BuildIndexOf(sceneName);
    if (index < 0) Log::Error("SceneManager: no scene named \"" + std::string(sceneName) + "\"");
    return index;
}
}  // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    if (World* w = World::Current()) w->RegisterScene(buildIndex, std::move(name), std::move(builder));
}

void SceneManager::LoadScene(int buildIndex) {
    if (World* w = World::Current()) w->LoadScene(buildIndex);
}

void SceneManager::LoadScene(std::string_view sceneName) {
    World* w = World::Current();
    if (!w) return;
    if (const int index = IndexOf(*w, sceneName); index >= 0) w->LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    World* w = World::Current();
    return w ? w->LoadSceneAsync(buildIndex) : nullptr;
}

// Null without a world or for an unknown name. A routine that awaits the null operation carries on
// at once.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneName) {
    World* w = World::Current();
    if (!w) return nullptr;
    const int index = IndexOf(*w, sceneName);
    return index >= 0 ? w->LoadSceneAsync(index) : nullptr;
}

Scene SceneManager::GetActiveScene() {
    World* w = World::Current();
    // A negative index means no scene is active; the default Scene returned then has index -1 and
    // is not valid.
    if (!w || w->activeSceneBuildIndex() < 0) return {};
    return Scene{w->activeSceneBuildIndex(), w->activeSceneName()};
}

int SceneManager::sceneCountInBuildSettings() {
    World* w = World::Current();
    return w ? w->sceneCount() : 0;
}

}  // namespace Engine

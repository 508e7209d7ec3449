#pragma once
// Scenes of the current world by build index: a registry of scene builders (the stand-in for
// scene files) and synchronous and asynchronous loads. Loading destroys every root object not
// kept with Object::DontDestroyOnLoad, then builds the scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/World.h"

namespace Engine {

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
public:
    static void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Unknown scenes are refused with an error line.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view sceneName);
    // Completes at the start of the next frame; null for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view sceneName);
    static Scene GetActiveScene();
    static int sceneCountInBuildSettings();
};

}  // namespace Engine

#pragma once
// Owner of the idle battle on the home screen: started and cleared by the home scene state,
// shown and hidden by Lua, told of the chapter id's changes and of the idle battle's hostile
// deaths. Its own timer runs the delayed first spawn. Main thread.
#include <cstdint>
#include <memory>

#include "battle_view/SimulateCore.h"
#include "engine/lua/LuaFunction.h"
#include "framework/core/Singleton.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class SimulateManager : public Singleton<SimulateManager> {
public:
    // Seconds after StartOpen until the first monsters stand.
    static constexpr float kSpawnDelay = 2.0f;

    std::unique_ptr<SimulateCore> Core = std::make_unique<SimulateCore>();
    // Advanced by the frame time (not the play speed) while isPlay.
    XTimer timer;
    // Called without arguments when the idle battle changes chapter.
    Engine::LuaFunction chapterChange;
    bool isPlay = true;

    // The home scene state was entered: map and battle, monsters 2 s later.
    void StartOpen();
    void Show();
    void Hide();
    // The home scene state was left.
    void Clear();
    // The chapter id changed.
    void ResetMap();
    // A hostile role of the idle battle died.
    void Killed(int64_t id, int32_t index);
    void RegistNext(Engine::LuaFunction func) { chapterChange = std::move(func); }
    void ChapterChange();

    void Update() override;
    void LateUpdate() override;
};

}  // namespace Corvane

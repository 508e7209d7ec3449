#pragma once
// The preloader the scripts drive while a loading screen shows: a list of asset keys built from
// the scripts' texts, run by its LoadCore a slice per frame from the end of the frame it was
// started in, and a script function called at the end of the frame the list finished in.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/lua/LuaFunction.h"
#include "framework/assets/PreLoadRes.h"
#include "framework/core/Singleton.h"
#include "framework/loading/LoadCore.h"

namespace Corvane {

class LoadingSystemManager : public Singleton<LoadingSystemManager> {
public:
    std::unique_ptr<LoadCore> load;
    std::vector<PreLoadRes> listChace;  // the next list to run
    // The script function of the last StartLoading(call, args); given up when it is called.
    Engine::LuaFunction _FinishedCall;

    // Builds the next list: texts in order, empty ones, repeats and ones without '.' skipped.
    // With `autoStart` the list runs in normal mode; a completion still pending is kept.
    void Preload(bool autoStart, const std::vector<std::string>& args);
    // Keeps `call` as the completion and builds the next list; nothing starts.
    void StartLoading(Engine::LuaFunction call, const std::vector<std::string>& args);
    // Runs the next list from the end of this frame. With nothing to run, a pending completion
    // is called at the end of this frame all the same.
    void StartLoading(bool compact);
    float fillAmount() const { return load ? load->FillAmount : 0.0f; }
    // The worker's report: the completion, if any, is called at the end of this frame.
    void OnLoadCoreFinsihed();

    void Initialise() override;
    void Update() override;

private:
    void ExcuteStart(bool compact);
    Engine::Routine StartAtEndOfFrame(bool compact);
    static Engine::Routine CallAtEndOfFrame(Engine::LuaFunction call);
};

}  // namespace Corvane

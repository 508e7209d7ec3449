#pragma once
// The run's progress: one line per step, printed as "[progress] step: detail" ("[progress] step"
// without a detail) and kept in order as "step: detail". The program reports its own steps; the
// scripts report theirs through `ClientProgress.Step(step, detail)`, bound into every Lua state
// the host builds and routed to the progress of the run going on (none: printed as the scripts'
// own fallback line, "[step] detail").
//
// ClientWatch is the program's observer inside the run: a component on a persistent object that
// follows the bus events, the download queue's results and the SDK bridge, reports the steps of
// the SDK, the login reply, the update and the Lua start, clicks the consent panel's agree button
// when asked, and notes the first failure the run cannot get past.
#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace Corvane::Client {

class ClientProgress {
public:
    explicit ClientProgress(std::FILE* out);
    ~ClientProgress();
    ClientProgress(const ClientProgress&) = delete;
    ClientProgress& operator=(const ClientProgress&) = delete;

    void Step(std::string_view step, std::string_view detail = {});
    void Clear() { lines_.clear(), steps_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Has(std::string_view step) const;

    // Makes `ClientProgress.Step` reach this progress (null: nothing) and binds it into the Lua
    // states built from now on (once per process).
    static void Route(ClientProgress* progress);

private:
    std::FILE* out_;
    std::vector<std::string> lines_;
    std::vector<std::string> steps_;
};

class ClientWatch : public Engine::MonoBehaviour {
public:
    static constexpr int kMaxRefusals = 3;  // refusals of one file before the run gives up

    ClientProgress* progress = nullptr;
    bool agree = false;       // press the consent panel's agree button whenever it shows
    bool watchLogin = false;  // the login screen logs in: its connection errors end the run
    // Run once, on the first frame after the login screen started (the SDK's own init report).
    std::function<void()> startSdk;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The first failure, with what is wrong; empty while the run goes on.
    const std::string& Failure() const { return failure_; }

private:
    void OnSdkInit(const std::any& data);
    void OnConnectError(const std::any& data);
    void OnUpdateState(const std::any& data);
    void OnUpdateSubmit(const std::any& data);
    void OnUpdateOver(const std::any& data);
    void OnFileChecked(const std::string& local);
    void OnFileRefused(const std::string& local);
    void Listen(bool on);
    void ListenToQueue(bool on);
    void WrapTokenReceiver();
    void PressAgree();
    void Fail(std::string why);
    std::string Relative(const std::string& local) const;

    bool listening_ = false;
    bool sdkLoginSeen_ = false;
    bool tokenWrapped_ = false;
    bool agreeShown_ = false;
    int32_t connectError_ = -1;  // a code to report once the dialog shows it
    std::map<std::string, int> refusals_;
    std::string failure_;
};

}  // namespace Corvane::Client

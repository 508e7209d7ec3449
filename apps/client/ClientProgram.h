#pragma once
// The client program: one engine world whose scene 0 carries the launch component with the
// program's settings, stepped frame by frame until the asked-for progress step, state or frame
// count, a failure (a stop of the start-up chain or one the run cannot get past), or the
// application's quit. Its progress is printed as it goes (ClientProgress); the start-up funnel
// too in debug. Without a server address it runs its own loopback servers (DemoServers).
#include <cstdio>
#include <functional>
#include <string>

#include "ClientProgress.h"
#include "ClientSettings.h"

namespace Corvane::Client {

class DemoServers;

struct RunResult {
    int exitCode = 0;     // 0 reached; 1 a failure (the start-up stopped); 3 the frames ran out first
    std::string message;  // why, when not 0
    int64_t frames = 0;
};

class ClientProgram {
public:
    // Lines of the funnel go to `out` (stdout by default; null prints nothing).
    explicit ClientProgram(ClientSettings settings, std::FILE* out = stdout);
    RunResult Run();
    // Runs at the end of the loop, while the world and the scripts are still up (tests look in).
    void SetBeforeExit(std::function<void()> hook) { beforeExit_ = std::move(hook); }
    // Runs once the demo servers listen, before the first frame (tests script them).
    void SetOnServers(std::function<void(DemoServers&)> hook) { onServers_ = std::move(hook); }
    // The progress of the last run.
    const ClientProgress& Progress() const { return progress_; }
    // The demo servers of the run going on (null otherwise), for tests looking in.
    const DemoServers* Servers() const { return servers_; }

private:
    bool Reached() const;
    void Print(const std::string& line) const;
    RunResult RunWorld(DemoServers* servers);

    ClientSettings settings_;
    std::FILE* out_;
    ClientProgress progress_;
    const DemoServers* servers_ = nullptr;
    std::function<void()> beforeExit_;
    std::function<void(DemoServers&)> onServers_;
};

}  // namespace Corvane::Client

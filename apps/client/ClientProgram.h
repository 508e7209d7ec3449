#pragma once
// The client program: one engine world whose scene 0 carries the launch component with the
// program's settings, stepped frame by frame until the asked-for state or frame count, a stop of
// the start-up chain, or the application's quit. The start-up funnel is printed as it goes.
#include <cstdio>
#include <functional>
#include <string>

#include "ClientSettings.h"

namespace Corvane::Client {

struct RunResult {
    int exitCode = 0;     // 0 reached; 1 the start-up stopped; 3 the frames ran out first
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

private:
    bool Reached() const;
    void Print(const std::string& line) const;

    ClientSettings settings_;
    std::FILE* out_;
    std::function<void()> beforeExit_;
};

}  // namespace Corvane::Client

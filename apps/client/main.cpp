// The client program: boots from the launch scene to the scripts, headless.
//   corvane_client [--settings FILE] [--data DIR] [--package DIR] [--server KEY] [--debug on|off]
//                  [--frameRate N] [--frames N] [--until-state NAME]
#include <cstdio>
#include <string>
#include <vector>

#include "ClientProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Corvane::Client::ClientSettings> settings = Corvane::Client::ParseCommandLine(args, error);
    if (!settings) {
        std::fprintf(stderr, "corvane_client: %s\n", error.c_str());
        return 2;
    }
    if (settings->dataFolder.empty() || settings->packageFolder.empty()) {
        std::fprintf(stderr, "corvane_client: the data and package folders must be given (data, package)\n");
        return 2;
    }
    const Corvane::Client::RunResult result = Corvane::Client::ClientProgram(*settings).Run();
    if (result.exitCode != 0) std::fprintf(stderr, "corvane_client: %s\n", result.message.c_str());
    else std::printf("[start-up] done after %lld frames\n", static_cast<long long>(result.frames));
    return result.exitCode;
}

// The client program: boots from the launch scene to the scripts, headless.
//   corvane_client [--settings FILE] [--KEY VALUE ...] [--frames N] [--until STEP] [--until-state NAME]
// Every key of a settings file is a flag too (ClientSettings.h). Progress goes to standard output,
// one "[progress] step: detail" line per step; a failure is one "corvane_client: ..." line on
// standard error. Exit codes: 0 done (the step or state reached, the frames run, or the quit),
// 1 the run could not go on, 2 bad settings, 3 the frames ran out before the step or state.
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
    return result.exitCode;
}

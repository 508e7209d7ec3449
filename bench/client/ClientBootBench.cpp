// The client's boot, from its first frame to the hand-over to the Lua scripts on the demo
// content, measured as a whole process (spawn to exit), beside a process that only creates the
// engine world and exits. Real time; the median of the repetitions is the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string DataFolder() {
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("corvane_boot_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

// Runs the program with its output thrown away; false when it did not exit 0.
bool RunProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        if (!RunProcess(args)) {
            state.SkipWithError(("the process failed: " + args[0]).c_str());
            return;
        }
    }
}

void BM_WorldOnly(benchmark::State& state) {
    Measure(state, {CORVANE_WORLD_ONLY, DataFolder(), CORVANE_DEMO_PACKAGE});
}

void BM_ClientBootToUILaunch(benchmark::State& state) {
    Measure(state, {CORVANE_CLIENT, "--settings", CORVANE_DEMO_SETTINGS, "--data", DataFolder(), "--package",
                    CORVANE_DEMO_PACKAGE, "--until-state", "XGame.UILaunch", "--frames", "100000"});
}

}  // namespace

BENCHMARK(BM_WorldOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClientBootToUILaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// battlerun [--jobs N] <record.json>... <config-folder>: plays each record headless (N at once,
// each on a thread of its own) and prints, per record, the result list, the rows of the registry
// when the result came and the battle's digest; with more than one record each report follows a
// line "== <record>". The errors of the battle log and of the config tables while a record plays go
// to stderr, and any error or refusal makes the exit status 1.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BattleRun.h"
#include "framework/config/ConfigLog.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Usage() {
    std::fprintf(stderr, "usage: battlerun [--jobs N] <record.json>... <config-folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 1;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs") {
            if (i + 1 >= argc) return Usage();
            try {
                jobs = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                return Usage();
            }
            if (jobs < 1) return Usage();
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() < 2) return Usage();
    // The config tables' errors while a record plays (a missing row the battle looked up) count
    // as that play's errors; the others (while loading) are printed as they come.
    Corvane::ConfigLog::SetSink([](Corvane::ConfigLog::Channel, Corvane::ConfigLog::Level level, std::string_view msg) {
        if (level != Corvane::ConfigLog::Level::Error) return;
        const std::string line(msg);
        if (!Corvane::BattleRun::NoteError(line)) std::fprintf(stderr, "battlerun: config: %s\n", line.c_str());
    });
    try {
        const std::vector<const char*> paths(args.begin(), args.end() - 1);
        std::vector<std::string> records;
        for (const char* path : paths) records.push_back(ReadFile(path));
        Corvane::BattleRun::LoadConfig(args.back());
        const std::vector<Corvane::BattleRun::Outcome> outcomes = Corvane::BattleRun::PlayAll(records, jobs);
        int status = 0;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const Corvane::BattleRun::Outcome& outcome = outcomes[i];
            if (paths.size() > 1) std::printf("== %s\n", paths[i]);
            for (const std::string& line : outcome.errors) std::fprintf(stderr, "battlerun: %s: %s\n", paths[i], line.c_str());
            if (!outcome.failure.empty()) {
                std::fprintf(stderr, "battlerun: %s: %s\n", paths[i], outcome.failure.c_str());
                status = 1;
                continue;
            }
            if (!outcome.errors.empty()) status = 1;
            std::fputs(Corvane::BattleRun::Report(outcome).c_str(), stdout);
        }
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "battlerun: %s\n", e.what());
        return 1;
    }
}
